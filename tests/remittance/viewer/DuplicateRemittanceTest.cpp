// A payment received twice joins the 835 list marked as a duplicate of the first row of it, whatever
// the file it comes in; a payment that only shares the trace number is said to be none. The list's
// words follow the first row's posting; a list made by an earlier version is marked on opening.

#include "RemittanceFixture.h"

#include "platform/db/Query.h"
#include "remittance/viewer/DuplicateNotes.h"
#include "remittance/viewer/EobsStore.h"
#include "remittance/viewer/RemittanceFiler.h"

#include <gtest/gtest.h>

using fixture835::Set;

namespace {

// A fixed day of receipt, so that the notes can be compared word for word, as in "received
// 03/20/2024".
const QDate Today(2024, 3, 20);

// The first argument is the control number of the envelope. Another number gives a file of other
// content around the very same sets.
QByteArray file(const QString &isa13, const std::vector<Set> &sets) { return fixture835::interchange(isa13, sets); }

// Two calls that differ only in the control number describe the same payment. Each case overrides
// just the amount, payer or trace number it is about.
Set set(const QString &control, const QString &amount = QStringLiteral("100.00"), const QString &payer = QStringLiteral("PAYER1"),
        const QString &trace = QStringLiteral("CHK100"))
{
    return Set{control, payer, trace, amount};
}

struct Arrival {
    const char *name;
    QByteArray content;
};

struct ArrivalCase {
    const char *what;
    std::vector<Arrival> arrivals;
    // Every row of the list in ID order: the row it repeats and what the list says.
    std::vector<std::pair<int, QString>> rows;
};

const QString FirstNotPosted = QStringLiteral("Duplicate of EOB 1 (received 03/20/2024, not posted)");

// Take the case of a set inside a file with a new one. ERA.835 gives EOB 1. MORE.835 gives EOB 2
// for 55.00 under CHK200, and EOB 3, which pays what EOB 1 paid. So row 3 points to 1, row 1 says
// it was received again as EOB 3, and row 2 has no note. The set control numbers 0001 and 0002
// differ there, so they do not decide whether a payment is a repeat. A 0 in the first place means
// the row repeats nothing, even where a note mentions a shared check number.
std::vector<ArrivalCase> arrivalCases()
{
    const QByteArray first = file(QStringLiteral("1"), {set(QStringLiteral("0001"))});
    return {
        {"the same set in a file of the same name, another envelope",
         {{"ERA.835", first}, {"ERA.835", file(QStringLiteral("2"), {set(QStringLiteral("0001"))})}},
         {{0, QStringLiteral("Received again as EOB 2")}, {1, FirstNotPosted}}},
        {"the same file again under its own name: not listed twice",
         {{"ERA.835", first}, {"ERA.835", first}},
         {{0, QString()}}},
        {"the same file under another name",
         {{"ERA.835", first}, {"OTHER.835", first}},
         {{0, QStringLiteral("Received again as EOB 2")}, {1, FirstNotPosted}}},
        {"the same set inside a file with a new one",
         {{"ERA.835", first},
          {"MORE.835", file(QStringLiteral("3"), {set(QStringLiteral("0001"), QStringLiteral("55.00"), QStringLiteral("PAYER1"),
                                                      QStringLiteral("CHK200")),
                                                  set(QStringLiteral("0002"))})}},
         {{0, QStringLiteral("Received again as EOB 3")}, {0, QString()}, {1, FirstNotPosted}}},
        {"two sets of one file paying the same",
         {{"ERA.835", file(QStringLiteral("1"), {set(QStringLiteral("0001")), set(QStringLiteral("0002"))})}},
         {{0, QStringLiteral("Received again as EOB 2")}, {1, FirstNotPosted}}},
        {"the same trace number for another amount",
         {{"ERA.835", first}, {"LESS.835", file(QStringLiteral("4"), {set(QStringLiteral("0001"), QStringLiteral("80.00"))})}},
         {{0, QStringLiteral("Same check number as EOB 2, different amount — not a duplicate")},
          {0, QStringLiteral("Same check number as EOB 1, different amount — not a duplicate")}}},
        {"the same trace number from another payer",
         {{"ERA.835", first},
          {"PAYER2.835", file(QStringLiteral("5"), {set(QStringLiteral("0001"), QStringLiteral("100.00"), QStringLiteral("PAYER2"))})}},
         {{0, QStringLiteral("Same check number as EOB 2, different payer — not a duplicate")},
          {0, QStringLiteral("Same check number as EOB 1, different payer — not a duplicate")}}},
    };
}

TEST(DuplicateRemittance, ARepeatedPaymentIsListedMarkedWhateverFileItComesIn)
{
    for (const ArrivalCase &c : arrivalCases()) {
        SCOPED_TRACE(c.what);
        // Fresh folders for each case, so the IDs start at 1 again and the expected rows can name
        // them by position.
        RemittanceFolders f;
        for (const Arrival &a : c.arrivals)
            RemittanceFiler(f.eobs, f.remittanceFolder()).AddFile(f.arrive(QString::fromLatin1(a.name), a.content), Today);
        std::vector<EobRow> rows = EobsStore(f.eobs).all();
        // Sorted here so that the comparison by position does not depend on the order in which
        // all() returns the rows.
        std::sort(rows.begin(), rows.end(), [](const EobRow &a, const EobRow &b) { return a.id < b.id; });
        // The notes are worked out from the whole list at once, since the words of one row depend
        // on the state of another.
        const QHash<int, QString> notes = duplicateNotes(rows);
        // Must stop the test on a mismatch, because the loop below uses the same index for both
        // vectors.
        ASSERT_EQ(rows.size(), c.rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].id, int(i) + 1);
            EXPECT_EQ(rows[i].receivedOn, Today);
            EXPECT_EQ(rows[i].duplicateOf, c.rows[i].first) << "row " << rows[i].id;
            // A row without a note is absent from the hash, and value() then gives an empty
            // string, which equals the QString() of the cases.
            EXPECT_EQ(notes.value(rows[i].id), c.rows[i].second);
        }
    }
}

// Without a payment date (BPR16) a set is dated the day it arrives, so the day tells nothing: the same
// set arriving days later is a repeat, and a set of other content paying the same is none.
TEST(DuplicateRemittance, ASetWithoutPaymentDateIsKnownByItsContentNotItsArrivalDay)
{
    Set undated = set(QStringLiteral("0001"));
    undated.paymentDate.clear();
    // Same payer, trace number and amount as the undated set. Only the claim status differs, so
    // nothing but the content can tell the two apart.
    Set otherClaims = undated;
    otherClaims.claimStatuses = {QStringLiteral("4")};
    RemittanceFolders f;
    // Each file has its own envelope number and name, so the repeat has to be recognised from the
    // set and not from an identical file.
    const std::pair<const char *, QByteArray> arrivals[] = {{"ERA.835", file(QStringLiteral("1"), {undated})},
                                                            {"AGAIN.835", file(QStringLiteral("2"), {undated})},
                                                            {"OTHER.835", file(QStringLiteral("3"), {otherClaims})}};
    // The files arrive on 20, 23 and 26 March. If the arrival day were compared as a payment date,
    // the second would not be seen as a repeat of the first.
    int day = 0;
    for (const auto &[name, content] : arrivals)
        RemittanceFiler(f.eobs, f.remittanceFolder()).AddFile(f.arrive(QString::fromLatin1(name), content), Today.addDays(3 * day++));
    std::vector<EobRow> rows = EobsStore(f.eobs).all();
    std::sort(rows.begin(), rows.end(), [](const EobRow &a, const EobRow &b) { return a.id < b.id; });
    ASSERT_EQ(rows.size(), 3u);
    // Records that the set carried no date of its own, whatever date the row was given on arrival.
    EXPECT_FALSE(rows[0].paymentDateRead);
    EXPECT_EQ(rows[1].duplicateOf, 1);
    EXPECT_EQ(rows[2].duplicateOf, 0);
}

TEST(DuplicateRemittance, TheListSaysWhetherTheOtherRowIsPosted)
{
    // The rows are made by hand, without a database, because duplicateNotes() needs nothing but
    // the rows. The second row is a copy of the first, so both pay the same and only the ID, the
    // link and the day of receipt are changed.
    EobRow first;
    first.id = 12;
    first.checkEftNumber = QStringLiteral("CHK1");
    first.paymentAmount = platform::Money::fromCents(10000);
    first.paymentDate = QDate(2026, 11, 30);
    first.receivedOn = QDate(2026, 12, 1);
    EobRow again = first;
    again.id = 15;
    again.duplicateOf = 12;
    again.receivedOn = QDate(2026, 12, 4);

    struct Case {
        const char *what;
        std::function<void(EobRow &, EobRow &)> state;
        QString firstNote, againNote;
    };
    // A posting date is printed with the word "posted", while the applied mark alone gives
    // "posted" without a date. An undone posting is reported with the day it was undone, even
    // though postedOn is still set. When the repeat is posted instead, the first row's note says
    // so and the repeat's own note still calls the first one not posted.
    const Case cases[] = {
        {"the first posted", [](EobRow &a, EobRow &) { a.postedOn = QDate(2026, 12, 3); },
         QStringLiteral("Received again as EOB 15"), QStringLiteral("Duplicate of EOB 12 (received 12/01/2026, posted 12/03/2026)")},
        {"the first marked applied by an earlier version", [](EobRow &a, EobRow &) { a.applied = true; },
         QStringLiteral("Received again as EOB 15"), QStringLiteral("Duplicate of EOB 12 (received 12/01/2026, posted)")},
        {"the first posted and undone", [](EobRow &a, EobRow &) { a.postedOn = QDate(2026, 12, 3), a.undoneOn = QDate(2026, 12, 5); },
         QStringLiteral("Received again as EOB 15"),
         QStringLiteral("Duplicate of EOB 12 (received 12/01/2026, posting undone 12/05/2026)")},
        {"the repeat posted instead", [](EobRow &, EobRow &b) { b.postedOn = QDate(2026, 12, 6); },
         QStringLiteral("Received again as EOB 15 (posted 12/06/2026)"),
         QStringLiteral("Duplicate of EOB 12 (received 12/01/2026, not posted)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes fresh copies, so one case's posting does not carry over into the next.
        EobRow a = first, b = again;
        c.state(a, b);
        const QHash<int, QString> notes = duplicateNotes({a, b});
        EXPECT_EQ(notes.value(12), c.firstNote);
        EXPECT_EQ(notes.value(15), c.againNote);
    }
    // The first row deleted from the list.
    EXPECT_EQ(duplicateNotes({again}).value(15), QStringLiteral("Duplicate of EOB 12 (no longer in the list)"));
}

TEST(DuplicateRemittance, AListMadeByAnEarlierVersionIsMarkedOnOpening)
{
    RemittanceFolders f;
    // The list as the first layout made it: no versions kept, no Archived column, rows as they came.
    f.eobs.execute(QStringLiteral(
        R"(CREATE TABLE "EOBS" ("Applied" BOOLEAN, "Printed" BOOLEAN, "Recorded" BOOLEAN, "PaymentDate" DATE, )"
        R"("PaymentAmount" NUMERIC(19,4), "MedisoftInsuranceCode" VARCHAR(10), "PayerName" VARCHAR(60), )"
        R"("PayeeName" VARCHAR(60), "Check_EFT_Number" VARCHAR(30), "PayerID" VARCHAR(80), "PayerSecondID" VARCHAR(80), )"
        R"("PayeeID" VARCHAR(80), "PayeeSecondID" VARCHAR(80), "PaymentMethod" VARCHAR(3), "Credit_Debit" VARCHAR(1), )"
        R"("InterchangeControl" VARCHAR(9), "TransactionSetControl" VARCHAR(9), "FileName" VARCHAR(200), )"
        R"("DepositID" INTEGER, "ID" INTEGER NOT NULL, "BPR10" VARCHAR(10), "BPR11" VARCHAR(9), "TRN03" VARCHAR(10), )"
        R"("TRN04" VARCHAR(30), CONSTRAINT "EOBS:ID" PRIMARY KEY ("ID")))"));
    // Rows 3 and 5 pay the same and row 7 pays less. The IDs have gaps, so a link stored as a
    // position in the list instead of an ID would be noticed.
    const std::tuple<int, const char *, const char *, bool> listed[] = {
        {3, "A.835", "100.00", true}, {5, "B.835", "100.00", false}, {7, "C.835", "80.00", false}};
    // Trace number, payer and payment date are the same in all three rows, which leaves the amount
    // as the only thing that separates row 7 from the others.
    for (const auto &[id, name, amount, applied] : listed)
        platform::db::Query(f.eobs, QStringLiteral(
                                        R"(INSERT INTO "EOBS" ("ID", "FileName", "InterchangeControl", "TransactionSetControl", )"
                                        R"("Check_EFT_Number", "PayerID", "TRN03", "PaymentAmount", "PaymentDate", "Applied") )"
                                        R"(VALUES (:id, :fil, '1', '0001', 'CHK1', 'PAYER1', '1512345678', :amt, :dat, :app))"))
            .bind(QStringLiteral(":id"), id)
            .bind(QStringLiteral(":fil"), QString::fromLatin1(name))
            .bind(QStringLiteral(":amt"), *platform::Money::parse(QString::fromLatin1(amount)))
            .bind(QStringLiteral(":dat"), QDate(2024, 3, 8))
            .bind(QStringLiteral(":app"), applied)
            .exec();

    EobsStore eobs(f.eobs);
    // Called on a table that already exists: it has to add what the old layout lacks and mark the
    // repeats among the rows already there.
    eobs.createMissing();
    const std::vector<EobRow> rows = eobs.all();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(eobs.find(5)->duplicateOf, 3);
    EXPECT_EQ(eobs.find(7)->duplicateOf, 0);
    // The old list knew only the Applied mark, so that alone has to count as posted.
    EXPECT_TRUE(eobs.find(3)->isPosted());
    // The old layout kept no day of receipt and none is invented. That is why the note below says
    // just "(posted)", with neither a received date nor a posting date.
    EXPECT_FALSE(eobs.find(3)->receivedOn.isValid());
    EXPECT_EQ(duplicateNotes(rows).value(5), QStringLiteral("Duplicate of EOB 3 (posted)"));

    // Arrivals after the upgrade are marked against the rows listed before it.
    const auto out = RemittanceFiler(f.eobs, f.remittanceFolder())
                         .AddFile(f.arrive(QStringLiteral("D.835"), file(QStringLiteral("9"), {set(QStringLiteral("0001"), QStringLiteral("100.00"),
                                                                                                  QStringLiteral("PAYER1"), QStringLiteral("CHK1"))})),
                                  Today);
    ASSERT_EQ(out.ids.size(), 1u);
    // The new row takes the number after the highest one in the list, 7, not one of the gaps at 4
    // or 6.
    EXPECT_EQ(out.ids[0], 8);
    // Rows 3 and 5 both pay the same as this one. The link goes to the first of them, not to the
    // latest repeat.
    EXPECT_EQ(eobs.find(8)->duplicateOf, 3);
}

}  // namespace
