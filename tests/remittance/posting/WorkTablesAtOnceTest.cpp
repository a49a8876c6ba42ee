// Two workstations' 835 Viewers opening one remittance never read before, at the same moment, round
// after round: the one that takes the practice's posting turn reads the file into the working tables
// and the other opens them once read, or, when it came while they were being read, is told to try
// again; never a database error, never the tables read twice. On the PostgreSQL run the practice and
// the folders are on the server.
#include "platform/db/Connection.h"
#include "remittance/posting/PostingClaim.h"
#include "remittance/viewer/RemittanceFiler.h"
#include "remittance/viewer/RemittanceList.h"
#include "tests/remittance/viewer/RemittanceFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkersTogether.h"

#include <gtest/gtest.h>

using platform::db::Connection;

namespace {

using testsupport::WorkerSaid;

// One viewer per entry opens remittance `id` of the folders; they start together once all are connected.
std::vector<WorkerSaid> openAtOnce(const QString &folder, int id, int viewers)
{
    return testsupport::runTogether(QStringLiteral("open_work_tables_worker"),
                                    std::vector<QStringList>(std::size_t(viewers), QStringList{folder, QString::number(id)}),
                                    120000);
}

}  // namespace

TEST(WorkTablesAtOnce, TwoViewersOpeningANewRemittanceTogetherReadItOnceOrAreToldToTryAgain)
{
    RemittanceFolders f;
    RemittanceList list({f.eobs, f.own, f.product, f.practice}, f.reportsFolder());
    list.open();
    const QString refused = QStringLiteral("refused ") + posting::PostingClaim::busyMessage();
    constexpr int MaxRounds = 40;
    int rounds = 0, overlapped = 0;
    // Rounds until the second viewer came while the first was reading (it is refused then), a few of them.
    while (rounds < MaxRounds && overlapped < 3) {
        ++rounds;
        SCOPED_TRACE(rounds);
        const auto added = RemittanceFiler(f.eobs, f.remittanceFolder())
                               .AddFile(f.arrive(QStringLiteral("R%1.835").arg(rounds),
                                                 fixture835::interchange(QString::number(rounds),
                                                                         {fixture835::Set{QStringLiteral("0001"), QStringLiteral("PAYER1"),
                                                                                          QStringLiteral("CHK%1").arg(rounds)}})),
                                        QDate(2024, 3, 20));
        ASSERT_TRUE(added.ok());
        EobRow eob = *list.row(added.ids.at(0));
        list.chooseInsurance(eob, QStringLiteral("ACME"));

        int built = 0;
        for (const WorkerSaid &s : openAtOnce(f.dir.path(), eob.id, 2)) {
            ASSERT_EQ(s.exitCode, 0) << s.output.toStdString();
            if (s.output == QLatin1String("built 1"))
                ++built;
            else if (s.output == refused)
                ++overlapped;
            else
                EXPECT_EQ(s.output, QStringLiteral("opened 1"));
        }
        EXPECT_EQ(built, 1);
        // Read once: the tables hold the remittance's one claim, and are not read again.
        Connection work;
        EXPECT_FALSE(list.prepareWork(eob, {}, work));
        EXPECT_EQ(RemittanceList::claimCount(work, RemittanceList::ClaimFilter::All), 1);
    }
    EXPECT_GT(overlapped, 0) << "the two viewers never opened at the same moment in " << rounds << " rounds";
}
