#pragma once

#include "platform/db/Connection.h"
#include "tests/support/PracticeFixture.h"
#include "tests/support/TestSupport.h"

#include <QVariantMap>

// A practice database and the ERA working tables of one remittance, both empty, for the recording
// and the entry windows of primary results; rows are added by the test.
class EobFixture {
public:
    EobFixture();

    void work(const QString &table, QVariantMap values);
    void practiceRow(const QString &table, const QVariantMap &values) { practice.insert(table, values); }
    // A charge of the claim with its amount (and allowed amount when not null).
    void charge(int entry, const QString &chart, int claim, const char *amount, const QVariant &allowed = {},
                const QString &type = QStringLiteral("A"));
    // A primary insurance payment (type "I") applied to `charge` with the (negative) payment amount.
    void primaryPayment(int entry, int charge, const QString &chart, const char *amount, const QDate &date);

    // One column of the single row the statement selects; an invalid QVariant when there is none.
    QVariant practiceValue(const QString &sql, const QVariantMap &values = {});
    int practiceCount(const QString &table);

    testsupport::TempDir dir;
    testsupport::PracticeFixture practice{dir.path()};
    platform::db::Connection workDb;
};
