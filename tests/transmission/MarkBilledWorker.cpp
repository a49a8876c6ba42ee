// One workstation marking claims billed, for the test of several workstations at once:
//   mark_billed_worker <data folder> <own folder> <first claim> <claims per run> <runs> [<server>]
// Each run puts its claims (consecutive numbers from <first claim>) in the verification table of
// <own folder> and marks them billed to the primary carrier of receiver "EDI01". With <server>
// ("host=… port=… dbname=… user=…") the practice is on that PostgreSQL server and the password is
// read from the first line of standard input. Exit 0 when every run was written.
#include "core/data/TdmQuery.h"
#include "core/data/VerificationTables.h"
#include "platform/Clock.h"
#include "tests/support/WorkerServer.h"
#include "transmission/billing/ClaimBillingMarker.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream in(stdin);
    const std::optional<QStringList> given = testsupport::workerArguments(app.arguments(), 5, in);
    if (!given)
        return 2;
    const QStringList &args = *given;
    const int first = args.at(2).toInt();
    const int perRun = args.at(3).toInt();
    const int runs = args.at(4).toInt();
    platform::SystemClock clock;
    TdmQuery dm(clock);
    try {
        dm.connDatapath.openPractice(args.at(0) + QStringLiteral("MWDDF.ADD"));
        dm.connCorvessa.openFolder(args.at(1));
        for (int run = 0; run < runs; ++run) {
            verificationtables::recreate(dm.connCorvessa);
            for (int i = 0; i < perRun; ++i) {
                const QString claim = QString::number(first + run * perRun + i);
                dm.verify.AddCVVerify({"EDI01", "0001", claim, "11", "Y", "Y", "CHART" + claim, "", "", "", "A", "INS01", "DR1"});
            }
            ClaimBillingMarker(dm, clock).SetBillStatus1(QStringLiteral("EDI01"), true);
        }
    } catch (const platform::db::Error &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
