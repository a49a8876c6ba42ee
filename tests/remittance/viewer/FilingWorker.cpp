// One workstation filing what it received, for the tests of two at once:
//   filing_worker 835 <reports folder> <arrived folder> [<server>]
//   filing_worker reports <reports folder> <arrived folder> [<server>]
// "835" lists every file of <arrived folder> in the 835 list of <reports folder> as the download
// does; "reports" files every file there into the reports folder and its index. With <server>
// ("host=… port=… dbname=… user=…") the tables are on that PostgreSQL server and the password is the
// first line of standard input. Once connected it writes "ready" and waits for a line on standard
// input; then it files, and writes "began <ms>", each message it was given ("said <message>") and
// "ended <ms>" (milliseconds of the wall clock, for the test to see that two workers overlapped).
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "remittance/viewer/RemittanceHandoff.h"
#include "reports/index/ReportsIndex.h"
#include "tests/support/WorkerServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTextStream>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream in(stdin);
    const std::optional<QStringList> given = testsupport::workerArguments(app.arguments(), 3, in);
    if (!given)
        return 2;
    const QStringList &args = *given;
    const QString reports = args.at(1);
    const QString arrived = args.at(2);
    try {
        platform::db::Connection db;
        db.openFolder(reports);
        ReportsIndexHandoffs handoffs;
        handoffs.addRemittance = remittanceHandoff();
        ReportsIndex index(db, reports, QStringLiteral("AVAILITY"), handoffs);
        std::printf("ready\n");
        std::fflush(stdout);
        in.readLine();
        QStringList files;
        for (const QString &name : QDir(arrived).entryList(QDir::Files, QDir::Name))
            files << QDir(arrived).filePath(name);
        std::printf("began %lld\n", QDateTime::currentMSecsSinceEpoch());
        QStringList said;
        if (args.at(0) == QLatin1String("835")) {
            for (const QString &file : std::as_const(files)) {
                QString error;
                if (!handoffs.addRemittance({file, reports + QStringLiteral("835/"), '*', '~'}, &error))
                    said << error;
            }
        } else {
            said = index.AddFiles(files, false, false, nullptr);
        }
        std::printf("ended %lld\n", QDateTime::currentMSecsSinceEpoch());
        for (const QString &message : std::as_const(said))
            std::printf("said %s\n", qPrintable(QString(message).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
