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
#include "tests/support/LocalPostgres.h"
#include "tests/support/TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

using platform::db::Connection;

namespace {

struct Said {
    int exitCode = -1;
    QString text;
};

// One viewer per entry opens remittance `id` of the folders; they start together once all are connected.
std::vector<Said> openAtOnce(const QString &folder, int id, int viewers)
{
    const platform::db::ServerAddress server = Connection::server();
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < viewers; ++i) {
        QStringList args{folder, QString::number(id)};
        if (server.isSet())
            args << QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(server.host).arg(server.port).arg(server.database, server.user);
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(testsupport::binDir() + QStringLiteral("/open_work_tables_worker"), args);
        EXPECT_TRUE(p->waitForStarted(10000));
        if (server.isSet())
            p->write(testsupport::LocalPostgres::instance()->password().toUtf8() + '\n');
        workers.push_back(std::move(p));
    }
    std::vector<Said> said(workers.size());
    for (auto &p : workers) {
        while (!p->canReadLine()) {
            if (!p->waitForReadyRead(60000)) {
                ADD_FAILURE() << "a viewer did not connect";
                return said;
            }
        }
        EXPECT_EQ(p->readLine().trimmed(), "ready");
    }
    for (auto &p : workers)
        p->write("go\n");
    for (auto &p : workers) {
        EXPECT_TRUE(p->waitForBytesWritten(10000));
        p->closeWriteChannel();
    }
    for (std::size_t i = 0; i < workers.size(); ++i) {
        QProcess &p = *workers[i];
        EXPECT_TRUE(p.waitForFinished(120000));
        said[i] = {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
    }
    return said;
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
        for (const Said &s : openAtOnce(f.dir.path(), eob.id, 2)) {
            ASSERT_EQ(s.exitCode, 0) << s.text.toStdString();
            if (s.text == QLatin1String("built 1"))
                ++built;
            else if (s.text == refused)
                ++overlapped;
            else
                EXPECT_EQ(s.text, QStringLiteral("opened 1"));
        }
        EXPECT_EQ(built, 1);
        // Read once: the tables hold the remittance's one claim, and are not read again.
        Connection work;
        EXPECT_FALSE(list.prepareWork(eob, {}, work));
        EXPECT_EQ(RemittanceList::claimCount(work, RemittanceList::ClaimFilter::All), 1);
    }
    EXPECT_GT(overlapped, 0) << "the two viewers never opened at the same moment in " << rounds << " rounds";
}
