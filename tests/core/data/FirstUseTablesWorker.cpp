// One workstation using a folder of the practice for the first time, for the test of several at once:
//   first_use_tables_worker <folder> <program folder> [<server>]
// It opens <folder>reports/ (the reports index, as a download does), <folder>own/ (the adjustment and
// remark rules, as a posting does) and <folder>product/ (the ERA support tables shipped in <program
// folder>), each making its tables at first use. With <server> ("host=… port=… dbname=… user=…") the
// folders are on that PostgreSQL server and the password is read from the first line of standard input.
// It writes "ready" and waits for a line on standard input; then it writes "new" when the reports
// index was not there yet when it looked, else "found". Exit 1, with "error: <message>", on any error.
#include "platform/db/Connection.h"
#include "remittance/era/EraRuleTables.h"
#include "remittance/support/EraSupportTables.h"
#include "reports/index/EdiFilesStore.h"
#include "tests/support/WorkerServer.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream in(stdin);
    const std::optional<QStringList> given = testsupport::workerArguments(app.arguments(), 2, in);
    if (!given)
        return 2;
    const QStringList &args = *given;
    const QString folder = args.at(0);
    try {
        // Connected to the server before the others are told to go, as workstations already running.
        platform::db::Connection probe;
        if (platform::db::Connection::server().isSet())
            probe.openServer(platform::db::Connection::server());
        std::printf("ready\n");
        std::fflush(stdout);
        in.readLine();
        platform::db::Connection reports, own, product;
        reports.openFolder(folder + QStringLiteral("reports/"));
        const bool isNew = !reports.tableExists(QStringLiteral("ediFiles"));
        EdiFilesStore(reports).ensureTable();
        own.openFolder(folder + QStringLiteral("own/"));
        EraRuleTables(own).createMissing();
        product.openFolder(folder + QStringLiteral("product/"));
        erasupport::copyShipped(args.at(1), product, true);
        std::printf("%s\n", isNew ? "new" : "found");
    } catch (const std::exception &e) {
        std::printf("error: %s\n", e.what());
        return 1;
    }
    return 0;
}
