#pragma once

#include "lookup/LookupStore.h"

#include <QAbstractTableModel>

#include <vector>

namespace lookup {

// The rows of a search dialog in the order of its current sort key, for its grid. Keys are compared
// without regard to case: the search edit is always upper case, and the practice software orders
// names that way.
class LookupList : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit LookupList(const QStringList &sortKey, QObject *parent = nullptr);

    // Replaces the rows; they are sorted by the current key.
    void setRows(LookupRows rows);
    // Sorts by `fields` (rows equal in every field keep their order). Returns the row at which the
    // record that was at `keepRow` now stands (-1 when `keepRow` is not a row).
    int setSortKey(const QStringList &fields, int keepRow = -1);
    const QStringList &sortKey() const { return sortKey_; }

    // The first row whose first key field is at or after `text`; the last row when every row is
    // before it; -1 when there are no rows.
    int nearestAtOrAfter(const QString &text) const;
    // The first row whose first key field equals `text`; -1 when none does.
    int exactMatch(const QString &text) const;

    // The text of `column` (found without regard to case) in `row`; empty when either is missing.
    QString value(int row, const QString &column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    int columnIndex(const QString &column) const;
    QString firstKeyOf(int row) const;
    void sortRows();

    QStringList sortKey_;
    QList<int> keyColumns_;
    LookupRows data_;
    std::vector<int> order_;   // order_[row] is the index into data_.rows
};

}  // namespace lookup
