// Two workstations posting at the same moment into one practice. Different remittances of one carrier,
// for the same patients: every line is posted once, no entry number is handed out twice, and the
// patients' balances and the deposits hold every amount (no update lost). The same remittance: it is
// posted once. On the PostgreSQL run the practice and the remittances' folders are on the server.
#include "platform/Money.h"
#include "platform/db/Query.h"
#include "remittance/era/EraWorkSchema.h"
#include "tests/remittance/WorkRowNumber.h"
#include "tests/support/LocalPostgres.h"
#include "tests/support/PracticeFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using platform::Money;
using platform::db::Connection;
using platform::db::Query;

namespace {

constexpr int Workers = 2;
constexpr int Patients = 3;
constexpr int LinesPerRemittance = 60;

QVariant money(qint64 cents) { return Money::fromCents(cents).toVariant(); }

void insertWork(Connection &work, const QString &table, QVariantMap row)
{
    numberWorkRow(work, table, row);
    QStringList columns, params;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        columns << platform::db::quoteIdentifier(it.key());
        params << QStringLiteral(":p%1").arg(params.size());
    }
    Query q(work, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(platform::db::quoteIdentifier(table), columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    int i = 0;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        q.bind(QStringLiteral(":p%1").arg(i++), it.value());
    q.exec();
}

QString chartOf(int line) { return QStringLiteral("PAT%1").arg(line % Patients, 5, 10, QLatin1Char('0')); }
// What line `line` of remittance `r` pays and writes off, in cents.
qint64 paidOf(int r, int line) { return 4000 + 100 * r + line; }
qint64 writtenOffOf(int line) { return 500 + line; }

Money sum(Connection &db, const QString &sql, const QString &chart = QString())
{
    Query q(db, sql);
    if (!chart.isNull())
        q.bind(QStringLiteral(":c"), chart);
    q.exec();
    return q.next() ? q.money(QStringLiteral("v")) : Money();
}

int count(Connection &db, const QString &sql)
{
    Query q(db, sql);
    q.exec();
    return q.next() ? q.integer(QStringLiteral("v")) : -1;
}

// A practice with the charges that `remittances` remittances of one carrier pay, each reviewed in a
// work folder of its own, for patients they share.
struct SharedPractice {
    explicit SharedPractice(int remittances);
    int transactions() { return count(practice.db, QStringLiteral(R"(SELECT COUNT(*) AS "v" FROM "MWTRN")")); }

    testsupport::TempDir dir;
    testsupport::PracticeFixture practice{dir.path()};
    QStringList folders;
};

SharedPractice::SharedPractice(int remittances)
{
    platform::db::Transaction practiceRows(practice.db);
    practice.setDataVersion(26);
    practice.insert("MWINS", {{"Code", "ACME"}, {"Name", "Acme Health"}, {"Default Payment Code", "INSPAY"},
                              {"Default Write Off Code", "WO"}, {"Default Deductible Code", "DED"}});
    for (const auto &[code, type] : {std::pair{"INSPAY", "I"}, std::pair{"WO", "T"}, std::pair{"DED", "P"}, std::pair{"99213", "A"}})
        practice.insert("MWPRO", {{"Code 1", code}, {"Type", type}, {"Description", code}, {"Inactive", false}});
    for (int p = 0; p < Patients; ++p)
        practice.insert("MWPAT", {{"Chart Number", chartOf(p)}, {"Last Name", "Doe"}, {"Patient Reference Balance", money(100000)}});
    // Each remittance pays its own claims, one charge each, of patients the remittances share.
    for (int r = 0; r < remittances; ++r) {
        for (int line = 0; line < LinesPerRemittance; ++line) {
            const int claim = 1000 * (r + 1) + line;
            practice.insert("MWCLA", {{"Claim Number", claim}, {"Chart Number", chartOf(line)}, {"Claim Status 1", "2"},
                                      {"Claim Status 2", "0"}});
            practice.insert("MWTRN", {{"Entry Number", claim}, {"Chart Number", chartOf(line)}, {"Case Number", 1},
                                      {"Claim Number", claim}, {"Date From", QDate(2026, 2, 3)}, {"Transaction Type", "A"},
                                      {"Procedure Code", "99213"}, {"Amount", money(10000)}, {"Insurance 1 Responsible", true},
                                      {"Insurance 2 Responsible", false}, {"Insurance 1 Paid", false}, {"Insurance 2 Paid", false},
                                      {"Insurance 1 Amount Paid", money(0)}, {"Adjustment Amount", money(0)}});
        }
    }
    practiceRows.commit();
    for (int r = 0; r < remittances; ++r) {
        const QString folder = dir.path() + QStringLiteral("835/%1/").arg(r + 1);
        QDir().mkpath(folder);
        folders << folder;
        Connection work;
        work.openFolder(folder);
        platform::db::Transaction rows(work);
        eraworkschema::create(work);
        qint64 total = 0;
        for (int line = 0; line < LinesPerRemittance; ++line)
            total += paidOf(r, line);
        insertWork(work, "ERA1000", {{"PaymentDate", QDate(2026, 4, 30)}, {"PayerName", "ACME HEALTH"}, {"PaymentAmount", money(total)},
                                     {"InsuranceCode", "ACME"}, {"PaymentMethod", "ACH"},
                                     {"CheckEFTNumber", QStringLiteral("EFT%1").arg(r + 1)}, {"DepositID", 0}});
        insertWork(work, "ADJCODES", {{"InsuranceCode", "ACME"}, {"GroupCode", "CO"}, {"ReasonCode", "45"},
                                      {"AdjustmentCode", "WO"}, {"Apply", true}});
        for (int line = 0; line < LinesPerRemittance; ++line) {
            const int claim = 1000 * (r + 1) + line;
            insertWork(work, "ERA2100", {{"ID2100", line + 1}, {"PatientControl", chartOf(line) + QString::number(claim)},
                                         {"Status", "Can be posted"}, {"PostingReason", ""}, {"ClaimStatus", "1"}, {"ClmSeq", 1},
                                         {"Medisoft_ClaimNumber", claim}, {"Medisoft_ChartNumber", chartOf(line)}});
            insertWork(work, "ERA2110", {{"ID2100", line + 1}, {"ID2110", 1}, {"Status", "Can be posted"}, {"PostingReason", ""},
                                         {"Apply", true}, {"PaymentAmount", money(paidOf(r, line))},
                                         {"AmountToApply", money(paidOf(r, line))}, {"ChargeAmount", money(10000)},
                                         {"Charge_EntryNumber", claim}, {"Payment_EntryNumber", 0},
                                         {"DateFrom", QDate(2026, 2, 3)}, {"ProcedureCode", "99213"}});
            insertWork(work, "CAS2110", {{"ID2100", line + 1}, {"ID2110", 1}, {"InsuranceCode", "ACME"}, {"GroupCode", "CO"},
                                         {"ReasonCode", "45"}, {"AdjustmentAmount", money(writtenOffOf(line))},
                                         {"AmountToApply", money(writtenOffOf(line))}, {"Apply", true},
                                         {"Status", "Can be posted"}, {"PostingReason", ""}, {"Adjustment_EntryNumber", 0}});
        }
        rows.commit();
    }
}

// What one workstation said of its posting: its exit status and its summary.
struct Said {
    int exitCode = -1;
    QString summary;
};

// One workstation per folder posts the remittance of that folder: each is started and connected, and
// they all start posting together.
std::vector<Said> postAtOnce(const QString &dataFolder, const QStringList &folders)
{
    const platform::db::ServerAddress server = Connection::server();
    std::vector<std::unique_ptr<QProcess>> workers;
    std::vector<Said> said(std::size_t(folders.size()));
    for (const QString &folder : folders) {
        QStringList args{dataFolder, folder};
        if (server.isSet())
            args << QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(server.host).arg(server.port).arg(server.database, server.user);
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(testsupport::binDir() + QStringLiteral("/post_remittance_worker"), args);
        EXPECT_TRUE(p->waitForStarted(10000));
        if (server.isSet()) {
            // The password goes through a pipe, never on the command line.
            p->write(testsupport::LocalPostgres::instance()->password().toUtf8() + '\n');
        }
        workers.push_back(std::move(p));
    }
    // All connected: they start posting together.
    for (auto &p : workers) {
        while (!p->canReadLine()) {
            if (!p->waitForReadyRead(60000)) {
                ADD_FAILURE() << "a workstation did not connect";
                return said;
            }
        }
        EXPECT_EQ(p->readLine().trimmed(), "ready");
    }
    // Written out to each before any is waited for: a process's input only leaves while it is waited on.
    for (auto &p : workers)
        p->write("go\n");
    for (auto &p : workers) {
        EXPECT_TRUE(p->waitForBytesWritten(10000));
        p->closeWriteChannel();
    }
    for (std::size_t i = 0; i < workers.size(); ++i) {
        QProcess &p = *workers[i];
        EXPECT_TRUE(p.waitForFinished(240000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        said[i] = {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
    }
    return said;
}

}  // namespace

TEST(ConcurrentPosting, TwoWorkstationsPostingAtOnceLoseNoUpdateAndShareNoEntryNumber)
{
    SharedPractice shared(Workers);
    testsupport::PracticeFixture &practice = shared.practice;
    const int transactionsBefore = shared.transactions();
    for (const Said &s : postAtOnce(practice.dataFolder, shared.folders))
        EXPECT_EQ(s.exitCode, 0) << s.summary.toStdString();

    // Every line once: one payment and one write-off per charge, no entry number twice.
    const int lines = Workers * LinesPerRemittance;
    EXPECT_EQ(count(practice.db, QStringLiteral(R"(SELECT COUNT(*) AS "v" FROM "MWTRN")")), transactionsBefore + 2 * lines);
    EXPECT_EQ(count(practice.db, QStringLiteral(R"(SELECT COUNT(DISTINCT "Entry Number") AS "v" FROM "MWTRN")")),
              transactionsBefore + 2 * lines);
    EXPECT_EQ(count(practice.db, QStringLiteral(R"(SELECT COUNT(DISTINCT "Charge Reference") AS "v" FROM "MWPAX")")), lines);
    EXPECT_EQ(count(practice.db, QStringLiteral(R"(SELECT COUNT(*) AS "v" FROM "MWPAX")")), 2 * lines);
    // Each deposit holds its remittance's payment and was applied whole.
    EXPECT_EQ(count(practice.db, QStringLiteral(R"(SELECT COUNT(*) AS "v" FROM "MWDEP")")), Workers);
    EXPECT_EQ(sum(practice.db, QStringLiteral(R"(SELECT SUM("Unapplied Amount") AS "v" FROM "MWDEP")")), Money());
    // Each patient's balance lost every payment and write-off of both remittances.
    for (int p = 0; p < Patients; ++p) {
        qint64 expected = 100000;
        for (int r = 0; r < Workers; ++r) {
            for (int line = p; line < LinesPerRemittance; line += Patients)
                expected -= paidOf(r, line) + writtenOffOf(line);
        }
        EXPECT_EQ(sum(practice.db, QStringLiteral(R"(SELECT "Patient Reference Balance" AS "v" FROM "MWPAT" WHERE "Chart Number" = :c)"),
                      chartOf(p)),
                  Money::fromCents(expected))
            << chartOf(p).toStdString();
    }
}

// Two workstations posting the same reviewed remittance, started together, several times over: each
// time one posts every line and the other posts nothing, and the practice holds each line once with
// one deposit. That they ran at the same time shows in what the second says: it found the remittance
// claimed by the first ("being posted ... at another workstation"), which only a posting in progress
// holds; a round where the second came after the first ended would say "Nothing was posted".
TEST(ConcurrentPosting, TwoWorkstationsPostingOneRemittanceAtOncePostItOnce)
{
    constexpr int Rounds = 3;
    int overlapped = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        SharedPractice shared(1);
        const int transactionsBefore = shared.transactions();
        const std::vector<Said> said = postAtOnce(shared.practice.dataFolder, {shared.folders.front(), shared.folders.front()});
        int posted = 0, refused = 0, idle = 0;
        for (const Said &s : said) {
            if (s.exitCode == 0 && s.summary == QStringLiteral("Posted %1 line(s).").arg(LinesPerRemittance))
                ++posted;
            else if (s.exitCode != 0 && s.summary.contains(QLatin1String("at another workstation")))
                ++refused;
            else if (s.exitCode == 0 && s.summary.startsWith(QLatin1String("Nothing was posted")))
                ++idle;
            else
                ADD_FAILURE() << s.exitCode << " " << s.summary.toStdString();
        }
        EXPECT_EQ(posted, 1);
        EXPECT_EQ(refused + idle, 1);
        overlapped += refused;
        EXPECT_EQ(shared.transactions(), transactionsBefore + 2 * LinesPerRemittance);
        EXPECT_EQ(count(shared.practice.db, QStringLiteral(R"(SELECT COUNT(*) AS "v" FROM "MWDEP")")), 1);
        EXPECT_EQ(sum(shared.practice.db, QStringLiteral(R"(SELECT SUM("Unapplied Amount") AS "v" FROM "MWDEP")")), Money());
    }
    EXPECT_GT(overlapped, 0) << "the two workstations never posted at the same time";
}
