#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QString>

#include <optional>

// The reports index ediFiles in the reports folder's database: one row per file sent or received,
// keyed by the file's upper-case name; the file lies in the reports folder under that name.
class EdiFilesStore {
public:
    struct Row {
        QString fileName;   // upper case, without folder
        QString ext;        // the file's kind, normally three characters, may be empty
        int type = 10;      // 5 transaction or sent file, 10 report or reply; 8 and 9 from earlier versions
        QDate date;         // the file's modification date
        bool printed = false;
        bool processed = false;
        QString payerName;  // empty for every row this program writes
        QString check;      // empty for every row this program writes
        QString amount = QStringLiteral("0");
        bool applied = false;
    };

    explicit EdiFilesStore(platform::db::Connection &reports) : db_(reports) {}

    // Creates the table and its indexes, or brings an older layout up to the one this program writes
    // (platform::db::upgrade). Throws platform::db::Error.
    void ensureTable();

    std::optional<Row> find(const QString &fileName);
    // The row at the query's current position (a statement that selects every column of ediFiles).
    static Row rowOf(const platform::db::Query &query);
    // Deletes any row of that name (compared in upper case) and inserts `row`; the caller holds the
    // transaction that makes the two one unit. Throws platform::db::Error.
    void replace(const Row &row);
    // Deletes the row of that name, compared in upper case; returns the rows deleted.
    int remove(const QString &fileName);

private:
    platform::db::Connection &db_;
};
