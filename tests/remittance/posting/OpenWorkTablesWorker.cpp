// One workstation's 835 Viewer opening a remittance's working tables, for the test of two at once:
//   open_work_tables_worker <folder> <list ID> [<server>]
// <folder> holds the folders of RemittanceFolders (reports/, own/, product/, MWDDF.ADD). With <server>
// ("host=… port=… dbname=… user=…") the practice and the folders are on that PostgreSQL server and
// the password is read from the first line of standard input. Once connected it writes "ready" and
// waits for a line on standard input; then it opens the tables as the viewer does and writes
// "built <claims>", "opened <claims>" or "refused <message>". Exit 1, with the error on standard
// error, when opening failed.
#include "platform/db/Connection.h"
#include "remittance/posting/WorkTablesInTurn.h"
#include "remittance/viewer/RemittanceList.h"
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
        platform::db::Connection eobs, own, product, practice, work;
        eobs.openFolder(folder + QStringLiteral("reports/835/"));
        own.openFolder(folder + QStringLiteral("own/"));
        product.openFolder(folder + QStringLiteral("product/"));
        practice.openPractice(folder + QStringLiteral("MWDDF.ADD"));
        RemittanceList list({eobs, own, product, practice}, folder + QStringLiteral("reports/"));
        list.open();
        const std::optional<EobRow> eob = list.row(args.at(1).toInt());
        if (!eob)
            return 2;
        std::printf("ready\n");
        std::fflush(stdout);
        in.readLine();
        const posting::OpenedWork opened = posting::openWorkTables(list, *eob, {}, work, practice);
        if (!opened.refused.isEmpty())
            std::printf("refused %s\n", qPrintable(opened.refused));
        else
            std::printf("%s %d\n", opened.builtNow ? "built" : "opened",
                        RemittanceList::claimCount(work, RemittanceList::ClaimFilter::All));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
