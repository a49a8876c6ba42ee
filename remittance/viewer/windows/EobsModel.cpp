#include "remittance/viewer/windows/EobsModel.h"

#include "platform/widgets/GridColumns.h"
#include "remittance/viewer/DuplicateNotes.h"

namespace {

const char *const Headers[] = {
    "Applied", "Recorded", "Printed", "Archived", "Duplicate", "PaymentDate", "PaymentAmount", "MedisoftInsuranceCode",
    "PayerName", "PayeeName", "Check_EFT_Number", "PayerID", "PayerSecondID", "PayeeID", "PayeeSecondID",
    "PaymentMethod", "Credit_Debit", "InterchangeControl", "TransactionSetControl", "FileName", "DepositID", "ID",
    "BPR10", "BPR11", "TRN03", "TRN04"};
static_assert(std::size(Headers) == EobsModel::ColumnCount);

bool isFlag(int column)
{
    return column <= EobsModel::Archived;
}

bool flagOf(const EobRow &r, int column)
{
    switch (column) {
    case EobsModel::Applied: return r.showsApplied();
    case EobsModel::Recorded: return r.recorded;
    case EobsModel::Printed: return r.printed;
    default: return r.archived;
    }
}

QVariant textOf(const EobRow &r, int column, const QHash<int, QString> &notes)
{
    switch (column) {
    case EobsModel::Duplicate: return notes.value(r.id);
    case EobsModel::PaymentDate: return r.paymentDate;
    case EobsModel::PaymentAmount: return r.paymentAmount.format(2);
    case EobsModel::MedisoftInsuranceCode: return r.medisoftInsuranceCode;
    case EobsModel::PayerName: return r.payerName;
    case EobsModel::PayeeName: return r.payeeName;
    case EobsModel::Check_EFT_Number: return r.checkEftNumber;
    case EobsModel::PayerID: return r.payerId;
    case EobsModel::PayerSecondID: return r.payerSecondId;
    case EobsModel::PayeeID: return r.payeeId;
    case EobsModel::PayeeSecondID: return r.payeeSecondId;
    case EobsModel::PaymentMethod: return r.paymentMethod;
    case EobsModel::Credit_Debit: return r.creditDebit;
    case EobsModel::InterchangeControl: return r.interchangeControl;
    case EobsModel::TransactionSetControl: return r.transactionSetControl;
    case EobsModel::FileName: return r.fileName;
    case EobsModel::DepositID: return r.depositId;
    case EobsModel::ID: return r.id;
    case EobsModel::BPR10: return r.bpr10;
    case EobsModel::BPR11: return r.bpr11;
    case EobsModel::TRN03: return r.trn03;
    case EobsModel::TRN04: return r.trn04;
    default: return {};
    }
}

}  // namespace

void EobsModel::setRows(std::vector<EobRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    notes_ = duplicateNotes(rows_);
    endResetModel();
}

int EobsModel::rowOfId(int id) const
{
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].id == id)
            return int(r);
    return -1;
}

QVariant EobsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const EobRow &r = rows_.at(std::size_t(index.row()));
    const int column = index.column();
    if (isFlag(column))
        return role == Qt::CheckStateRole ? QVariant(flagOf(r, column) ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (column == MedisoftInsuranceCode) {
        if (role == Qt::EditRole)
            return r.medisoftInsuranceCode;
        if (role == Qt::DisplayRole)
            return carrierNames_.value(r.medisoftInsuranceCode, r.medisoftInsuranceCode);
        return {};
    }
    if (role == Qt::TextAlignmentRole && column == PaymentAmount)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return role == Qt::DisplayRole ? textOf(r, column, notes_) : QVariant();
}

bool EobsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !edit_ || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int column = index.column();
    QVariant stored = value;
    if (role == Qt::CheckStateRole)
        stored = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    EobRow &r = rows_.at(std::size_t(index.row()));
    if (!edit_(r, Column(column), stored))
        return false;
    if (column == Printed)
        r.printed = stored.toBool();
    else if (column == Archived)
        r.archived = stored.toBool();
    else
        r.medisoftInsuranceCode = stored.toString();
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags EobsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == Printed || index.column() == Archived)
        f |= Qt::ItemIsUserCheckable;
    if (index.column() == MedisoftInsuranceCode)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant EobsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return gridcolumns::caption(QString::fromLatin1(Headers[section]));
    return QAbstractTableModel::headerData(section, orientation, role);
}
