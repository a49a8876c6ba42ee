#include "remittance/posting/PostingPracticeStore.h"

#include "platform/db/Query.h"
#include "remittance/posting/PostingPlanner.h"

using platform::Money;
using platform::db::Query;

namespace posting {

namespace {

QString payerColumn(const char *pattern, int payer)
{
    return QString::fromLatin1(pattern).arg(payer);
}

RowKey entryKey(int entry) { return {{QStringLiteral("Entry Number"), entry}}; }

}  // namespace

PostingPracticeStore::PostingPracticeStore(platform::db::Connection &practice, const platform::Clock &clock, int dataVersion)
    : db_(practice), clock_(clock), dataVersion_(dataVersion), writer_(practice)
{
}

Carrier PostingPracticeStore::carrier(const QString &insuranceCode)
{
    Query q(db_, QStringLiteral(R"(SELECT "Name", "Default Payment Code", "Default Write Off Code", "Default Withhold Code", )"
                                R"("Default Deductible Code", "Default Take Back Code" FROM "MWINS" WHERE "Code" = :code)"));
    q.bind(QStringLiteral(":code"), insuranceCode).exec();
    Carrier c;
    if (!q.next())
        return c;
    c.found = true;
    c.name = q.text(QStringLiteral("Name"));
    c.paymentCode = q.text(QStringLiteral("Default Payment Code"));
    c.writeOffCode = q.text(QStringLiteral("Default Write Off Code"));
    c.withholdCode = q.text(QStringLiteral("Default Withhold Code"));
    c.deductibleCode = q.text(QStringLiteral("Default Deductible Code"));
    c.takeBackCode = q.text(QStringLiteral("Default Take Back Code"));
    return c;
}

Codes PostingPracticeStore::codes()
{
    Query q(db_, QStringLiteral(R"(SELECT "Code 1", "Type", "Description" FROM "MWPRO")"));
    q.exec();
    Codes out;
    while (q.next())
        out.insert(q.text(QStringLiteral("Code 1")), {q.text(QStringLiteral("Type")), q.text(QStringLiteral("Description"))});
    return out;
}

Charge PostingPracticeStore::charge(int entry)
{
    Charge c;
    if (entry <= 0)
        return c;
    Query q(db_, QStringLiteral(R"(SELECT "Chart Number", "Case Number", "Claim Number", "Document Number", )"
                                R"("Attending Provider", "Facility", "Amount" FROM "MWTRN" WHERE "Entry Number" = :e)"));
    q.bind(QStringLiteral(":e"), entry).exec();
    if (!q.next())
        return c;
    c.exists = true;
    c.entry = entry;
    c.chart = q.text(QStringLiteral("Chart Number"));
    c.caseNumber = q.integer(QStringLiteral("Case Number"));
    c.claimNumber = q.integer(QStringLiteral("Claim Number"));
    c.documentNumber = q.text(QStringLiteral("Document Number"));
    c.attendingProvider = q.text(QStringLiteral("Attending Provider"));
    c.facility = q.text(QStringLiteral("Facility"));
    c.amount = q.money(QStringLiteral("Amount"));
    // What is applied to the charge, deductibles left out.
    Query applied(db_, QStringLiteral(R"(SELECT SUM("MWPAX"."Payment Amount") AS "bal" FROM "MWPAX" )"
                                      R"(JOIN "MWTRN" ON "MWTRN"."Entry Number" = "MWPAX"."Payment Reference" )"
                                      R"(WHERE "MWPAX"."Charge Reference" = :e AND "MWTRN"."Transaction Type" <> 'P')"));
    applied.bind(QStringLiteral(":e"), entry).exec();
    if (applied.next())
        c.appliedNotDeductible = applied.money(QStringLiteral("bal"));
    return c;
}

bool PostingPracticeStore::depositExists(int entry)
{
    Query q(db_, QStringLiteral(R"(SELECT "Entry Number" FROM "MWDEP" WHERE "Entry Number" = :e)"));
    q.bind(QStringLiteral(":e"), entry).exec();
    return q.next();
}

QString PostingPracticeStore::claimComment(int claimNumber, const QString &chart)
{
    Query q(db_, QStringLiteral(R"(SELECT "Comment" FROM "MWCLA" WHERE "Claim Number" = :clm AND "Chart Number" = :chart)"));
    q.bind(QStringLiteral(":clm"), claimNumber).bind(QStringLiteral(":chart"), chart).exec();
    return q.next() ? q.value(0).toString() : QString();
}

std::vector<std::pair<int, QString>> PostingPracticeStore::claimDocumentation(int claimNumber, const QString &chart)
{
    Query q(db_, QStringLiteral(R"(SELECT "Entry Number", "Documentation" FROM "MWTRN" )"
                                R"(WHERE "Chart Number" = :chart AND "Claim Number" = :clm ORDER BY "Entry Number")"));
    q.bind(QStringLiteral(":clm"), claimNumber).bind(QStringLiteral(":chart"), chart).exec();
    std::vector<std::pair<int, QString>> out;
    while (q.next())
        out.emplace_back(q.integer(QStringLiteral("Entry Number")), q.value(1).toString());
    return out;
}

int PostingPracticeStore::insertDeposit(const EobHeader &h, const Carrier &carrier, QDate postingDate, PracticeChanges &out)
{
    const QString description = PostingPlanner::depositDescription(h);
    const RowKey row = {
        {"Deposit Date", postingDate},
        {"Description", description},
        {"Payor Type", QStringLiteral("Insurance")},
        {"Payment Method", h.paymentMethod == QLatin1String("ACH") ? QStringLiteral("Electronic") : QStringLiteral("Check")},
        {"Copay", false},
        {"Deposit Code", QStringLiteral("A")},
        {"CC Entry Number", 0},
        {"Check Number", h.checkNumber},
        {"Payment Amount", h.paymentAmount.toVariant()},
        {"Unapplied Amount", h.paymentAmount.toVariant()},
        {"Payment Code", carrier.paymentCode},
        {"Adjustment Code", carrier.writeOffCode},
        {"Withhold Code", carrier.withholdCode},
        {"Deductible Code", carrier.deductibleCode},
        {"Take Back Code", carrier.takeBackCode},
        {"User Code", QString()},
        {"Date Created", clock_.today()},
        {"Date Modified", clock_.now()},
        {"Insurance Code", h.insuranceCode},
        {"Payor Name", carrier.name},
    };
    return writer_.insert(QStringLiteral("MWDEP"), row,
                          {"Check Number", "Payment Amount", "Insurance Code", "Description"}, QStringLiteral("Entry Number"), out);
}

int PostingPracticeStore::post(const Transaction &t, const Charge &charge, const EobHeader &h, QDate postingDate,
                               PracticeChanges &out)
{
    const QString payer = QString::number(t.payer);
    RowKey row = {
        {"Chart Number", charge.chart},
        {"Case Number", charge.caseNumber},
        {"Document Number", charge.documentNumber},
        {"Attending Provider", charge.attendingProvider},
        {"Facility", charge.facility},
        {"Claim Number", 0},
        {"Date From", postingDate},
        {"Date To", postingDate},
        {"Description", t.description},
        {"Procedure Code", t.code},
        {"Transaction Type", t.type},
        {"Procedure Description", t.procedureDescription},
        {"Visit Number", 0},
        {"Visit Total in Series", 0},
        {"Minutes", 0},
        {"Statement Number", 0},
        {"Units", 1},
        {"Amount", t.amount.toVariant()},
        {"Unapplied Amount", t.unapplied.toVariant()},
    };
    for (const char *column : {"Diagnosis 1", "Diagnosis 2", "Diagnosis 3", "Diagnosis 4", "Claim Item Rejected",
                               "Accept Assignment 1", "Accept Assignment 2", "Accept Assignment 3", "Billed To Insured 1",
                               "Billed To Insured 2", "Billed To Insured 3", "Attorney Paid", "Insurance 1 Paid",
                               "Insurance 2 Paid", "Insurance 3 Paid", "Guarantor Paid"})
        row.emplace_back(QString::fromLatin1(column), false);
    for (const char *column : {"Guarantor Responsible", "Insurance 1 Responsible", "Insurance 2 Responsible",
                               "Insurance 3 Responsible", "Attorney Responsible"})
        row.emplace_back(QString::fromLatin1(column), true);
    for (const char *column : {"Insurance 1 Amount Paid", "Insurance 2 Amount Paid", "Insurance 3 Amount Paid",
                               "Guarantor Amount Paid", "Attorney Amount Paid", "Adjustment Amount", "Allowed Amount"})
        row.emplace_back(QString::fromLatin1(column), Money().toVariant());
    row.insert(row.end(), {{"CC Entry Number", 0},
                           {"Date Created", clock_.today()},
                           {"Deposit ID", h.depositId},
                           {"Check Number", h.checkNumber},
                           {"Price Indicator", QStringLiteral("A")},
                           {"Who Paid", payer},
                           {"Documentation Type", QStringLiteral("T")},
                           {"Date Modified", clock_.now()}});
    if (dataVersion_ > 19)
        row.emplace_back(QStringLiteral("Quantity"), 0);
    const int entry = writer_.insert(QStringLiteral("MWTRN"), row,
                                     {"Chart Number", "Amount", "Deposit ID", "Procedure Code", "Transaction Type", "Who Paid"},
                                     QStringLiteral("Entry Number"), out);

    const RowKey patient = {{QStringLiteral("Chart Number"), charge.chart}};
    writer_.add(QStringLiteral("MWPAT"), patient, QStringLiteral("Patient Reference Balance"), t.amount, out);
    if (t.lastPayment) {
        writer_.set(QStringLiteral("MWPAT"), patient, QStringLiteral("Last Payment Amount"), t.amount.toVariant(), out);
        writer_.set(QStringLiteral("MWPAT"), patient, QStringLiteral("Date of Last Payment"), postingDate, out);
    }
    writer_.add(QStringLiteral("MWDEP"), entryKey(h.depositId), QStringLiteral("Unapplied Amount"), t.depositUnapplied, out);
    writer_.insert(QStringLiteral("MWPAX"),
                   {{"Charge Reference", charge.entry},
                    {"Payment Reference", entry},
                    {"Payment Amount", t.applied.toVariant()},
                    {"Who Paid", payer},
                    {"Deposit ID", h.depositId},
                    {"Date Modified", clock_.now()}},
                   {"Charge Reference", "Payment Reference", "Payment Amount", "Who Paid", "Deposit ID"}, QString(), out);

    const RowKey chargeKey = entryKey(charge.entry);
    writer_.add(QStringLiteral("MWTRN"), chargeKey, payerColumn("Insurance %1 Amount Paid", t.payer), t.insurancePaid, out);
    if (t.paidFlag)
        writer_.set(QStringLiteral("MWTRN"), chargeKey, payerColumn("Insurance %1 Paid", t.payer), *t.paidFlag, out);
    writer_.add(QStringLiteral("MWTRN"), chargeKey, QStringLiteral("Adjustment Amount"), t.chargeAdjustment, out);
    if (!t.claimStatusWhenDone.isEmpty() && !unpaidChargesLeft(charge.claimNumber, t.payer))
        writer_.set(QStringLiteral("MWCLA"), {{QStringLiteral("Claim Number"), charge.claimNumber}, {QStringLiteral("Chart Number"), charge.chart}},
                    payerColumn("Claim Status %1", t.payer), t.claimStatusWhenDone, out);
    return entry;
}

bool PostingPracticeStore::unpaidChargesLeft(int claimNumber, int payer)
{
    // Column names from the payer number only (1, 2 or 3).
    const QString responsible = platform::db::quoteIdentifier(payerColumn("Insurance %1 Responsible", payer));
    const QString paid = platform::db::quoteIdentifier(payerColumn("Insurance %1 Paid", payer));
    Query q(db_, QStringLiteral(R"(SELECT "Entry Number" FROM "MWTRN" WHERE "Claim Number" = :clm )"
                                R"(AND "Transaction Type" <= 'D' AND %1 = :yes AND (%2 = :no OR %2 IS NULL))")
                     .arg(responsible, paid));
    q.bind(QStringLiteral(":clm"), claimNumber).bind(QStringLiteral(":yes"), true).bind(QStringLiteral(":no"), false).exec();
    return q.next();
}

void PostingPracticeStore::setAllowedAmount(const Charge &charge, Money allowed, PracticeChanges &out)
{
    writer_.set(QStringLiteral("MWTRN"), entryKey(charge.entry), QStringLiteral("Allowed Amount"), allowed.toVariant(), out);
}

void PostingPracticeStore::writeDeniedNote(const ClaimRow &claim, const DeniedNote &note, PracticeChanges &out)
{
    if (note.setClaim) {
        const RowKey key = {{QStringLiteral("Claim Number"), claim.claimNumber}, {QStringLiteral("Chart Number"), claim.chart}};
        writer_.set(QStringLiteral("MWCLA"), key, payerColumn("Claim Status %1", claim.clmSeq), QStringLiteral("5"), out);
        writer_.set(QStringLiteral("MWCLA"), key, QStringLiteral("Comment"), note.comment, out);
    }
    for (const auto &[entry, text] : note.documentation)
        writer_.set(QStringLiteral("MWTRN"), entryKey(entry), QStringLiteral("Documentation"), text, out);
}

void PostingPracticeStore::clearDepositRemainders(PracticeChanges &out)
{
    Query q(db_, QStringLiteral(R"(SELECT "Entry Number" FROM "MWDEP" WHERE "Unapplied Amount" > -0.01 )"
                                R"(AND "Unapplied Amount" < 0.01 AND "Unapplied Amount" <> 0 ORDER BY "Entry Number")"));
    q.exec();
    std::vector<int> entries;
    while (q.next())
        entries.push_back(q.integer(QStringLiteral("Entry Number")));
    for (int entry : entries)
        writer_.set(QStringLiteral("MWDEP"), entryKey(entry), QStringLiteral("Unapplied Amount"), Money().toVariant(), out);
}

}  // namespace posting
