#pragma once

#include "platform/db/Connection.h"
#include "reports/tracker/ClaimTracker.h"
#include "reports/tracker/TrackerStore.h"
#include "tests/support/TestSupport.h"

#include <QStringList>

// A reports folder with the tracker tables, fed from the fixtures of tests/fixtures/reports/tracker/
// or from text the test writes; the tables read back as one line per row.
struct TrackerFixture {
    testsupport::TempDir reports;
    platform::db::Connection db;
    tracker::TrackerStore store{db};

    explicit TrackerFixture(const QString &clearinghouse = QStringLiteral("AVAILITY"));

    QString clearinghouse;

    // Copies the fixture into the reports folder and feeds it.
    tracker::ClaimTracker::Outcome feedFixture(const QString &name);
    // Writes the text as a file of that name in the reports folder and feeds it.
    tracker::ClaimTracker::Outcome feedText(const QString &name, const QByteArray &text);

    // "chart claim fcn done=1 837=NAME batch date 997=NAME date rej=0 hide=0 seq=1", by claim number.
    QStringList claims();
    // "chart claim fcn date FILE seq batch rej=1" for every claim row's reports.
    QStringList reportRows();
    // "chart claim FILE #count source|type|code|text|loop|segment|element|batch date".
    QStringList messageRows();
};
