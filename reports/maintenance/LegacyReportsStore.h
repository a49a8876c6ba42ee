#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <vector>

// The legacy reports table CVEMCFILES that earlier versions kept in the practice data folder: one row
// per report with the whole file as text. It is only read and emptied here, never created. Throws
// platform::db::Error.
class LegacyReportsStore {
public:
    struct Row {
        QDate date;
        bool printed = false;
        bool processed = false;
        QString fileName;
        QString type;
        QByteArray content;
        QString submitterId;
    };

    explicit LegacyReportsStore(platform::db::Connection &db) : db_(db) {}

    // Opens the tables of `dataFolder` on `db` when that folder holds the legacy table; false (and
    // nothing created) otherwise.
    static bool open(platform::db::Connection &db, const QString &dataFolder);

    // The rows of one submitter.
    std::vector<Row> rows(const QString &submitterId);
    // Deletes the row whose upper-cased FileName is `fileName` (upper case) of that submitter.
    void deleteRow(const QString &fileName, const QString &submitterId);

private:
    platform::db::Connection &db_;
};
