// Two workstations posting at the same moment into one practice, which takes one posting at a time: the
// second is told so and writes nothing, and posts when it tries again. Different remittances of one
// carrier, for the same patients: every line is posted once, no entry number is handed out twice, and
// the patients' balances and the deposits hold every amount (no update lost). The same remittance: it
// is posted once. Two remittances paying the same charges: the practice ends as when they are posted one
// after the other. On the PostgreSQL run the practice and the remittances' folders are on the server.
#include "platform/Clock.h"
#include "platform/Money.h"
#include "platform/db/Query.h"
#include "remittance/posting/EraPosting.h"
#include "remittance/era/EraWorkSchema.h"
#include "tests/remittance/WorkRowNumber.h"
#include "tests/support/PracticeFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkersTogether.h"

#include <QDir>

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

// Which charges the remittances pay: each its own, or all the same ones (a corrected check, paying other
// amounts, or the same payment received twice as two checks).
enum class Charges { OwnEach, SameCorrected, SameDuplicate };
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
    explicit SharedPractice(int remittances, Charges charges = Charges::OwnEach);
    int transactions() { return count(practice.db, QStringLiteral(R"(SELECT COUNT(*) AS "v" FROM "MWTRN")")); }

    testsupport::TempDir dir;
    testsupport::PracticeFixture practice{dir.path()};
    QStringList folders;
};

SharedPractice::SharedPractice(int remittances, Charges charges)
{
    const bool shared = charges != Charges::OwnEach;
    auto claimOf = [shared](int r, int line) { return 1000 * ((shared ? 0 : r) + 1) + line; };
    auto paid = [charges](int r, int line) { return paidOf(charges == Charges::SameDuplicate ? 0 : r, line); };
    platform::db::Transaction practiceRows(practice.db);
    practice.setDataVersion(26);
    practice.insert("MWINS", {{"Code", "ACME"}, {"Name", "Acme Health"}, {"Default Payment Code", "INSPAY"},
                              {"Default Write Off Code", "WO"}, {"Default Deductible Code", "DED"}});
    for (const auto &[code, type] : {std::pair{"INSPAY", "I"}, std::pair{"WO", "T"}, std::pair{"DED", "P"}, std::pair{"99213", "A"}})
        practice.insert("MWPRO", {{"Code 1", code}, {"Type", type}, {"Description", code}, {"Inactive", false}});
    for (int p = 0; p < Patients; ++p)
        practice.insert("MWPAT", {{"Chart Number", chartOf(p)}, {"Last Name", "Doe"}, {"Patient Reference Balance", money(100000)}});
    // Each remittance pays its own claims, one charge each, of patients the remittances share.
    for (int r = 0; r < (shared ? 1 : remittances); ++r) {
        for (int line = 0; line < LinesPerRemittance; ++line) {
            const int claim = claimOf(r, line);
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
            total += paid(r, line);
        insertWork(work, "ERA1000", {{"PaymentDate", QDate(2026, 4, 30)}, {"PayerName", "ACME HEALTH"}, {"PaymentAmount", money(total)},
                                     {"InsuranceCode", "ACME"}, {"PaymentMethod", "ACH"},
                                     {"CheckEFTNumber", QStringLiteral("EFT%1").arg(r + 1)}, {"DepositID", 0}});
        insertWork(work, "ADJCODES", {{"InsuranceCode", "ACME"}, {"GroupCode", "CO"}, {"ReasonCode", "45"},
                                      {"AdjustmentCode", "WO"}, {"Apply", true}});
        for (int line = 0; line < LinesPerRemittance; ++line) {
            const int claim = claimOf(r, line);
            insertWork(work, "ERA2100", {{"ID2100", line + 1}, {"PatientControl", chartOf(line) + QString::number(claim)},
                                         {"Status", "Can be posted"}, {"PostingReason", ""}, {"ClaimStatus", "1"}, {"ClmSeq", 1},
                                         {"Medisoft_ClaimNumber", claim}, {"Medisoft_ChartNumber", chartOf(line)}});
            insertWork(work, "ERA2110", {{"ID2100", line + 1}, {"ID2110", 1}, {"Status", "Can be posted"}, {"PostingReason", ""},
                                         {"Apply", true}, {"PaymentAmount", money(paid(r, line))},
                                         {"AmountToApply", money(paid(r, line))}, {"ChargeAmount", money(10000)},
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

    // It found another posting in progress in the practice, and wrote nothing.
    bool refused() const { return exitCode != 0 && summary.contains(QLatin1String("at another workstation")); }
};

// One workstation per folder posts the remittance of that folder: each is started and connected, and
// they all start posting together.
std::vector<Said> postAtOnce(const QString &dataFolder, const QStringList &folders)
{
    std::vector<QStringList> arguments;
    for (const QString &folder : folders)
        arguments.push_back({dataFolder, folder});
    std::vector<Said> said;
    for (const testsupport::WorkerSaid &worker :
         testsupport::runTogether(QStringLiteral("post_remittance_worker"), arguments, 240000))
        said.push_back({worker.exitCode, worker.output});
    return said;
}

// postAtOnce, and then, as its clerk would, each workstation that found the other posting in progress
// posts again. Returns how many did.
int postAtOnceThenAgain(const QString &dataFolder, const QStringList &folders)
{
    const std::vector<Said> said = postAtOnce(dataFolder, folders);
    int refused = 0;
    for (std::size_t i = 0; i < said.size(); ++i) {
        if (!said[i].refused()) {
            EXPECT_EQ(said[i].exitCode, 0) << said[i].summary.toStdString();
            continue;
        }
        ++refused;
        for (const Said &again : postAtOnce(dataFolder, {folders.at(qsizetype(i))}))
            EXPECT_EQ(again.exitCode, 0) << again.summary.toStdString();
    }
    return refused;
}

}  // namespace

TEST(ConcurrentPosting, TwoWorkstationsPostingAtOnceLoseNoUpdateAndShareNoEntryNumber)
{
    SharedPractice shared(Workers);
    testsupport::PracticeFixture &practice = shared.practice;
    const int transactionsBefore = shared.transactions();
    postAtOnceThenAgain(practice.dataFolder, shared.folders);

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
// one deposit. That they ran at the same time shows in what the second says: it found the practice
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
            else if (s.refused())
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

namespace {

// What the postings leave in the practice, row by row, leaving out the times the rows were written.
QStringList practiceState(Connection &db)
{
    const QStringList reads = {
        QStringLiteral(R"(SELECT "Entry Number", "Chart Number", "Claim Number", "Transaction Type", "Procedure Code", "Amount", )"
                       R"("Insurance 1 Paid", "Insurance 1 Amount Paid", "Adjustment Amount", "Deposit ID", "Who Paid" )"
                       R"(FROM "MWTRN" ORDER BY "Entry Number")"),
        QStringLiteral(R"(SELECT "Charge Reference", "Payment Reference", "Payment Amount" FROM "MWPAX" )"
                       R"(ORDER BY "Charge Reference", "Payment Reference")"),
        QStringLiteral(R"(SELECT "Entry Number", "Check Number", "Payment Amount", "Unapplied Amount" FROM "MWDEP" ORDER BY "Entry Number")"),
        QStringLiteral(R"(SELECT "Chart Number", "Patient Reference Balance" FROM "MWPAT" ORDER BY "Chart Number")"),
        QStringLiteral(R"(SELECT "Claim Number", "Claim Status 1" FROM "MWCLA" ORDER BY "Claim Number")"),
    };
    QStringList rows;
    for (const QString &sql : reads) {
        Query q(db, sql);
        q.exec();
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.columnCount(); ++i) {
                const QVariant v = q.value(i);
                // Amounts as the program reads them: to the cent, whatever type the engine returns.
                values << (v.typeId() == QMetaType::Double ? Money::fromVariant(v).format(2) : v.toString());
            }
            rows << values.join(QLatin1Char('|'));
        }
        rows << QStringLiteral("--");
    }
    return rows;
}

// The rows of `state` that differ from `expected`, each with the row expected.
QStringList differingRows(const QStringList &state, const QStringList &expected)
{
    QStringList out;
    for (qsizetype i = 0; i < std::max(state.size(), expected.size()); ++i) {
        if (state.value(i) != expected.value(i))
            out << state.value(i) + QStringLiteral("  expected: ") + expected.value(i);
    }
    return out;
}

// The practice after posting the remittances one after the other, in the order given, in this process.
QStringList postedInTurn(Charges charges, const std::vector<int> &order)
{
    SharedPractice shared(2, charges);
    const int transactionsBefore = shared.transactions();
    const platform::SystemClock clock;
    for (int r : order) {
        Connection work;
        work.openFolder(shared.folders.at(r));
        posting::PostingSettings settings;
        settings.postingDate = QDate(2026, 5, 1);
        settings.dataVersion = 26;
        const posting::PostingResult result = posting::EraPosting(work, {}, shared.practice.db, clock).post(settings);
        EXPECT_TRUE(result.applied()) << result.summary().toStdString();
    }
    // The later check finds every charge paid: one payment and one write-off a charge, and the later
    // check's money kept whole, applied to nothing, in a deposit of its own.
    EXPECT_EQ(count(shared.practice.db, QStringLiteral(R"(SELECT COUNT(*) AS "v" FROM "MWDEP")")), 2);
    EXPECT_EQ(shared.transactions(), transactionsBefore + 2 * LinesPerRemittance);
    EXPECT_EQ(count(shared.practice.db, QStringLiteral(R"(SELECT COUNT(*) AS "v" FROM "MWDEP" WHERE "Unapplied Amount" = 0)")), 1);
    EXPECT_EQ(count(shared.practice.db,
                    QStringLiteral(R"(SELECT COUNT(*) AS "v" FROM "MWDEP" WHERE "Unapplied Amount" = "Payment Amount")")),
              1);
    return practiceState(shared.practice.db);
}

}  // namespace

// Two checks of one payer paying the same charges (a corrected check, and the same payment received as
// two checks), both reviewed while neither was posted, posted by two workstations at the same moment,
// the one refused posting again: the charges are paid once, the later check writes no transaction and
// keeps its money unapplied in a deposit of its own, and the practice is the one of posting them one after the other (in whichever order the two
// came). Repeated until the postings have met a few times: a workstation refused found the other's
// posting in progress.
TEST(ConcurrentPosting, TwoRemittancesPayingTheSameChargesAtOnceEndAsPostedOneAfterTheOther)
{
    constexpr int MaxRounds = 12;
    constexpr int OverlapsWanted = 3;
    for (const Charges charges : {Charges::SameCorrected, Charges::SameDuplicate}) {
        SCOPED_TRACE(int(charges));
        const QStringList firstThenSecond = postedInTurn(charges, {0, 1});
        const QStringList secondThenFirst = postedInTurn(charges, {1, 0});
        int rounds = 0, overlaps = 0, firstWon = 0;
        while (rounds < MaxRounds && overlaps < OverlapsWanted) {
            SCOPED_TRACE(rounds);
            ++rounds;
            SharedPractice shared(2, charges);
            overlaps += postAtOnceThenAgain(shared.practice.dataFolder, shared.folders);
            const QStringList state = practiceState(shared.practice.db);
            firstWon += state == firstThenSecond ? 1 : 0;
            // Told as the rows that differ from the nearer of the two.
            const QStringList a = differingRows(state, firstThenSecond), b = differingRows(state, secondThenFirst);
            EXPECT_TRUE(a.isEmpty() || b.isEmpty()) << (a.size() <= b.size() ? a : b).join(QLatin1Char('\n')).toStdString();
        }
        std::printf("charges %d: rounds %d, postings met %d, first check posted %d\n", int(charges), rounds, overlaps,
                    firstWon);
        EXPECT_GT(overlaps, 0) << "the two workstations never posted at the same time";
    }
}
