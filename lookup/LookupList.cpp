#include "lookup/LookupList.h"

#include <algorithm>

namespace lookup {

namespace {

int compareKeys(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

}  // namespace

LookupList::LookupList(const QStringList &sortKey, QObject *parent)
    : QAbstractTableModel(parent), sortKey_(sortKey)
{
}

void LookupList::setRows(LookupRows rows)
{
    beginResetModel();
    data_ = std::move(rows);
    order_.resize(static_cast<size_t>(data_.rows.size()));
    for (size_t i = 0; i < order_.size(); ++i)
        order_[i] = static_cast<int>(i);
    sortRows();
    endResetModel();
}

int LookupList::setSortKey(const QStringList &fields, int keepRow)
{
    const int record = keepRow >= 0 && keepRow < rowCount() ? order_[static_cast<size_t>(keepRow)] : -1;
    beginResetModel();
    sortKey_ = fields;
    sortRows();
    endResetModel();
    if (record < 0)
        return -1;
    return static_cast<int>(std::find(order_.begin(), order_.end(), record) - order_.begin());
}

void LookupList::sortRows()
{
    keyColumns_.clear();
    for (const QString &field : sortKey_)
        keyColumns_ << columnIndex(field);
    const auto less = [this](int a, int b) {
        for (int column : keyColumns_) {
            if (column < 0)
                continue;
            const int c = compareKeys(data_.rows.at(a).at(column), data_.rows.at(b).at(column));
            if (c != 0)
                return c < 0;
        }
        return false;
    };
    std::stable_sort(order_.begin(), order_.end(), less);
}

QString LookupList::firstKeyOf(int row) const
{
    const int column = keyColumns_.isEmpty() ? -1 : keyColumns_.first();
    return column < 0 ? QString() : data_.rows.at(order_[static_cast<size_t>(row)]).at(column);
}

int LookupList::nearestAtOrAfter(const QString &text) const
{
    if (order_.empty())
        return -1;
    int low = 0;
    int high = rowCount();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (compareKeys(firstKeyOf(mid), text) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return std::min(low, rowCount() - 1);
}

int LookupList::exactMatch(const QString &text) const
{
    const int row = nearestAtOrAfter(text);
    return row >= 0 && compareKeys(firstKeyOf(row), text) == 0 ? row : -1;
}

int LookupList::columnIndex(const QString &column) const
{
    for (int i = 0; i < data_.columns.size(); ++i) {
        if (data_.columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString LookupList::value(int row, const QString &column) const
{
    const int c = columnIndex(column);
    if (row < 0 || row >= rowCount() || c < 0)
        return {};
    return data_.rows.at(order_[static_cast<size_t>(row)]).at(c);
}

int LookupList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int LookupList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(data_.columns.size());
}

QVariant LookupList::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    return data_.rows.at(order_[static_cast<size_t>(index.row())]).at(index.column());
}

QVariant LookupList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return data_.columns.at(section);
}

}  // namespace lookup
