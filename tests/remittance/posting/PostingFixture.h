#pragma once

#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "remittance/posting/EraPosting.h"
#include "remittance/posting/EraPostingUndo.h"
#include "tests/support/PracticeFixture.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QVariantMap>

#include <memory>

// A small practice and one reviewed remittance of carrier "ACME" in its work folder, holding every kind
// the posting knows: a payment with a write-off and the allowed amount, a part payment with a deductible
// and a coinsurance no rule applies, a denied claim, a secondary payment, a reversal (takeback of an
// earlier payment) with its correction, an adjustment the credit rule cuts down, a one-cent charge, a
// zero payment, a line whose payment was already posted by hand, and a line the review refused. Another
// deposit of the practice carries an unapplied remainder below one cent.
class PostingFixture {
public:
    // The practice and the remittance are made once per test program and copied for each fixture (the
    // files, or on a database server the database).
    PostingFixture();

    // Every table of the practice database, every row and column ("table: col=value|…"), each value
    // as stored: floating-point numbers with every digit.
    QByteArray dumpPractice();
    QVariant practiceValue(const QString &sql);
    QVariant workValue(const QString &sql);
    void work(const QString &table, QVariantMap row);

    // The remittance posted, and taken back, as one listed in no 835 list.
    posting::PostingResult post();
    posting::UndoResult undo();
    posting::PostingSettings settings;
    int linesPerBatch = 0;   // the engine's default, for the posting and the undo

    testsupport::TempDir dir;
    platform::db::Connection practiceDb, workDb;
    platform::FixedClock clock{QDateTime(QDate(2026, 5, 6), QTime(9, 30))};

private:
    explicit PostingFixture(int);
    void build();
    void open(const QString &folder);
};
