// Small 835s written by hand, read, reviewed and posted into the posting fixture's practice, then
// undone: what the posting says it left undone, and sums read back from the practice that must agree
// to the cent (what each charge still owes, the patients' balances against the transactions written,
// the deposit's unapplied amount against its applications), and the practice as it was after the undo.

#include "PostingFixture.h"

#include "platform/Money.h"
#include "platform/db/Query.h"
#include "remittance/era/Era835Import.h"
#include "remittance/era/EraRuleTables.h"
#include "remittance/posting/EraPostingUndo.h"
#include "remittance/posting/PostingWorkStore.h"
#include "remittance/review/EraReview.h"
#include "tests/support/GoldenRows.h"
#include "tests/support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <map>

using platform::Money;
using platform::db::Query;

namespace {

Money money(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

// An interchange of one 4010A1 835 transaction set: the check (BPR02, TRN02) and the body's segments
// (claims, lines and provider-level adjustments), one a line.
QByteArray interchange(const char *amount, const char *check, const QStringList &body)
{
    QStringList s{QStringLiteral("ST*835*0001~"),
                  QStringLiteral("BPR*I*%1*C*ACH*CCP*01*011000015*DA*123456789*1512345678**01*031000053*DA*987654321*20260430~")
                      .arg(QLatin1String(amount)),
                  QStringLiteral("TRN*1*%1*1512345678~").arg(QLatin1String(check)),
                  QStringLiteral("N1*PR*ACME HEALTH~"),
                  QStringLiteral("N1*PE*VALLEY PRACTICE*XX*1234567893~"),
                  QStringLiteral("LX*1~")};
    s << body;
    s << QStringLiteral("SE*%1*0001~").arg(s.size() + 1);
    s.prepend(QStringLiteral("GS*HP*PAYER*SUBMIT1*20260430*1407*1*X*004010X091A1~"));
    s.prepend(QStringLiteral("ISA*00*          *00*          *ZZ*PAYER          *ZZ*SUBMIT1        *260430*1407*U*00401*000000001*0*P*:~"));
    s << QStringLiteral("GE*1*1~") << QStringLiteral("IEA*1*000000001~");
    return s.join(QLatin1Char('\n')).toLatin1() + '\n';
}

// A claim (CLP) of the fixture's patients and its service lines: each "charge entry|paid|CAS…" with
// CAS as "group:reason:amount"; every charge of the fixture is 100.00 of 99213 on 2026-02-03. The
// carrier's rules post CO-45 as a write-off and PR-1 as a deductible; PR-2 and PR-3 are not posted.
QStringList claim(const char *patientControl, const char *status, const char *paid, const QStringList &lines)
{
    QStringList s{QStringLiteral("CLP*%1*%2*%3*%4**12*ICN1~")
                      .arg(QLatin1String(patientControl), QLatin1String(status))
                      .arg(lines.size() * 100 * (QLatin1String(status) == QLatin1String("22") ? -1 : 1))
                      .arg(QLatin1String(paid)),
                  QStringLiteral("NM1*QC*1*DOE*JANE****MI*W123~")};
    for (const QString &line : lines) {
        const QStringList parts = line.split(QLatin1Char('|'));
        const bool reversal = QLatin1String(status) == QLatin1String("22");
        s << QStringLiteral("SVC*HC:99213*%1*%2**1~").arg(reversal ? QStringLiteral("-100") : QStringLiteral("100"), parts.at(1))
          << QStringLiteral("DTM*472*20260203~");
        for (const QString &cas : parts.mid(2)) {
            const QStringList c = cas.split(QLatin1Char(':'));
            s << QStringLiteral("CAS*%1*%2*%3~").arg(c.at(0), c.at(1), c.at(2));
        }
        s << QStringLiteral("REF*6R*%1~").arg(parts.at(0));
    }
    return s;
}

// The same claim with claim-level adjustments (CAS of the claim, "group:reason:amount" each), as a
// claim paid at claim level only (by DRG or per diem) carries them.
QStringList claimAdjusted(const char *patientControl, const char *paid, const QStringList &lines, const QStringList &cas)
{
    QStringList s = claim(patientControl, "1", paid, lines);
    for (const QString &adjustment : cas) {
        const QStringList c = adjustment.split(QLatin1Char(':'));
        s.insert(2, QStringLiteral("CAS*%1*%2*%3~").arg(c.at(0), c.at(1), c.at(2)));
    }
    return s;
}

// The sums the tests compare, read from the practice.
struct Sums {
    Money transactions;   // the amounts of the payments and adjustments
    Money balances;       // the patients' balances
};

class Remittances {
public:
    Remittances()
    {
        own.openFolder(f.dir.path() + QStringLiteral("own/"));
        EraRuleTables(own).createMissing();
        Query(own, QStringLiteral(R"(INSERT INTO "APADJS" ("InsuranceCode", "GroupCode", "ReasonCode", "AdjustmentCode", "Apply", )"
                                  R"("ApplySecondary", "ApplyTertiary", "ApplyZeroPayment", "ApplyReversal", "StatementNote") )"
                                  R"(VALUES ('ACME', 'CO', '45', 'WO', :yes, :no, :no, :no, :yes, ''))"))
            .bind(QStringLiteral(":yes"), true).bind(QStringLiteral(":no"), false).exec();
        // The carrier's payer ID on the practice's claims gives a reversal its payer sequence.
        f.practiceDb.execute(QStringLiteral(R"(UPDATE "MWINS" SET "EMC Payor Number" = '11111' WHERE "Code" = 'ACME')"));
        f.practiceDb.execute(QStringLiteral(R"(UPDATE "MWCLA" SET "Insurance Carrier 1" = 'ACME')"));
        product.openFolder(f.dir.path() + QStringLiteral("product/"));
        product.execute(QStringLiteral(R"(CREATE TABLE "ERAadjReasons" ("Code" VARCHAR(5), "DESCRIPTION" TEXT))"));
        product.execute(QStringLiteral(R"(CREATE TABLE "ERAMOAREMARKS" ("Code" VARCHAR(5), "DESCRIPTION" TEXT))"));
    }

    // Reads the 835 into a work folder of its own and reviews it with the carrier's options.
    platform::db::Connection &read(const QByteArray &text, const EraInsuranceOptions &options)
    {
        auto &work = works_.emplace_back(std::make_unique<platform::db::Connection>());
        work->openFolder(f.dir.path() + QStringLiteral("835/%1/").arg(works_.size() + 1));
        Era835Import({*work, own, product, f.practiceDb}).run(text, {QStringLiteral("0001"), {}}, QStringLiteral("ACME"));
        EraReviewOptions review;
        review.dataVersion = 26;
        EraReview r({*work, own, f.practiceDb}, review, [options](const QString &) { return options; });
        EXPECT_EQ(r.useCarrier(QStringLiteral("ACME")), QString());
        const EraReview::Outcome outcome = r.showAdjustments(true, {});
        EXPECT_TRUE(outcome.reviewed) << outcome.message.toStdString();
        return *work;
    }

    posting::PostingResult post(platform::db::Connection &work)
    {
        return posting::EraPosting(work, {}, f.practiceDb, f.clock, f.linesPerBatch).post(f.settings);
    }

    Money value(const QString &sql) { return Money::fromVariant(f.practiceValue(sql)); }

    Sums sums()
    {
        return {value(QStringLiteral(R"(SELECT SUM("Amount") FROM "MWTRN" WHERE "Transaction Type" > 'H')")),
                value(QStringLiteral(R"(SELECT SUM("Patient Reference Balance") FROM "MWPAT")"))};
    }

    // What a charge still owes: its amount and every application to it.
    Money owed(int charge)
    {
        return value(QStringLiteral(R"(SELECT "Amount" FROM "MWTRN" WHERE "Entry Number" = %1)").arg(charge))
            + value(QStringLiteral(R"(SELECT SUM("Payment Amount") FROM "MWPAX" WHERE "Charge Reference" = %1)").arg(charge));
    }

    // The deposit's payment less what its payments applied, which is what it should hold unapplied.
    Money depositLeft(int deposit)
    {
        return value(QStringLiteral(R"(SELECT "Payment Amount" FROM "MWDEP" WHERE "Entry Number" = %1)").arg(deposit))
            + value(QStringLiteral(R"(SELECT SUM("Amount") FROM "MWTRN" WHERE "Deposit ID" = %1 AND "Transaction Type" IN ('I', 'V'))")
                        .arg(deposit));
    }

    PostingFixture f;
    platform::db::Connection own, product;

private:
    std::vector<std::unique_ptr<platform::db::Connection>> works_;
};

struct Case {
    const char *name;
    QByteArray earlier;   // posted before the case's own 835, and left posted
    QByteArray text;
    EraInsuranceOptions options;
    const char *whenCredit;
    int linesPosted;
    bool applied;
    std::vector<const char *> told;            // each found in one line of what the posting says it left undone
    std::map<int, const char *> owed;          // charge: what it still owes after the posting
    const char *unapplied;                     // left in the remittance's deposit
};

std::string joined(const QStringList &lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

TEST(RemittanceTotals, PartsAddUpToTheCentAndWhatIsLeftUndoneIsNamed)
{
    const EraInsuranceOptions reversalsOff{.paymentTakebackCode = QStringLiteral("TB")};
    const EraInsuranceOptions reversalsOn{.applyReversals = true, .paymentTakebackCode = QStringLiteral("TB")};
    const Case cases[] = {
        // Three decimals: each line's payment and write-off are rounded together to the line's 80.00,
        // and the payments to the check's 111.43 less the provider-level adjustments (not posted).
        {"HW1 amounts beyond the cent and provider-level adjustments", {},
         interchange("74.60", "CHK1",
                     claim("AAA000010", "1", "111.43", {"101|51.305|CO:45:28.695|PR:3:20", "102|60.125|CO:45:19.875|PR:2:20"})
                         << QStringLiteral("PLB*1234567893*20261231*WO:OVERPAID7*40*L6:INT1*-3.17~")),
         reversalsOff, "Do Not Apply", 2, true,
         {"Provider-level adjustment WO OVERPAID7 of 40.00 not posted", "Provider-level adjustment L6 INT1 of -3.17 not posted",
          "Of check CHK1 (74.60), -36.83 is applied to nothing"},
         {{101, "20"}, {102, "20"}}, "-36.83"},
        // Paid less than billed; a write-off that would leave the charge in credit is held back.
        {"HW2 underpaid lines", {},
         interchange("115.00", "CHK2",
                     claim("AAA000014", "1", "90", {"141|90|CO:45:20"}) + claim("BBB000016", "1", "25", {"161|25|CO:45:15|PR:1:60"})),
         reversalsOff, "Do Not Apply", 2, true,
         {"AAA000014 line 1: adjustment CO-45 of 20.00 not posted: it would leave the charge in credit"},
         {{141, "10"}, {161, "0"}}, "0"},
        // A second check for charges its first check paid: nothing to post, the money kept unapplied.
        {"HW3 a second check for the same charges",
         interchange("80.00", "CHK1", claim("BBB000011", "1", "80", {"111|80|CO:45:20"})),
         interchange("80.00", "CHK9", claim("BBB000011", "1", "80", {"111|80|CO:45:20"})),
         reversalsOff, "Do Not Apply", 0, true,
         {"BBB000011 line 1: payment of 80.00 not posted: its charge was already paid (check CHK1)",
          "Of check CHK9 (80.00), 80.00 is applied to nothing"},
         {{111, "0"}}, "80"},
        // A reversal and its correction with Apply Reversals off: neither is posted, and it is said.
        {"HW4 reversal and correction, Apply Reversals off", {},
         interchange("10.00", "CHK4",
                     claim("DDD000013", "22", "-50", {"131|-50|PR:1:-50"}) + claim("DDD000013", "1", "60", {"131|60|PR:1:40"})),
         reversalsOff, "Do Not Apply", 0, false,
         {"DDD000013 line 1: reversal of -50.00 not posted: Apply Reversals is off",
          "DDD000013 line 1: payment of 60.00 not posted: it corrects a payment whose reversal was not posted"},
         {{131, "50"}}, "10"},
        // The same with Apply Reversals on: both post.
        {"HW5 reversal and correction, Apply Reversals on", {},
         interchange("10.00", "CHK5",
                     claim("DDD000013", "22", "-50", {"131|-50|PR:1:-50"}) + claim("DDD000013", "1", "60", {"131|60|PR:1:40"})),
         reversalsOn, "Do Not Apply", 2, true, {}, {{131, "50"}}, "0"},
        // A claim paid at claim level only, balanced by claim-level adjustments: no line carries its
        // money, which stays in the deposit and is named with the claim for the clerk to enter.
        {"HW6 a claim without service lines", {},
         interchange("86.80", "CHK6", claimAdjusted("AAA000010", "86.80", {}, {"CO:45:13.20"})),
         reversalsOff, "Do Not Apply", 0, true,
         {"AAA000010 (chart AAA00001, claim not found: it has no line to find it by): 86.80 of the claim's payment of 86.80 is carried by no service line"},
         {{101, "100"}, {102, "100"}}, "86.80"},
        // The same without any adjustment, beside a claim paid by its line.
        {"HW7 a claim without lines or adjustments beside one with", {},
         interchange("105.00", "CHK7", claim("BBB000011", "1", "80", {"111|80|CO:45:20"}) + claim("AAA000014", "1", "25", {})),
         reversalsOff, "Do Not Apply", 1, true,
         {"AAA000014 (chart AAA00001, claim not found: it has no line to find it by): 25.00 of the claim's payment of 25.00 is carried by no service line"},
         {{111, "0"}, {141, "100"}}, "25"},
        // A claim paying more than its lines add up to: the lines post, the rest is named.
        {"HW8 a claim paying more than its lines", {},
         interchange("88.52", "CHK8", claimAdjusted("BBB000011", "88.52", {"111|80|CO:45:20"}, {"OA:23:-8.52"})),
         reversalsOff, "Do Not Apply", 1, true,
         {"BBB000011 (chart BBB00001, claim 11): 8.52 of the claim's payment of 88.52 is carried by no service line"},
         {{111, "0"}}, "8.52"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Remittances r;
        r.f.settings.options.applyReversals = c.options.applyReversals;
        r.f.settings.options.whenAdjustmentCausesCredit = QString::fromLatin1(c.whenCredit);
        if (!c.earlier.isEmpty()) {
            ASSERT_TRUE(r.post(r.read(c.earlier, c.options)).applied());
        }
        const QByteArray before = r.f.dumpPractice();
        const Sums was = r.sums();
        platform::db::Connection &work = r.read(c.text, c.options);

        const posting::PostingResult result = r.post(work);
        EXPECT_EQ(result.linesPosted, c.linesPosted) << joined(result.messages + result.notPosted);
        EXPECT_EQ(result.applied(), c.applied) << result.summary().toStdString();
        for (const char *told : c.told) {
            EXPECT_TRUE(std::any_of(result.notPosted.begin(), result.notPosted.end(),
                                    [&](const QString &line) { return line.contains(QLatin1String(told)); }))
                << told << "\n" << joined(result.notPosted);
        }
        // Provider-level adjustments are left for the clerk to enter, and the summary counts them.
        const auto byHand = std::count_if(c.told.begin(), c.told.end(), [](const char *told) {
            return QLatin1String(told).startsWith(QLatin1String("Provider-level adjustment"));
        });
        EXPECT_EQ(result.adjustmentsToEnterByHand, int(byHand));
        EXPECT_EQ(result.summary().contains(QLatin1String("of the check are not posted: enter them by hand")), byHand > 0)
            << result.summary().toStdString();
        // So is a claim's money that no service line carries: the remittance is complete, and says so.
        const auto claimsByHand = std::count_if(c.told.begin(), c.told.end(), [](const char *told) {
            return QLatin1String(told).contains(QLatin1String("carried by no service line"));
        });
        EXPECT_EQ(result.claimsToEnterByHand, int(claimsByHand));
        EXPECT_EQ(result.leavesMoneyToEnter(), byHand + claimsByHand > 0);
        EXPECT_EQ(result.summary().contains(QLatin1String("claim(s) carry money no service line carries")), claimsByHand > 0)
            << result.summary().toStdString();
        for (const auto &[charge, owed] : c.owed)
            EXPECT_EQ(r.owed(charge).format(2), money(owed).format(2)) << "charge " << charge;
        // The patients' balances moved by what the transactions written add up to; the deposit holds
        // unapplied its payment less what its payments applied.
        const Sums now = r.sums();
        EXPECT_EQ((now.balances - was.balances).format(2), (now.transactions - was.transactions).format(2));
        const int deposit = posting::PostingWorkStore(work).header().depositId;
        ASSERT_GT(deposit, 0);
        EXPECT_EQ(r.value(QStringLiteral(R"(SELECT "Unapplied Amount" FROM "MWDEP" WHERE "Entry Number" = %1)").arg(deposit)).format(2),
                  money(c.unapplied).format(2));
        EXPECT_EQ(r.depositLeft(deposit).format(2), money(c.unapplied).format(2));

        const posting::UndoResult undo = posting::EraPostingUndo(work, {}, r.f.practiceDb).undo();
        EXPECT_EQ(undo.unitsKept, 0) << joined(undo.messages);
        EXPECT_EQ(testsupport::FirstRowDifference(r.f.dumpPractice(), before), "");
    }
}

// Three checks of one payer paying the same charges, each its own way (the second paying one charge
// what the first did, with a write-off the first's payment leaves no room for). Posted one after the
// other, the first undone (it names the other two to post again) and those two reviewed and posted
// again: the practice holds what posting those two alone leaves, charge by charge and patient by
// patient, whatever the carrier does with an adjustment that would leave a charge in credit.
TEST(RemittanceTotals, AnUndoAndThePostingsItAsksForEndAsTheOthersPostedAlone)
{
    const EraInsuranceOptions options{.paymentTakebackCode = QStringLiteral("TB")};
    const QByteArray checks[] = {
        interchange("275.00", "CHK31", claim("AAA000014", "1", "90", {"141|90|CO:45:10"})
                                           + claim("BBB000016", "1", "185", {"161|100", "162|85|PR:1:15"})),
        interchange("245.00", "CHK32", claim("AAA000014", "1", "90", {"141|90|CO:45:8"})
                                           + claim("BBB000016", "1", "155", {"161|80|CO:45:20", "162|75|PR:2:25"})),
        interchange("185.00", "CHK33", claim("AAA000014", "1", "60", {"141|60|CO:45:20|PR:2:20"})
                                           + claim("BBB000016", "1", "125", {"161|65|CO:45:35", "162|60|CO:45:40"})),
    };
    // Each charge's applications by kind, and the patients' balances.
    const auto state = [](Remittances &r) {
        QStringList out;
        Query q(r.f.practiceDb, QStringLiteral(R"(SELECT x."Charge Reference", p."Transaction Type", p."Amount", x."Payment Amount" )"
                                               R"(FROM "MWPAX" x JOIN "MWTRN" p ON p."Entry Number" = x."Payment Reference" )"
                                               R"(ORDER BY x."Charge Reference", p."Transaction Type", p."Amount")"));
        q.exec();
        while (q.next())
            out << QStringLiteral("charge %1 %2 %3 applied %4").arg(q.integer(QStringLiteral("Charge Reference")))
                       .arg(q.text(QStringLiteral("Transaction Type")), q.money(QStringLiteral("Amount")).format(2),
                            q.money(QStringLiteral("Payment Amount")).format(2));
        Query p(r.f.practiceDb, QStringLiteral(R"(SELECT "Chart Number", "Patient Reference Balance" FROM "MWPAT" ORDER BY "Chart Number")"));
        p.exec();
        while (p.next())
            out << QStringLiteral("patient %1 %2").arg(p.text(QStringLiteral("Chart Number")), p.money(QStringLiteral("Patient Reference Balance")).format(2));
        return out.join(QLatin1Char('\n')).toStdString();
    };
    for (const char *whenCredit : {"Do Not Apply", "Partially Apply", "Apply"}) {
    SCOPED_TRACE(whenCredit);
    std::string alone;
    {
        Remittances r;
        r.f.settings.options.whenAdjustmentCausesCredit = QString::fromLatin1(whenCredit);
        for (int i : {1, 2})
            r.post(r.read(checks[i], options));
        alone = state(r);
    }
    Remittances r;
    r.f.settings.options.whenAdjustmentCausesCredit = QString::fromLatin1(whenCredit);
    std::vector<platform::db::Connection *> works;
    for (const QByteArray &check : checks) {
        works.push_back(&r.read(check, options));
        r.post(*works.back());
    }
    const posting::UndoResult undo = posting::EraPostingUndo(*works[0], {}, r.f.practiceDb).undo();
    ASSERT_EQ(undo.unitsKept, 0);
    for (int i : {1, 2}) {
        EraReviewOptions review;
        review.dataVersion = 26;
        EraReview again({*works[std::size_t(i)], r.own, r.f.practiceDb}, review, [&options](const QString &) { return options; });
        ASSERT_EQ(again.useCarrier(QStringLiteral("ACME")), QString());
        ASSERT_TRUE(again.showAdjustments(true, {}).reviewed);
        const posting::PostingResult posted = r.post(*works[std::size_t(i)]);
        EXPECT_TRUE(posted.stopMessage.isEmpty()) << posted.stopMessage.toStdString();
    }
    EXPECT_EQ(state(r), alone);
    }
}

}  // namespace
