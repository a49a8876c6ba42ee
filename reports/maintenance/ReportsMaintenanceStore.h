#pragma once

#include "platform/db/Connection.h"
#include "reports/index/EdiFilesStore.h"

#include <QString>

#include <vector>

// What the maintenance commands read and change in the reports index (ediFiles), besides what
// EdiFilesStore holds: rows of one kind, rows without a kind, the kind of a row, and
// packing the table. Every value is a bound parameter. Throws platform::db::Error.
class ReportsMaintenanceStore {
public:
    using Row = EdiFilesStore::Row;

    explicit ReportsMaintenanceStore(platform::db::Connection &reports) : db_(reports) {}

    // The rows of `type` whose EXT is `ext`, in the order of Date, Type and FileName.
    std::vector<Row> rowsOfKind(int type, const QString &ext);
    // The rows whose EXT is `ext`, whatever their Type, in the same order.
    std::vector<Row> rowsWithExt(const QString &ext);
    // Every row, in the order of FileName.
    std::vector<Row> allRows();
    // The rows whose EXT is empty or null.
    std::vector<Row> rowsWithoutExt();

    // Sets EXT and Type of the row of exactly that name.
    void setKind(const QString &fileName, const QString &ext, int type);
    // Gives every row of (`fromType`, `ext`) the Type `toType`; returns the rows changed.
    int retype(const QString &ext, int fromType, int toType);

    // Rebuilds the indexes of ediFiles and gives the space of deleted rows back.
    void reindex();
    void pack();
    // Rebuilds the indexes of `table` when it exists on `db` (the 835 list of the remittance folder).
    static void reindexTable(platform::db::Connection &db, const QString &table);
    // Rebuilds the indexes of the 835 list (EOBS) in `remittanceFolder` when that folder has tables;
    // nothing is created.
    static void reindexRemittanceList(const QString &remittanceFolder);

private:
    std::vector<Row> rows(const QString &sql, const QVariantList &values);

    platform::db::Connection &db_;
};
