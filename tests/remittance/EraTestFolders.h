#pragma once

#include "platform/db/Connection.h"
#include "remittance/era/Era835Reader.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QString>

// The folders an 835 read works in, made for one test: the remittance's work folder, the own table
// folder (default rules), the product folder with small ERA support tables, and a practice database
// with two insurance carriers: "ACME" (deductible code "DED", write-off code "WO") and "BARE" (none).
class EraTestFolders {
public:
    EraTestFolders();

    // Runs the import of `file` into the work folder. Throws as the import does.
    void import(const QString &file, const Era835Reader::Selection &which, const QString &insuranceCode);

    // Every working table and the default rule tables, one row after another as "column: value" lines
    // under a "[TABLE] row n" line; "(null)" marks a null value.
    QByteArray dump();
    int rowCount(const QString &table, platform::db::Connection &connection);

    testsupport::TempDir dir;
    platform::db::Connection work, own, product, practice;
};

