#pragma once

#include "remittance/viewer/EobsStore.h"

#include <QAbstractTableModel>
#include <QHash>

#include <functional>
#include <vector>

// The remittance list's grid: one row per EOBS row, the columns in the viewer's order. Printed,
// Archived and MedisoftInsuranceCode can be edited (the insurance column shows the carrier's name and
// stores its code); an edit goes to `edit`, which stores it and answers whether it was kept. The
// Duplicate column, beside the flags so that it is seen at once, says which rows repeat or resemble
// another (duplicateNotes).
class EobsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        Applied, Recorded, Printed, Archived, Duplicate, PaymentDate, PaymentAmount, MedisoftInsuranceCode, PayerName,
        PayeeName, Check_EFT_Number, PayerID, PayerSecondID, PayeeID, PayeeSecondID, PaymentMethod, Credit_Debit,
        InterchangeControl, TransactionSetControl, FileName, DepositID, ID, BPR10, BPR11, TRN03, TRN04, ColumnCount
    };
    using Edit = std::function<bool(const EobRow &row, Column column, const QVariant &value)>;

    explicit EobsModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    void setRows(std::vector<EobRow> rows);
    void setCarrierNames(QHash<QString, QString> names) { carrierNames_ = std::move(names); }
    void setEdit(Edit edit) { edit_ = std::move(edit); }
    const EobRow &row(int r) const { return rows_.at(std::size_t(r)); }
    int rowOfId(int id) const;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<EobRow> rows_;
    QHash<int, QString> notes_;   // the Duplicate column by row ID
    QHash<QString, QString> carrierNames_;
    Edit edit_;
};
