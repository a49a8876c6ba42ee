// One workstation posting one reviewed remittance, for the test of several workstations at once:
//   post_remittance_worker <data folder> <work folder> [<server>]
// Posts the remittance whose working tables are in <work folder> into the practice of <data folder>.
// With <server> ("host=… port=… dbname=… user=…") the practice and the folder are on that PostgreSQL
// server and the password is read from the first line of standard input. Once connected it writes
// "ready" and waits for a line on standard input before it posts; then it writes the posting's summary.
// Exit 0 when every line it took up posted.
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "remittance/posting/EraPosting.h"
#include "tests/support/WorkerServer.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream in(stdin);
    const std::optional<QStringList> given = testsupport::workerArguments(app.arguments(), 2, in);
    if (!given)
        return 2;
    const QStringList &args = *given;
    platform::SystemClock clock;
    try {
        platform::db::Connection practice, work;
        practice.openPractice(args.at(0) + QStringLiteral("MWDDF.ADD"));
        work.openFolder(args.at(1));
        std::printf("ready\n");
        std::fflush(stdout);
        in.readLine();
        posting::PostingSettings settings;
        settings.postingDate = QDate(2026, 5, 1);
        settings.dataVersion = 26;
        // The remittances of these workstations are listed in no 835 list.
        const posting::PostingResult result = posting::EraPosting(work, {}, practice, clock).post(settings);
        std::printf("%s\n", qPrintable(result.summary()));
        std::fflush(stdout);
        if (!result.applied()) {
            std::fprintf(stderr, "%s\n%s\n", qPrintable(result.stopMessage), qPrintable(result.messages.join(QLatin1Char('\n'))));
            return 1;
        }
    } catch (const platform::db::Error &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
