#pragma once

#include "platform/db/Connection.h"

#include <QList>
#include <QString>

// The scratch table Rejectionstmp in the reports folder's database: the claims of one CareVu report
// with the lines to put in front of their Comments, emptied before each posting run.
class RejectionsStore {
public:
    struct Row {
        QString claimNumber;   // the practice's claim number as the report wrote it
        QString message;
        bool rejected = false;
        QString secondId;      // the claim's medical record number in the report

        bool operator==(const Row &) const = default;
    };

    explicit RejectionsStore(platform::db::Connection &reports) : db_(reports) {}

    // Makes the table exist and empty. Throws platform::db::Error.
    void empty();
    bool contains(const QString &claimNumber);
    void add(const Row &row);
    // Every row in claim-number order.
    QList<Row> rows();

private:
    platform::db::Connection &db_;
};
