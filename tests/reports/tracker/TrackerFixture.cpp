/*
 * Runs files through the tracker in a temporary reports folder and prints what it stored as plain
 * strings, so that tests can compare whole tables at once. The feed methods write a file into the
 * folder and hand its path to a ClaimTracker; the row methods read back through the store on the
 * same database.
 */
#include "TrackerFixture.h"

#include <QFile>

using namespace tracker;

namespace {

QString day(const QDate &date)
{
    return date.isNull() ? QStringLiteral("-") : date.toString(Qt::ISODate);
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// With all three filters off, done claims come back too, which expected rows with done=1 need.
QList<ClaimRow> allClaims(TrackerStore &store)
{
    return store.claims({false, false, false});
}

}  // namespace

TrackerFixture::TrackerFixture(const QString &code) : clearinghouse(code)
{
    db.openFolder(reports.path());
}

ClaimTracker::Outcome TrackerFixture::feedFixture(const QString &name)
{
    return feedText(name, testsupport::readFile(testsupport::fixturePath(QStringLiteral("reports/tracker/") + name)));
}

ClaimTracker::Outcome TrackerFixture::feedText(const QString &name, const QByteArray &text)
{
    testsupport::writeFile(reports.file(name), text);
    // A new tracker for each file, so one feed can affect the next only through the database and
    // the folder.
    return ClaimTracker(db, clearinghouse).feedFile(reports.file(name));
}

QStringList TrackerFixture::claims()
{
    // A feed that failed or was ignored may have left no tables, and the tests then expect an
    // empty list.
    store.ensureTables();
    QStringList rows;
    // Order matters in the chain: each single arg fills the lowest marker left, here %1 and %2,
    // the nine-string call fills %3 to %11 in one pass, and the last fills %12.
    for (const ClaimRow &c : allClaims(store))
        rows << QStringLiteral("%1 %2 %3 done=%4 837=%5 %6 %7 997=%8 %9 rej=%10 hide=%11 seq=%12")
                    .arg(c.key.chart)
                    .arg(c.key.claim)
                    .arg(c.key.fileControl, flag(c.done), c.fileName837, c.batch837, day(c.dateOf837), c.fileName997,
                         day(c.dateOf997), flag(c.rejected997), flag(c.hide))
                    .arg(c.payerSequence ? QString::number(*c.payerSequence) : QStringLiteral("-"));
    return rows;
}

QStringList TrackerFixture::reportRows()
{
    store.ensureTables();
    QStringList rows;
    for (const ClaimRow &c : allClaims(store))
        for (const ReportRow &r : store.reports(c.key))
            rows << QStringLiteral("%1 %2 %3 %4 %5 seq=%6 %7 rej=%8")
                        .arg(r.key.chart)
                        .arg(r.key.claim)
                        .arg(r.key.fileControl, day(r.dateOfReport), r.reportFileName)
                        .arg(r.sequence)
                        .arg(r.batchId, flag(r.rejected));
    return rows;
}

QStringList TrackerFixture::messageRows()
{
    store.ensureTables();
    QStringList rows;
    // Messages are reached through their claim and report, so the rows follow that order.
    for (const ClaimRow &c : allClaims(store))
        for (const ReportRow &r : store.reports(c.key))
            for (const MessageRow &m : store.messages(r.key, r.reportFileName))
                rows << QStringLiteral("%1 %2 %3 #%4 %5|%6|%7|%8|%9|%10|%11|%12 %13")
                            .arg(m.key.chart)
                            .arg(m.key.claim)
                            .arg(m.reportFileName)
                            .arg(m.claimCount)
                            .arg(m.source, m.type, m.code, m.text, m.loop, m.segment, m.element, m.batchId, day(m.dateOfMessage));
    return rows;
}
