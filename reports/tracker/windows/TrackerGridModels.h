/*
 * Declares three flat table models, each owning a list of rows and mapping the numbers of its
 * Column enum onto the fields of a row. Rows come in through setRows and are read back through
 * rows(), while views use the usual Qt overrides. The claims model also takes a callback for
 * ticked flags, which keeps the storing of a change outside the model.
 */
#pragma once

#include "reports/tracker/TrackerRows.h"

#include <QAbstractTableModel>
#include <QList>

#include <functional>

// The three levels of the tracker window's grid as table models over rows the window reads from the
// tracker store: claims (only Done and Hide editable, as check boxes), the current claim's reports and
// the current report's messages (read-only).
class TrackerClaimsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The order is the column order on screen and must match the names in headerData and the cases
    // in data. ColumnCount stays last: with Chart at 0 and ClmSeq at 11 it comes to 12, which
    // columnCount returns.
    enum Column { Chart, Claim, FileControl, Done, FileName837, Batch837, DateOf837, FileName997, DateOf997,
                  Rejected997, Hide, ClmSeq, ColumnCount };

    // Called when the user ticks or clears Done or Hide of a row; returns false when it was not stored.
    using FlagEdit = std::function<bool(const tracker::ClaimKey &key, Column column, bool on)>;

    explicit TrackerClaimsModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    void setRows(QList<tracker::ClaimRow> rows);
    // The reference shows the model's own list, so its elements are replaced by the next setRows.
    const QList<tracker::ClaimRow> &rows() const { return rows_; }
    // Until a callback is set, setData refuses every tick and the grid is read-only.
    void setFlagEdit(FlagEdit edit) { edit_ = std::move(edit); }

    // A valid parent means a cell is being asked for children; a flat table has none, hence 0.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QList<tracker::ClaimRow> rows_;
    FlagEdit edit_;
};

class TrackerReportsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The same order as the names in headerData; Rejected, at 4, is the check-box column.
    enum Column { DateofReport, ReportFileName, ReportSequence, CHBatchID, Rejected, ColumnCount };

    explicit TrackerReportsModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    void setRows(QList<tracker::ReportRow> rows);
    const QList<tracker::ReportRow> &rows() const { return rows_; }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<tracker::ReportRow> rows_;
};

class TrackerMessagesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // A new column needs its place here, its name at the same place in headerData and a case in
    // data.
    enum Column { DateOfMessage, MessageSource, MessageType, MessageCode, MessageText, Loop, Segment, Element,
                  ClaimCount, CHBatchID, ColumnCount };

    explicit TrackerMessagesModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    void setRows(QList<tracker::MessageRow> rows);
    const QList<tracker::MessageRow> &rows() const { return rows_; }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<tracker::MessageRow> rows_;
};
