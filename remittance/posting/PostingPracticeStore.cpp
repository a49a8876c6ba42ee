/*
 * Reads from the practice database the facts a posting is planned from, and writes the planned
 * result back. Every write goes through the recording writer, which is given the caller's
 * PracticeChanges each time. The deposit comes first: the entry number insertDeposit() returns has
 * to be in the header before postLine() runs, as transactions, applications and the deposit's
 * balance all refer to it. charge() supplies the state a line is planned on, and postLine() then
 * updates the patient, deposit, charge and claim together with the new rows. The remaining queries
 * look for earlier deposits and payments of the same check.
 */
#include "remittance/posting/PostingPracticeStore.h"

#include "platform/db/Query.h"
#include "remittance/posting/PostingPlanner.h"

#include <algorithm>

using platform::Money;
using platform::db::Query;

namespace posting {

namespace {

// The result is used as a column name, so the payer has to be 1, 2 or 3; nothing here checks that.
QString payerColumn(const char *pattern, int payer)
{
    return QString::fromLatin1(pattern).arg(payer);
}

RowKey entryKey(int entry) { return {{QStringLiteral("Entry Number"), entry}}; }

}  // namespace

// Queries and recorded writes share one connection, so a query made after a write sees it;
// unpaidChargesLeft() depends on that. The data version decides which columns can be named, see
// payerIdColumn() and transactionRow().
PostingPracticeStore::PostingPracticeStore(platform::db::Connection &practice, const platform::Clock &clock, int dataVersion)
    : db_(practice), clock_(clock), dataVersion_(dataVersion), writer_(practice)
{
}

// An unknown insurance code gives a carrier with found left unset and empty codes, which
// planLine() then reports as a missing default payment code when there is a payment to post.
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

// Reads the whole code table at once, so that the planner can look up a type and description for
// each posting without a query of its own.
Codes PostingPracticeStore::codes()
{
    Query q(db_, QStringLiteral(R"(SELECT "Code 1", "Type", "Description" FROM "MWPRO")"));
    q.exec();
    Codes out;
    while (q.next())
        out.insert(q.text(QStringLiteral("Code 1")), {q.text(QStringLiteral("Type")), q.text(QStringLiteral("Description"))});
    return out;
}

// An entry of zero or less, or one that is not in the table, gives a charge whose exists is not
// set; the planner refuses to build a transaction on it. The result is a snapshot: after
// postLine() has written to the charge it has to be read again before the next line is planned on
// it.
Charge PostingPracticeStore::charge(int entry)
{
    Charge c;
    if (entry <= 0)
        return c;
    // With what is applied to the charge, deductibles left out, and how many applications it has, in
    // the same read.
    Query q(db_, QStringLiteral(R"(SELECT c."Chart Number", c."Case Number", c."Claim Number", c."Document Number", )"
                                R"(c."Attending Provider", c."Facility", c."Amount", )"
                                R"(c."Insurance 1 Paid", c."Insurance 2 Paid", c."Insurance 3 Paid", )"
                                R"((SELECT SUM(x."Payment Amount") FROM "MWPAX" x JOIN "MWTRN" p ON p."Entry Number" = x."Payment Reference" )"
                                R"(WHERE x."Charge Reference" = c."Entry Number" AND p."Transaction Type" <> 'P') AS "bal", )"
                                R"((SELECT COUNT(*) FROM "MWPAX" y WHERE y."Charge Reference" = c."Entry Number") AS "apps" )"
                                R"(FROM "MWTRN" c WHERE c."Entry Number" = :e)"));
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
    // A negative figure as a rule, since payments and adjustments are stored negated: a charge of
    // 100.00 with 80.00 applied has -80.00 here, and the planner adds the two to get the open
    // balance of 20.00.
    c.appliedNotDeductible = q.money(QStringLiteral("bal"));
    for (int n = 1; n <= 3; ++n)
        c.insurancePaid[std::size_t(n - 1)] = q.flag(payerColumn("Insurance %1 Paid", n));
    // A charge that nothing is applied to yet, as most are when a remittance is posted, needs no
    // second read.
    if (q.integer(QStringLiteral("apps")) > 0) {
        // With the deposit each came from, to tell whether another copy of this check paid the charge.
        Query a(db_, QStringLiteral(R"(SELECT x."Payment Amount", x."Payment Reference", p."Who Paid", p."Transaction Type", )"
                                    R"(p."Deposit ID", d."Check Number" AS "CheckNumber", d."Payment Amount" AS "CheckAmount", )"
                                    R"(d."Payor Type" AS "PayorType" FROM "MWPAX" x )"
                                    R"(JOIN "MWTRN" p ON p."Entry Number" = x."Payment Reference" )"
                                    R"(LEFT JOIN "MWDEP" d ON d."Entry Number" = p."Deposit ID" WHERE x."Charge Reference" = :e)"));
        a.bind(QStringLiteral(":e"), entry).exec();
        while (a.next()) {
            c.applications.push_back({a.money(QStringLiteral("Payment Amount")), a.text(QStringLiteral("Who Paid")),
                                      a.text(QStringLiteral("Transaction Type")) == QLatin1String("I")});
            // The deposit is joined loosely, so an application without one is still listed above
            // but cannot pass the payor type test. If several deposits are copies, the last one
            // read is kept; the planner only asks whether there is one.
            const int deposit = a.integer(QStringLiteral("Deposit ID"));
            if (a.text(QStringLiteral("PayorType")) == QLatin1String("Insurance")
                && check_.isCopy(deposit, a.integer(QStringLiteral("Payment Reference")), a.text(QStringLiteral("CheckNumber")),
                                 a.money(QStringLiteral("CheckAmount"))))
                c.paidByCheckCopy = deposit;
        }
    }
    return c;
}

bool PostingPracticeStore::depositExists(int entry)
{
    Query q(db_, QStringLiteral(R"(SELECT "Entry Number" FROM "MWDEP" WHERE "Entry Number" = :e)"));
    q.bind(QStringLiteral(":e"), entry).exec();
    return q.next();
}

// Zero is also the answer for a deposit that does not exist; where the difference matters,
// depositExists() tells the two apart.
Money PostingPracticeStore::depositUnapplied(int entry)
{
    Query q(db_, QStringLiteral(R"(SELECT "Unapplied Amount" FROM "MWDEP" WHERE "Entry Number" = :e)"));
    q.bind(QStringLiteral(":e"), entry).exec();
    return q.next() ? q.money(QStringLiteral("Unapplied Amount")) : Money();
}

// Lists the check numbers of insurance payments, type I, that reached the charge from a deposit
// other than the given one, each once and in order. Payments without a check number are dropped,
// so an empty list does not prove that no one else paid. A payment whose deposit is NULL is left
// out as well, since the SQL comparison is then not true.
QStringList PostingPracticeStore::checksThatPaid(int chargeEntry, int deposit)
{
    Query q(db_, QStringLiteral(R"(SELECT DISTINCT p."Check Number" FROM "MWPAX" x JOIN "MWTRN" p ON p."Entry Number" = x."Payment Reference" )"
                                R"(WHERE x."Charge Reference" = :c AND p."Transaction Type" = 'I' AND p."Deposit ID" <> :d )"
                                R"(ORDER BY p."Check Number")"));
    q.bind(QStringLiteral(":c"), chargeEntry).bind(QStringLiteral(":d"), deposit).exec();
    QStringList out;
    while (q.next()) {
        const QString check = q.text(QStringLiteral("Check Number"));
        if (!check.isEmpty())
            out << check;
    }
    return out;
}

// Finds deposits with the same check number and amount, whichever carrier they belong to;
// samePayer tells the caller whether the payer fits. A check number whose key is empty finds
// nothing, as it would otherwise match every deposit of that amount without a number.
std::vector<CheckDeposit> PostingPracticeStore::depositsOfCheck(const EraWorkHeader &header)
{
    std::vector<CheckDeposit> out;
    const QString number = CheckIdentity::keyOf(header.checkNumber);
    if (number.isEmpty())
        return out;
    const QString payerId = payerIdColumn();
    // Stays empty when the carrier is not found or has no payer ID, and then every deposit found
    // counts as the same payer.
    QString ownPayer;
    {
        Query q(db_, QStringLiteral(R"(SELECT "%1" FROM "MWINS" WHERE "Code" = :code)").arg(payerId));
        q.bind(QStringLiteral(":code"), header.insuranceCode).exec();
        if (q.next())
            ownPayer = q.value(0).toString().trimmed();
    }
    // Found by the amount, within half a cent (the engines keep it as a double or a number), and told
    // by the check number's key in C++: the engines' string functions trim and change case each their
    // own way, and none drops punctuation or leading zeros.
    const Money halfCent = Money::fromUnits(Money::Scale / 200);
    Query q(db_, QStringLiteral(R"(SELECT d."Entry Number", d."Date Created", d."Deposit Date", d."Payment Amount", d."Check Number", )"
                                R"(d."Description", d."Insurance Code", i."%1" AS "PayerId" FROM "MWDEP" d )"
                                R"(LEFT JOIN "MWINS" i ON i."Code" = d."Insurance Code" )"
                                R"(WHERE d."Payor Type" = 'Insurance' AND d."Payment Amount" > :low AND d."Payment Amount" < :high )"
                                R"(ORDER BY d."Entry Number")")
                     .arg(payerId));
    // For a check of 150.00 this takes in stored amounts between 149.995 and 150.005, both ends
    // excluded. That range only narrows the rows down; the loop decides.
    q.bind(QStringLiteral(":low"), (header.paymentAmount - halfCent).toDouble())
        .bind(QStringLiteral(":high"), (header.paymentAmount + halfCent).toDouble())
        .exec();
    // An empty header has no valid date, which formats as nothing, so only the fixed words of the
    // description remain. Trimmed, they serve as a prefix that fits a deposit of any payment date.
    const QString madeByPosting = PostingPlanner::depositDescription(EraWorkHeader{});
    while (q.next()) {
        // The amount is compared here, exactly, rather than as the engine compares its numbers.
        if (q.money(QStringLiteral("Payment Amount")) != header.paymentAmount
            || CheckIdentity::keyOf(q.text(QStringLiteral("Check Number"))) != number)
            continue;
        const QString code = q.text(QStringLiteral("Insurance Code"));
        const QString otherPayer = q.text(QStringLiteral("PayerId")).trimmed();
        CheckDeposit d;
        d.entry = q.integer(QStringLiteral("Entry Number"));
        d.created = q.date(QStringLiteral("Date Created"));
        d.depositDate = q.date(QStringLiteral("Deposit Date"));
        d.byPosting = q.text(QStringLiteral("Description")).startsWith(madeByPosting.trimmed());
        // Doubt counts as the same payer: equal insurance codes are enough, and so is a missing
        // payer ID on either side. Only two known IDs that differ, upper and lower case aside,
        // make it another payer, so two carrier records that share an ID are still recognised as
        // one.
        d.samePayer = code == header.insuranceCode || ownPayer.isEmpty() || otherPayer.isEmpty()
            || otherPayer.compare(ownPayer, Qt::CaseInsensitive) == 0;
        d.insuranceCode = code;
        out.push_back(d);
    }
    return out;
}

// The sign is turned so that money paid comes out positive: applications of -80.00 give 80.00, and
// a takeback of 80.00 from the same deposit brings it back to 0.00. Adjustments and deductibles of
// other types are left out.
Money PostingPracticeStore::appliedFromDeposit(int chargeEntry, int deposit)
{
    Query q(db_, QStringLiteral(R"(SELECT SUM(x."Payment Amount") FROM "MWPAX" x JOIN "MWTRN" p ON p."Entry Number" = x."Payment Reference" )"
                                R"(WHERE x."Charge Reference" = :c AND p."Deposit ID" = :d AND p."Transaction Type" IN ('I', 'V'))"));
    q.bind(QStringLiteral(":c"), chargeEntry).bind(QStringLiteral(":d"), deposit).exec();
    return q.next() ? -Money::fromVariant(q.value(0)) : Money();
}

// Returns one of two fixed names, which is why depositsOfCheck() can put it straight into its SQL,
// where a column name cannot be bound as a value.
QString PostingPracticeStore::payerIdColumn() const
{
    return dataVersion_ >= 27 ? QStringLiteral("PrimaryClaimsPayerID") : QStringLiteral("EMC Payor Number");
}

// A claim that is not found and one without a comment both give an empty text. The chart number
// has to match as well as the claim number.
QString PostingPracticeStore::claimComment(int claimNumber, const QString &chart)
{
    Query q(db_, QStringLiteral(R"(SELECT "Comment" FROM "MWCLA" WHERE "Claim Number" = :clm AND "Chart Number" = :chart)"));
    q.bind(QStringLiteral(":clm"), claimNumber).bind(QStringLiteral(":chart"), chart).exec();
    return q.next() ? q.value(0).toString() : QString();
}

// Returns the claim's rows with their present text, empty ones included, for planDeniedNote() to
// judge one by one. Transactions written by postLine() are stored with claim number 0, so they do
// not turn up under the claim.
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

// The whole payment starts out as unapplied, and postLine() lowers it as payments are posted: a
// check of 250.00 stands at 170.00 after a payment of 80.00. The header is not changed here, so
// the caller has to put the returned entry number into its depositId before posting lines.
int PostingPracticeStore::insertDeposit(const EraWorkHeader &h, const Carrier &carrier, QDate postingDate, PracticeChanges &out)
{
    const QString description = PostingPlanner::depositDescription(h);
    const RowKey row = {
        {QStringLiteral("Deposit Date"), postingDate},
        {QStringLiteral("Description"), description},
        {QStringLiteral("Payor Type"), QStringLiteral("Insurance")},
        {QStringLiteral("Payment Method"),
         h.paymentMethod == QLatin1String("ACH") ? QStringLiteral("Electronic") : QStringLiteral("Check")},
        {QStringLiteral("Copay"), false},
        {QStringLiteral("Deposit Code"), QStringLiteral("A")},
        {QStringLiteral("CC Entry Number"), 0},
        {QStringLiteral("Check Number"), h.checkNumber},
        {QStringLiteral("Payment Amount"), h.paymentAmount.toVariant()},
        {QStringLiteral("Unapplied Amount"), h.paymentAmount.toVariant()},
        {QStringLiteral("Payment Code"), carrier.paymentCode},
        {QStringLiteral("Adjustment Code"), carrier.writeOffCode},
        {QStringLiteral("Withhold Code"), carrier.withholdCode},
        {QStringLiteral("Deductible Code"), carrier.deductibleCode},
        {QStringLiteral("Take Back Code"), carrier.takeBackCode},
        {QStringLiteral("User Code"), QString()},
        {QStringLiteral("Date Created"), clock_.today()},
        {QStringLiteral("Date Modified"), clock_.now()},
        {QStringLiteral("Insurance Code"), h.insuranceCode},
        {QStringLiteral("Payor Name"), carrier.name},
    };
    return writer_.insert(QStringLiteral("MWDEP"), row,
                          {QStringLiteral("Check Number"), QStringLiteral("Payment Amount"), QStringLiteral("Insurance Code"),
                           QStringLiteral("Description")},
                          QStringLiteral("Entry Number"), out);
}

// Chart, case, document, provider and facility are copied from the charge so that the transaction
// sits beside it. Claim number 0 keeps it out of the queries that look up a claim's rows,
// unpaidChargesLeft() among them. The paid and adjustment columns stay at zero because those sums
// are kept on the charge, where postLine() adds them.
RowKey PostingPracticeStore::transactionRow(const Transaction &t, const Charge &charge, const EraWorkHeader &h, QDate postingDate,
                                            const QDateTime &now) const
{
    const QVariant zero = Money().toVariant();
    RowKey row = {
        {QStringLiteral("Chart Number"), charge.chart},
        {QStringLiteral("Case Number"), charge.caseNumber},
        {QStringLiteral("Document Number"), charge.documentNumber},
        {QStringLiteral("Attending Provider"), charge.attendingProvider},
        {QStringLiteral("Facility"), charge.facility},
        {QStringLiteral("Claim Number"), 0},
        {QStringLiteral("Date From"), postingDate},
        {QStringLiteral("Date To"), postingDate},
        {QStringLiteral("Description"), t.description},
        {QStringLiteral("Procedure Code"), t.code},
        {QStringLiteral("Transaction Type"), t.type},
        {QStringLiteral("Procedure Description"), t.procedureDescription},
        {QStringLiteral("Visit Number"), 0},
        {QStringLiteral("Visit Total in Series"), 0},
        {QStringLiteral("Minutes"), 0},
        {QStringLiteral("Statement Number"), 0},
        {QStringLiteral("Units"), 1},
        {QStringLiteral("Amount"), t.amount.toVariant()},
        {QStringLiteral("Unapplied Amount"), t.unapplied.toVariant()},
        {QStringLiteral("Diagnosis 1"), false},
        {QStringLiteral("Diagnosis 2"), false},
        {QStringLiteral("Diagnosis 3"), false},
        {QStringLiteral("Diagnosis 4"), false},
        {QStringLiteral("Claim Item Rejected"), false},
        {QStringLiteral("Accept Assignment 1"), false},
        {QStringLiteral("Accept Assignment 2"), false},
        {QStringLiteral("Accept Assignment 3"), false},
        {QStringLiteral("Billed To Insured 1"), false},
        {QStringLiteral("Billed To Insured 2"), false},
        {QStringLiteral("Billed To Insured 3"), false},
        {QStringLiteral("Attorney Paid"), false},
        {QStringLiteral("Insurance 1 Paid"), false},
        {QStringLiteral("Insurance 2 Paid"), false},
        {QStringLiteral("Insurance 3 Paid"), false},
        {QStringLiteral("Guarantor Paid"), false},
        {QStringLiteral("Guarantor Responsible"), true},
        {QStringLiteral("Insurance 1 Responsible"), true},
        {QStringLiteral("Insurance 2 Responsible"), true},
        {QStringLiteral("Insurance 3 Responsible"), true},
        {QStringLiteral("Attorney Responsible"), true},
        {QStringLiteral("Insurance 1 Amount Paid"), zero},
        {QStringLiteral("Insurance 2 Amount Paid"), zero},
        {QStringLiteral("Insurance 3 Amount Paid"), zero},
        {QStringLiteral("Guarantor Amount Paid"), zero},
        {QStringLiteral("Attorney Amount Paid"), zero},
        {QStringLiteral("Adjustment Amount"), zero},
        {QStringLiteral("Allowed Amount"), zero},
        {QStringLiteral("CC Entry Number"), 0},
        {QStringLiteral("Date Created"), clock_.today()},
        {QStringLiteral("Deposit ID"), h.depositId},
        {QStringLiteral("Check Number"), h.checkNumber},
        {QStringLiteral("Price Indicator"), QStringLiteral("A")},
        {QStringLiteral("Who Paid"), QString::number(t.payer)},
        {QStringLiteral("Documentation Type"), QStringLiteral("T")},
        {QStringLiteral("Date Modified"), now},
    };
    // The column is named only for data versions from 20 on; naming it on a table that lacks it
    // would make the insert fail.
    if (dataVersion_ > 19)
        row.emplace_back(QStringLiteral("Quantity"), 0);
    return row;
}

namespace {

// Adds `amount` to the row change's column, or sets the column, the later value replacing an earlier one.
void addTo(RecordingWriter::RowChange &row, const QString &column, Money amount)
{
    // Two adjustments of -30.00 and -10.00 on one charge end up as a single addition of -40.00 to
    // the column.
    for (auto &[name, sum] : row.adds) {
        if (name == column) {
            sum += amount;
            return;
        }
    }
    row.adds.emplace_back(column, amount);
}

void setIn(RecordingWriter::RowChange &row, const QString &column, const QVariant &value)
{
    for (auto &[name, now] : row.sets) {
        if (name == column) {
            now = value;
            return;
        }
    }
    row.sets.emplace_back(column, value);
}

}  // namespace

// Writes one line's plan and returns the new entry numbers in the order of the transactions. The
// loop only gathers what changes on the patient, deposit, charge and claim; the writing follows
// after it. The header's depositId has to be set already, and the charge has to be the one the
// plan was made on. With no transactions, the only thing left to write is an allowed amount on the
// charge.
std::vector<int> PostingPracticeStore::postLine(const std::vector<Transaction> &transactions, const Charge &charge,
                                                std::optional<Money> allowed, const EraWorkHeader &h, QDate postingDate,
                                                PracticeChanges &out)
{
    // The transactions and their applications are written at the same moment, each kind in one
    // statement; what they add to one row is added at once.
    const QDateTime now = clock_.now();
    std::vector<RowKey> rows;
    rows.reserve(transactions.size());
    for (const Transaction &t : transactions)
        rows.push_back(transactionRow(t, charge, h, postingDate, now));
    // The applications below pair entries[i] with transactions[i], so the entry numbers have to
    // come back in the order of the rows.
    const std::vector<int> entries = rows.empty()
        ? std::vector<int>()
        : writer_.insert(QStringLiteral("MWTRN"), rows,
                         {QStringLiteral("Chart Number"), QStringLiteral("Amount"), QStringLiteral("Deposit ID"),
                          QStringLiteral("Procedure Code"), QStringLiteral("Transaction Type"), QStringLiteral("Who Paid")},
                         QStringLiteral("Entry Number"), out);

    RecordingWriter::RowChange patient;
    Money deposit;
    RecordingWriter::RowChange onCharge;
    std::vector<std::pair<int, QString>> claimStatus;   // payer, status when its charges are all paid
    std::vector<RowKey> applications;
    for (std::size_t i = 0; i < transactions.size(); ++i) {
        const Transaction &t = transactions[i];
        // Amounts are negative for payments and write-offs, so adding them lowers what the
        // patient's account shows as open; a takeback raises it again.
        addTo(patient, QStringLiteral("Patient Reference Balance"), t.amount);
        // If a line has more than one transaction of type I, the last one sets the patient's last
        // payment.
        if (t.lastPayment) {
            setIn(patient, QStringLiteral("Last Payment Amount"), t.amount.toVariant());
            setIn(patient, QStringLiteral("Date of Last Payment"), postingDate);
        }
        deposit += t.depositUnapplied;
        const QString payer = QString::number(t.payer);
        // This row is what ties the transaction to the charge. It carries the applied part and not
        // the transaction's amount, so a write-off of 30.00 applied only up to 20.00 is stored
        // here as -20.00.
        applications.push_back({{QStringLiteral("Charge Reference"), charge.entry},
                                {QStringLiteral("Payment Reference"), entries[i]},
                                {QStringLiteral("Payment Amount"), t.applied.toVariant()},
                                {QStringLiteral("Who Paid"), payer},
                                {QStringLiteral("Deposit ID"), h.depositId},
                                {QStringLiteral("Date Modified"), now}});
        addTo(onCharge, payerColumn("Insurance %1 Amount Paid", t.payer), t.insurancePaid);
        addTo(onCharge, QStringLiteral("Adjustment Amount"), t.chargeAdjustment);
        if (t.paidFlag)
            setIn(onCharge, payerColumn("Insurance %1 Paid", t.payer), *t.paidFlag);
        // Keeps one status per payer, a later transaction replacing an earlier one, so that the
        // claim is looked up once for each payer after the loop.
        if (!t.claimStatusWhenDone.isEmpty()) {
            const auto known = std::find_if(claimStatus.begin(), claimStatus.end(), [&](const auto &c) { return c.first == t.payer; });
            if (known != claimStatus.end())
                known->second = t.claimStatusWhenDone;
            else
                claimStatus.emplace_back(t.payer, t.claimStatusWhenDone);
        }
    }
    if (allowed)
        setIn(onCharge, QStringLiteral("Allowed Amount"), allowed->toVariant());

    // The patient, the deposit and the applications change only because of transactions, so
    // without any of them these writes are skipped.
    if (!transactions.empty()) {
        writer_.change(QStringLiteral("MWPAT"), {{QStringLiteral("Chart Number"), charge.chart}}, patient, out);
        writer_.add(QStringLiteral("MWDEP"), entryKey(h.depositId), QStringLiteral("Unapplied Amount"), deposit, out);
        writer_.insert(QStringLiteral("MWPAX"), applications,
                       {QStringLiteral("Charge Reference"), QStringLiteral("Payment Reference"), QStringLiteral("Payment Amount"),
                        QStringLiteral("Who Paid"), QStringLiteral("Deposit ID")},
                       QString(), out);
    }
    // Has to come before the claim is checked: unpaidChargesLeft() reads the paid mark from the
    // table, and this charge would otherwise still count as unpaid.
    writer_.change(QStringLiteral("MWTRN"), entryKey(charge.entry), onCharge, out);
    // The claim is done for a payer once the line's flags leave none of its charges unpaid.
    for (const auto &[payer, status] : claimStatus) {
        if (!unpaidChargesLeft(charge.claimNumber, payer))
            writer_.set(QStringLiteral("MWCLA"), {{QStringLiteral("Claim Number"), charge.claimNumber}, {QStringLiteral("Chart Number"), charge.chart}},
                        payerColumn("Claim Status %1", payer), status, out);
    }
    return entries;
}

// Looks for a charge of the claim that this payer is responsible for and has not been marked as
// having paid. Transaction types after D in text order are not counted. A paid mark that is NULL
// counts as unpaid and needs its own test, because in SQL a comparison with NULL is never true.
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

// planDeniedNote() sets setClaim only for a payer number from 1 to 3, which keeps the status
// column's name valid. The texts already hold the note followed by the old text, so they replace
// the stored value; anything written to those fields since they were read would be lost.
void PostingPracticeStore::writeDeniedNote(const EraWorkClaim &claim, const DeniedNote &note, PracticeChanges &out)
{
    if (note.setClaim) {
        const RowKey key = {{QStringLiteral("Claim Number"), claim.claimNumber}, {QStringLiteral("Chart Number"), claim.chart}};
        writer_.set(QStringLiteral("MWCLA"), key, payerColumn("Claim Status %1", claim.clmSeq), QStringLiteral("5"), out);
        writer_.set(QStringLiteral("MWCLA"), key, QStringLiteral("Comment"), note.comment, out);
    }
    for (const auto &[entry, text] : note.documentation)
        writer_.set(QStringLiteral("MWTRN"), entryKey(entry), QStringLiteral("Documentation"), text, out);
}

// Sets to zero the unapplied amounts of less than a cent that sums of decimal amounts can leave
// behind: 0.004 or -0.004 is cleared, while 0.01 stays. It goes through all deposits in the table
// and not just the one being posted.
void PostingPracticeStore::clearDepositRemainders(PracticeChanges &out)
{
    Query q(db_, QStringLiteral(R"(SELECT "Entry Number" FROM "MWDEP" WHERE "Unapplied Amount" > -0.01 )"
                                R"(AND "Unapplied Amount" < 0.01 AND "Unapplied Amount" <> 0 ORDER BY "Entry Number")"));
    q.exec();
    // The entry numbers are collected before the first update, so that no row is changed while the
    // query that selects on that same column is still being read.
    std::vector<int> entries;
    while (q.next())
        entries.push_back(q.integer(QStringLiteral("Entry Number")));
    for (int entry : entries)
        writer_.set(QStringLiteral("MWDEP"), entryKey(entry), QStringLiteral("Unapplied Amount"), Money().toVariant(), out);
}

}  // namespace posting
