/*
 * Runs one remittance from work tables to an outgoing claim. A fixture supplies a practice with
 * one charge and a secondary claim, and a separate work database gets hand-written remittance
 * rows. Record835 then reads the work side and records into the practice, so it has to run before
 * the claim is written. The checks look for the remittance's values in the claim's segments.
 */
#include "tests/claims/loops/ClaimLoopFixture.h"

#include "platform/db/Query.h"
#include "remittance/era/EraWorkSchema.h"
#include "remittance/eob/Record835.h"
#include "tests/remittance/WorkRowNumber.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The map is taken by value so that numberWorkRow can work on this copy before the column list is
// built from it.
void insert(platform::db::Connection &db, const QString &table, QVariantMap values)
{
    numberWorkRow(db, table, values);
    QStringList columns, params;
    // QVariantMap iterates in key order, so keys().at(i) here and values().at(i) in the binding
    // loop below name the same entry, and :p0 goes with the first column in both.
    for (int i = 0; i < values.size(); ++i) {
        columns << platform::db::quoteIdentifier(values.keys().at(i));
        params << QStringLiteral(":p%1").arg(i);
    }
    platform::db::Query q(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(platform::db::quoteIdentifier(table), columns.join(QStringLiteral(", ")),
                                       params.join(QStringLiteral(", "))));
    for (int i = 0; i < values.size(); ++i)
        q.bind(QStringLiteral(":p%1").arg(i), values.values().at(i));
    q.exec();
}

}  // namespace

// A secondary claim built after its primary remittance was recorded carries the recorded results: the
// payer's amount, the adjudication date, the remark and the line's adjustments, and its line balances.
TEST(SecondaryClaimAfterRecording, CarriesTheRecordedResults)
{
    ClaimLoopFixture f;
    f.addCharge(1);
    f.makeSecondary();
    // Clearing these tables and the charge's allowed amount before recording means that a result
    // found in the claim cannot be left over from the fixture.
    f.db.execute(QStringLiteral(R"(DELETE FROM "MWERC")"));
    f.db.execute(QStringLiteral(R"(DELETE FROM "MWERT")"));
    f.db.execute(QStringLiteral(R"(UPDATE "MWTRN" SET "Allowed Amount" = NULL WHERE "Entry Number" = 1)"));

    platform::db::Connection work;
    const QString folder = f.dir.path() + QStringLiteral("ERA/");
    QDir().mkpath(folder);
    work.openFolder(folder);
    {
        platform::db::Transaction t(work);
        eraworkschema::create(work);
        t.commit();
    }
    insert(work, QStringLiteral("ERA1000"), {{"PaymentDate", QDate(2011, 10, 21)}, {"InsuranceCode", "INS02"}});
    // ID2100 = 1 ties the claim, remark, line and adjustment rows together. The amounts agree: 60
    // paid plus 20 owed by the patient is the 80 allowed on the line.
    insert(work, QStringLiteral("ERA2100"), {{"ID2100", 1}, {"PatientControl", "PAT1"}, {"ClaimStatus", "1"}, {"ClmSeq", 1},
                                             {"Status", "Can be posted"}, {"TotalPaymentAmount", "60"}, {"PatientResponsibility", "20"},
                                             {"Medisoft_ClaimNumber", 1}, {"Medisoft_ChartNumber", "PAT1"}});
    insert(work, QStringLiteral("MOA"), {{"ID2100", 1}, {"RemarkCode1", "MA01"}});
    insert(work, QStringLiteral("ERA2110"), {{"ID2100", 1}, {"ID2110", 1}, {"Status", "Can be posted"}, {"AllowedAmount", "80"},
                                             {"Charge_EntryNumber", 1}});
    insert(work, QStringLiteral("CAS2110"), {{"ID2100", 1}, {"ID2110", 1}, {"GroupCode", "CO"}, {"ReasonCode", "45"},
                                             {"AdjustmentAmount", "20"}});
    // The quantity is the trailing 1 in CAS*PR*2*20*1; the CO row has none, so its expected
    // segment stops at the amount.
    insert(work, QStringLiteral("CAS2110"), {{"ID2100", 1}, {"ID2110", 1}, {"GroupCode", "PR"}, {"ReasonCode", "2"},
                                             {"AdjustmentAmount", "20"}, {"Quantity", 1.0}});
    // An assertion, not an expectation, because without recorded results the segment checks below
    // would only repeat this failure.
    ASSERT_TRUE(Record835(work, f.db, {}).run().ok());

    const ClaimLoopFixture::Output out = f.write(true);
    for (const char *segment : {"AMT*D*60", "AMT*B6*80", "AMT*F2*20", "MOA***MA01", "SVD*67890*60*HC:99213**1", "CAS*CO*45*20",
                                "CAS*PR*2*20*1", "DTP*573*D8*20111021"})
        EXPECT_TRUE(out.has(QLatin1String(segment))) << segment << "\nin " << out.text().toStdString();
    EXPECT_TRUE(out.errors.isEmpty()) << out.errors.toStdString();
}
