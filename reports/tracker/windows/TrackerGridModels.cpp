/*
 * Serves three row lists to grid views, one model per list, each list replaced whole by setRows
 * and read cell by cell in data. Dates and column captions go through two shared helpers, so they
 * look alike at all three levels. Only the claims model takes changes: setData hands the new flag
 * to the edit_ callback and touches its own row after the callback has accepted it.
 */
#include "reports/tracker/windows/TrackerGridModels.h"

#include "platform/widgets/GridColumns.h"

namespace {

// A null date gives an invalid QVariant, which a view draws as an empty cell.
QVariant dateText(const QDate &date)
{
    return date.isNull() ? QVariant() : QVariant(date.toString(QStringLiteral("MM/dd/yyyy")));
}

// The section number indexes names directly, so each list of names must keep the order of its
// model's Column enum. Vertical headers, other roles and sections outside the list get an empty
// answer.
QVariant header(int section, Qt::Orientation orientation, int role, const QStringList &names)
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= names.size())
        return {};
    return gridcolumns::caption(names.at(section));
}

}  // namespace

void TrackerClaimsModel::setRows(QList<tracker::ClaimRow> rows)
{
    // The reset makes attached views drop their indexes and selection, so whoever calls setRows
    // has to select a row again.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

QVariant TrackerClaimsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const tracker::ClaimRow &r = rows_.at(index.row());
    // Under roles other than the check state this answers nothing, which leaves a flag cell with a
    // box and no text.
    const auto check = [role](bool on) -> QVariant {
        if (role == Qt::CheckStateRole)
            return on ? Qt::Checked : Qt::Unchecked;
        return {};
    };
    // The flag columns are settled before the display-role test below, because their state is
    // asked for under Qt::CheckStateRole and that test would turn it away.
    switch (Column(index.column())) {
    case Done: return check(r.done);
    case Rejected997: return check(r.rejected997);
    case Hide: return check(r.hide);
    default: break;
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (Column(index.column())) {
    case Chart: return r.key.chart;
    case Claim: return r.key.claim;
    case FileControl: return r.key.fileControl;
    case FileName837: return r.fileName837;
    case Batch837: return r.batch837;
    case DateOf837: return dateText(r.dateOf837);
    case FileName997: return r.fileName997;
    case DateOf997: return dateText(r.dateOf997);
    // An absent sequence shows as blank, while a stored 0 would show as 0.
    case ClmSeq: return r.payerSequence ? QVariant(*r.payerSequence) : QVariant();
    default: return {};
    }
}

QVariant TrackerClaimsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList names{"ChartNumber", "ClaimNumber", "FileControlNumber", "Done", "FileName837",
                                   "Batch837", "DateOf837", "FileName997", "DateOf997", "Rejected997", "Hide", "ClmSeq"};
    return header(section, orientation, role, names);
}

Qt::ItemFlags TrackerClaimsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Rejected997 also draws a check box, but without this flag the user cannot tick it.
    if (index.column() == Done || index.column() == Hide)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool TrackerClaimsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= rows_.size()
        || (index.column() != Done && index.column() != Hide) || !edit_)
        return false;
    // A view passes the new state as a number: Qt::Checked is 2 and gives true, Qt::Unchecked is 0
    // and gives false.
    const bool on = value.toInt() == Qt::Checked;
    // This refers into rows_ and is used again after edit_ returns, so the callback must not call
    // setRows.
    tracker::ClaimRow &row = rows_[index.row()];
    if (!edit_(row.key, Column(index.column()), on))
        return false;
    (index.column() == Done ? row.done : row.hide) = on;
    // Announces the changed cell so that attached views repaint it.
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

void TrackerReportsModel::setRows(QList<tracker::ReportRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

QVariant TrackerReportsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const tracker::ReportRow &r = rows_.at(index.row());
    // The flag answers the check-state role alone. This model sets no user-checkable flag, so the
    // box is read-only.
    if (index.column() == Rejected)
        return role == Qt::CheckStateRole ? QVariant(r.rejected ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (Column(index.column())) {
    case DateofReport: return dateText(r.dateOfReport);
    case ReportFileName: return r.reportFileName;
    case ReportSequence: return r.sequence;
    case CHBatchID: return r.batchId;
    default: return {};
    }
}

QVariant TrackerReportsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList names{"DateOfReport", "ReportFileName", "ReportSequence", "CHBatchID", "Rejected"};
    return header(section, orientation, role, names);
}

void TrackerMessagesModel::setRows(QList<tracker::MessageRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

QVariant TrackerMessagesModel::data(const QModelIndex &index, int role) const
{
    // No column here has a check box, so other roles can be refused together with bad indexes.
    if (!index.isValid() || index.row() >= rows_.size() || role != Qt::DisplayRole)
        return {};
    const tracker::MessageRow &m = rows_.at(index.row());
    switch (Column(index.column())) {
    case DateOfMessage: return dateText(m.dateOfMessage);
    case MessageSource: return m.source;
    case MessageType: return m.type;
    case MessageCode: return m.code;
    case MessageText: return m.text;
    case Loop: return m.loop;
    case Segment: return m.segment;
    case Element: return m.element;
    case ClaimCount: return m.claimCount;
    case CHBatchID: return m.batchId;
    default: return {};
    }
}

QVariant TrackerMessagesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList names{"DateOfMessage", "MessageSource", "MessageType", "MessageCode", "MessageText",
                                   "Loop", "Segment", "Element", "ClaimCount", "CHBatchID"};
    return header(section, orientation, role, names);
}
