#include "tools/make-demo-practice/ClaimWriter.h"

#include "tools/make-demo-practice/ReferenceData.h"

namespace demo {

namespace ref = reference;
using platform::Money;

namespace {

// Status codes of "Claim Status n".
const QString Hold = QStringLiteral("0");
const QString Ready = QStringLiteral("1");
const QString Sent = QStringLiteral("2");
const QString Finished = QStringLiteral("6");

// Rounds a share of an amount to whole cents.
Money percentOf(Money amount, int percent)
{
    const std::int64_t cents = (amount.units() / 100 * percent + 50) / 100;
    return Money::fromCents(cents);
}

bool isPaid(ClaimStage stage)
{
    return stage == ClaimStage::ReadySecondary || stage == ClaimStage::Done;
}

QString documentNumber(const QDate &date)
{
    return date.toString(QStringLiteral("yyMMdd")) + QStringLiteral("0000");
}

void setExtra(TableWriter::Row &row, const QVariantMap &extra)
{
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        row.set(it.key(), it.value());
}

// Numbered column names, made once: "Insurance 1 Paid" ... "Insurance 3 Paid".
QStringList numbered(const char *pattern, int from, int to)
{
    QStringList names;
    for (int n = from; n <= to; ++n)
        names << QString::fromLatin1(pattern).arg(n);
    return names;
}

const QStringList InsuranceResponsible = numbered("Insurance %1 Responsible", 1, 3);
const QStringList InsurancePaid = numbered("Insurance %1 Paid", 1, 3);
const QStringList InsuranceAmountPaid = numbered("Insurance %1 Amount Paid", 1, 3);
const QStringList BilledToInsured = numbered("Billed To Insured %1", 1, 3);
const QStringList AcceptAssignment = numbered("Accept Assignment %1", 1, 3);
const QStringList Modifiers = numbered("Modifier %1", 1, 4);
const QStringList DiagnosisCodes = numbered("Diagnosis Code %1", 1, 4) + numbered("Diagnosis_Code%1", 5, 8);
const QStringList DiagnosisPointers = numbered("Diagnosis %1", 1, 4) + numbered("Diagnosis_%1", 5, 8);

// The flags every new transaction row starts with.
void setNewTransactionFlags(TableWriter::Row &row)
{
    for (int n = 0; n < 3; ++n) {
        row.set(InsuranceResponsible.at(n), false)
            .set(InsurancePaid.at(n), false)
            .set(InsuranceAmountPaid.at(n), Money())
            .set(BilledToInsured.at(n), false)
            .set(AcceptAssignment.at(n), false);
    }
    row.set(QStringLiteral("Guarantor Responsible"), false)
        .set(QStringLiteral("Attorney Responsible"), false)
        .set(QStringLiteral("Guarantor Paid"), false)
        .set(QStringLiteral("Attorney Paid"), false)
        .set(QStringLiteral("Guarantor Amount Paid"), Money())
        .set(QStringLiteral("Attorney Amount Paid"), Money())
        .set(QStringLiteral("Unapplied Amount"), Money())
        .set(QStringLiteral("Adjustment Amount"), Money())
        .set(QStringLiteral("Allowed Amount"), Money())
        .set(QStringLiteral("Claim Item Rejected"), false)
        .set(QStringLiteral("Minutes"), 0)
        .set(QStringLiteral("Visit Number"), 0)
        .set(QStringLiteral("Visit Total in Series"), 0)
        .set(QStringLiteral("Statement Number"), 0)
        .set(QStringLiteral("Documentation Type"), QStringLiteral("T"))
        .set(QStringLiteral("Deposit ID"), 0)
        .set(QStringLiteral("CC Entry Number"), 0)
        .set(QStringLiteral("Price Indicator"), QStringLiteral("A"))
        .set(QStringLiteral("Quantity"), 0);
    for (int n = 0; n < 4; ++n)
        row.set(DiagnosisPointers.at(n), false);
}

}  // namespace

ClaimWriter::ClaimWriter(platform::db::Connection &connection, int dataVersion, const QDateTime &stamp)
    : connection_(connection), dataVersion_(dataVersion), stamp_(stamp)
{
}

ClaimWriter::~ClaimWriter() = default;

TableWriter &ClaimWriter::writer(const QString &table)
{
    auto &slot = writers_[table];
    if (!slot)
        slot = std::make_unique<TableWriter>(connection_, table);
    return *slot;
}

void ClaimWriter::writePatient(const PatientData &p)
{
    const PatientMoney money = patientMoney_.take(p.chart);
    TableWriter &w = writer(QStringLiteral("MWPAT"));
    auto row = w.row();
    row.set(QStringLiteral("Chart Number"), p.chart)
        .set(QStringLiteral("Last Name"), p.person.lastName)
        .set(QStringLiteral("First Name"), p.person.firstName)
        .set(QStringLiteral("Middle Initial"), p.person.middleName.left(1))
        .set(QStringLiteral("Middle Name"), p.person.middleName)
        .set(QStringLiteral("Date of Birth"), p.birth)
        .set(QStringLiteral("Social Security Number"), p.ssn)
        .set(QStringLiteral("Sex"), p.person.sex)
        .set(QStringLiteral("Street 1"), p.address.street1)
        .set(QStringLiteral("Street 2"), p.address.street2)
        .set(QStringLiteral("City"), p.address.city)
        .set(QStringLiteral("State"), p.address.state)
        .set(QStringLiteral("Zip Code"), p.address.zip)
        .set(QStringLiteral("Country"), QStringLiteral("USA"))
        .set(QStringLiteral("EntityType"), p.entityType)
        .set(QStringLiteral("Flag"), p.raceFlag)
        .set(QStringLiteral("Signature On File"), p.signatureOnFile)
        .set(QStringLiteral("Patient Reference Balance"), money.balance)
        .set(QStringLiteral("Last Payment Amount"), money.lastPayment)
        .set(QStringLiteral("Date of Last Payment"), money.lastPaymentDate);
    w.insert(row);
}

void ClaimWriter::writeCase(const CaseData &c)
{
    TableWriter &w = writer(QStringLiteral("MWCAS"));
    auto row = w.row();
    row.set(QStringLiteral("Chart Number"), c.chart)
        .set(QStringLiteral("Case Number"), c.caseNumber)
        .set(QStringLiteral("Insured #1"), c.primary.insured)
        .set(QStringLiteral("Insured Relationship #1"), c.primary.relationship)
        .set(QStringLiteral("Policy Number #1"), c.primary.policyNumber)
        .set(QStringLiteral("Group Number #1"), c.primary.groupNumber)
        .set(QStringLiteral("Accept Assignment #1"), true)
        .set(QStringLiteral("Facility"), c.facility)
        .set(QStringLiteral("Illness Indicator"), QStringLiteral("Illness"))
        .set(QStringLiteral("Related to Accident"), QStringLiteral("No"))
        .set(QStringLiteral("EPSDT"), false)
        .set(QStringLiteral("Referring Provider"), c.referringProvider)
        .set(QStringLiteral("Homebound Indicator"), false)
        .set(QStringLiteral("Emergency"), false)
        .set(QStringLiteral("Family Planning"), false)
        .set(QStringLiteral("Related To Employment"), false)
        .set(QStringLiteral("Policy #2 Crossover Claim"), c.crossover);
    if (c.secondary) {
        row.set(QStringLiteral("Insured #2"), c.secondary->insured)
            .set(QStringLiteral("Insured Relationship #2"), c.secondary->relationship)
            .set(QStringLiteral("Policy Number #2"), c.secondary->policyNumber)
            .set(QStringLiteral("Group Number #2"), c.secondary->groupNumber)
            .set(QStringLiteral("Accept Assignment #2"), true);
    }
    setExtra(row, c.extra);
    w.insert(row);
}

void ClaimWriter::writeRow(const QString &table, const QVariantMap &values)
{
    TableWriter &w = writer(table);
    auto row = w.row();
    setExtra(row, values);
    w.insert(row);
}

int ClaimWriter::depositFor(const QString &carrier, const QDate &date)
{
    Deposit &d = deposits_[{carrier, date}];
    if (d.entry == 0) {
        d.entry = int(deposits_.size());
        d.carrier = carrier;
        d.date = date;
    }
    return d.entry;
}

void ClaimWriter::writeClaim(const CaseData &c, const ClaimData &claim)
{
    const bool hasSecondary = c.secondary.has_value();
    const bool billed = claim.stage != ClaimStage::ReadyPrimary;

    TableWriter &w = writer(QStringLiteral("MWCLA"));
    auto row = w.row();
    row.set(QStringLiteral("Claim Number"), claim.claimNumber)
        .set(QStringLiteral("Chart Number"), c.chart)
        .set(QStringLiteral("Case Number"), c.caseNumber)
        .set(QStringLiteral("Provider"), claim.provider)
        .set(QStringLiteral("Insurance Carrier 1"), c.primary.carrier)
        .set(QStringLiteral("Primary Billing Method"), QStringLiteral("E"))
        .set(QStringLiteral("EMC Receiver 1"), claim.receiver)
        .set(QStringLiteral("Primary Submission Count"), billed ? 1 : 0)
        .set(QStringLiteral("Billing Code"), QStringLiteral("A"))
        .set(QStringLiteral("Date Created"), claim.created)
        .set(QStringLiteral("Frequency_Type"), QStringLiteral("1"))
        .set(QStringLiteral("Facility"), claim.facility);
    switch (claim.stage) {
    case ClaimStage::ReadyPrimary:
        row.set(QStringLiteral("Claim Status 1"), Ready);
        break;
    case ClaimStage::SentPrimary:
        row.set(QStringLiteral("Claim Status 1"), Sent);
        break;
    case ClaimStage::ReadySecondary:
    case ClaimStage::Done:
        row.set(QStringLiteral("Claim Status 1"), Finished);
        break;
    }
    if (hasSecondary) {
        const QString status2 = claim.stage == ClaimStage::ReadySecondary ? Ready
                              : claim.stage == ClaimStage::Done           ? Finished
                                                                          : Hold;
        row.set(QStringLiteral("Insurance Carrier 2"), c.secondary->carrier)
            .set(QStringLiteral("Claim Status 2"), status2)
            .set(QStringLiteral("Secondary Billing Method"), QStringLiteral("E"))
            .set(QStringLiteral("EMC Receiver 2"), claim.receiver)
            .set(QStringLiteral("Secondary Submission Cnt"), 0);
    }
    if (billed) {
        row.set(QStringLiteral("Batch Number 1"), int(claim.billed.toJulianDay() % 100000))
            .set(QStringLiteral("Primary Billing Date"), claim.billed)
            .set(QStringLiteral("Initial Billing Date 1"), claim.billed);
    }
    const int diagnosisColumns = dataVersion_ >= 25 ? 8 : 4;
    for (int i = 0; i < claim.diagnoses.size() && i < diagnosisColumns; ++i) {
        row.set(DiagnosisCodes.at(i), claim.diagnoses.at(i));
    }
    setExtra(row, claim.extra);
    w.insert(row);

    std::vector<LineResult> lines;
    for (std::size_t i = 0; i < claim.charges.size(); ++i)
        lines.push_back(writeCharge(c, claim, claim.charges[i], i == 0));

    PatientMoney &money = patientMoney_[c.chart];
    for (const LineResult &line : lines)
        money.balance += line.amount - line.paid - line.writeOff;
    if (billed)
        writeBillingNote(c, claim);
    if (isPaid(claim.stage)) {
        writePayment(c, claim, lines);
        if (claim.stage == ClaimStage::ReadySecondary)
            writePrimaryResults(claim, c, lines);
    }
}

ClaimWriter::LineResult ClaimWriter::writeCharge(const CaseData &c, const ClaimData &claim, const ChargeData &charge, bool first)
{
    const ref::Procedure &procedure = ref::procedure(charge.procedure);
    LineResult line;
    line.entry = ++lastEntry_;
    line.amount = procedure.price * charge.units;
    Money allowed = percentOf(line.amount, ref::carrier(c.primary.carrier).allowedPercent);
    const bool paid = isPaid(claim.stage);
    if (paid && charge.outcome == LineOutcome::PaidInFull) {
        allowed = line.amount;
        line.paid = line.amount;
    } else if (paid && charge.outcome == LineOutcome::Denied) {
        // Not covered: nothing allowed, the whole charge written off as not medically necessary.
        allowed = Money();
        line.writeOff = line.amount;
        line.writeOffReason = QStringLiteral("50");
    } else if (paid) {
        line.deductible = first ? std::min(claim.deductible, allowed) : Money();
        const int coveredPercent = ref::carrier(c.primary.carrier).kind == ref::CoverageKind::Medicaid ? 100 : 80;
        line.paid = percentOf(allowed - line.deductible, coveredPercent);
        line.coinsurance = allowed - line.deductible - line.paid;
        line.writeOff = line.amount - allowed;
    }

    TableWriter &w = writer(QStringLiteral("MWTRN"));
    auto row = w.row();
    setNewTransactionFlags(row);
    row.set(QStringLiteral("Entry Number"), line.entry)
        .set(QStringLiteral("Chart Number"), c.chart)
        .set(QStringLiteral("Case Number"), c.caseNumber)
        .set(QStringLiteral("Claim Number"), claim.claimNumber)
        .set(QStringLiteral("Date From"), claim.serviceDate)
        .set(QStringLiteral("Date To"), claim.serviceDate)
        .set(QStringLiteral("Transaction Type"), QStringLiteral("A"))
        .set(QStringLiteral("Procedure Code"), procedure.code)
        .set(QStringLiteral("Procedure Description"), procedure.description)
        .set(QStringLiteral("Amount"), line.amount)
        .set(QStringLiteral("Allowed Amount"), allowed)
        .set(QStringLiteral("Adjustment Amount"), -line.writeOff)
        .set(QStringLiteral("Insurance 1 Amount Paid"), -line.paid)
        .set(QStringLiteral("Insurance 1 Responsible"), true)
        .set(QStringLiteral("Insurance 2 Responsible"), c.secondary.has_value())
        .set(QStringLiteral("Insurance 1 Paid"), paid)
        .set(QStringLiteral("Billed To Insured 1"), claim.stage != ClaimStage::ReadyPrimary)
        .set(QStringLiteral("Accept Assignment 1"), true)
        .set(QStringLiteral("Attending Provider"), claim.provider)
        .set(QStringLiteral("Facility"), claim.facility)
        .set(QStringLiteral("Document Number"), documentNumber(claim.serviceDate))
        .set(QStringLiteral("Units"), charge.units)
        .set(QStringLiteral("Place of Service"), charge.placeOfService)
        .set(QStringLiteral("Type Of Service"), procedure.typeOfService)
        .set(QStringLiteral("Date Created"), claim.created)
        .set(QStringLiteral("Date Modified"), QVariant(stamp_));
    for (int n = 0; n < charge.modifiers.size() && n < 4; ++n)
        row.set(Modifiers.at(n), charge.modifiers.at(n));
    const int pointers = dataVersion_ >= 25 ? 8 : 4;
    for (int n = 0; n < pointers; ++n)
        row.set(DiagnosisPointers.at(n), bool((charge.diagnosisPointers >> n) & 1));
    setExtra(row, charge.extra);
    w.insert(row);

    if (dataVersion_ >= 28) {
        for (QVariantMap note : charge.notes) {
            note.insert(QStringLiteral("Entry Number"), line.entry);
            writeRow(QStringLiteral("MWTNT"), note);
        }
    }
    return line;
}

void ClaimWriter::writePayment(const CaseData &c, const ClaimData &claim, const std::vector<LineResult> &lines)
{
    const ref::Carrier &carrier = ref::carrier(c.primary.carrier);
    const int deposit = depositFor(carrier.code, claim.adjudicated);
    const QString check = QStringLiteral("88%1").arg(deposit, 8, 10, QLatin1Char('0'));
    TableWriter &transactions = writer(QStringLiteral("MWTRN"));
    TableWriter &applications = writer(QStringLiteral("MWPAX"));

    auto posted = [&](const QString &code, const QString &type, const QString &description, Money amount) {
        auto row = transactions.row();
        setNewTransactionFlags(row);
        row.set(QStringLiteral("Entry Number"), ++lastEntry_)
            .set(QStringLiteral("Chart Number"), c.chart)
            .set(QStringLiteral("Case Number"), c.caseNumber)
            .set(QStringLiteral("Claim Number"), 0)
            .set(QStringLiteral("Date From"), claim.adjudicated)
            .set(QStringLiteral("Date To"), claim.adjudicated)
            .set(QStringLiteral("Transaction Type"), type)
            .set(QStringLiteral("Procedure Code"), code)
            .set(QStringLiteral("Description"), description)
            .set(QStringLiteral("Procedure Description"), description.toUpper())
            .set(QStringLiteral("Amount"), amount)
            .set(QStringLiteral("Attending Provider"), claim.provider)
            .set(QStringLiteral("Facility"), claim.facility)
            .set(QStringLiteral("Document Number"), documentNumber(claim.serviceDate))
            .set(QStringLiteral("Units"), 1)
            .set(QStringLiteral("Who Paid"), QStringLiteral("1"))
            .set(QStringLiteral("Deposit ID"), deposit)
            .set(QStringLiteral("Check Number"), check)
            .set(QStringLiteral("Date Created"), claim.adjudicated)
            .set(QStringLiteral("Date Modified"), QVariant(stamp_));
        transactions.insert(row);
        return lastEntry_;
    };
    auto apply = [&](int charge, int payment, Money amount) {
        auto row = applications.row();
        row.set(QStringLiteral("Charge Reference"), charge)
            .set(QStringLiteral("Payment Reference"), payment)
            .set(QStringLiteral("Payment Amount"), amount)
            .set(QStringLiteral("Who Paid"), QStringLiteral("1"))
            .set(QStringLiteral("Deposit ID"), deposit)
            .set(QStringLiteral("Date Modified"), QVariant(stamp_));
        applications.insert(row);
    };

    // One payment for the claim, applied to each charge; one write-off per charge.
    Money total;
    for (const LineResult &line : lines)
        total += line.paid;
    const int payment = posted(ref::PaymentCode, QStringLiteral("I"), QStringLiteral("Insurance Payment"), -total);
    for (const LineResult &line : lines)
        apply(line.entry, payment, -line.paid);
    for (const LineResult &line : lines) {
        if (line.writeOff.isZero())
            continue;
        const int writeOff = posted(ref::WriteOffCode, QStringLiteral("T"), QStringLiteral("Insurance Write-off"), -line.writeOff);
        apply(line.entry, writeOff, -line.writeOff);
    }
    deposits_[{carrier.code, claim.adjudicated}].amount += total;

    PatientMoney &money = patientMoney_[c.chart];
    if (!money.lastPaymentDate.isValid() || claim.adjudicated >= money.lastPaymentDate) {
        money.lastPaymentDate = claim.adjudicated;
        money.lastPayment = -total;
    }
}

void ClaimWriter::writePrimaryResults(const ClaimData &claim, const CaseData &c, const std::vector<LineResult> &lines)
{
    Money paid, patientShare;
    TableWriter &results = writer(QStringLiteral("MWERT"));
    for (const LineResult &line : lines) {
        paid += line.paid;
        patientShare += line.deductible + line.coinsurance;
        if (!line.writeOff.isZero()) {
            auto row = results.row();
            row.set(QStringLiteral("Entry Number"), line.entry)
                .set(QStringLiteral("Chart Number"), c.chart)
                .set(QStringLiteral("Claim Number"), claim.claimNumber)
                .set(QStringLiteral("Group Code"), QStringLiteral("CO"))
                .set(QStringLiteral("Reason Code 1"), line.writeOffReason)
                .set(QStringLiteral("Amount 1"), line.writeOff)
                .set(QStringLiteral("Units 1"), 0);
            results.insert(row);
        }
        if (!(line.deductible + line.coinsurance).isZero()) {
            auto row = results.row();
            row.set(QStringLiteral("Entry Number"), line.entry)
                .set(QStringLiteral("Chart Number"), c.chart)
                .set(QStringLiteral("Claim Number"), claim.claimNumber)
                .set(QStringLiteral("Group Code"), QStringLiteral("PR"));
            int reason = 1;
            for (const auto &[code, amount] : {std::pair{QStringLiteral("1"), line.deductible}, std::pair{QStringLiteral("2"), line.coinsurance}}) {
                if (amount.isZero())
                    continue;
                row.set(QStringLiteral("Reason Code %1").arg(reason), code)
                    .set(QStringLiteral("Amount %1").arg(reason), amount)
                    .set(QStringLiteral("Units %1").arg(reason), 0);
                ++reason;
            }
            results.insert(row);
        }
    }
    TableWriter &w = writer(QStringLiteral("MWERC"));
    auto row = w.row();
    row.set(QStringLiteral("Chart Number"), c.chart)
        .set(QStringLiteral("Claim Number"), claim.claimNumber)
        .set(QStringLiteral("Adjudication Date"), claim.adjudicationDateRecorded ? QVariant(claim.adjudicated) : QVariant())
        .set(QStringLiteral("Payer Amount Paid"), paid)
        .set(QStringLiteral("Patient Amount Paid"), Money())
        .set(QStringLiteral("Patient Responsible"), patientShare);
    w.insert(row);
}

void ClaimWriter::writeBillingNote(const CaseData &c, const ClaimData &claim)
{
    TableWriter &w = writer(QStringLiteral("MWTRN"));
    auto row = w.row();
    setNewTransactionFlags(row);
    for (int n = 0; n < 3; ++n)
        row.set(BilledToInsured.at(n), true).set(InsurancePaid.at(n), true);
    row.set(QStringLiteral("Entry Number"), ++lastEntry_)
        .set(QStringLiteral("Chart Number"), c.chart)
        .set(QStringLiteral("Case Number"), c.caseNumber)
        .set(QStringLiteral("Claim Number"), claim.claimNumber)
        .set(QStringLiteral("Date From"), claim.serviceDate)
        .set(QStringLiteral("Date To"), claim.serviceDate)
        .set(QStringLiteral("Transaction Type"), QStringLiteral("H"))
        .set(QStringLiteral("Procedure Code"), ref::BillingNoteCode)
        .set(QStringLiteral("Description"), ref::carrier(c.primary.carrier).name + QStringLiteral(" Was Billed"))
        .set(QStringLiteral("Amount"), Money())
        .set(QStringLiteral("Attorney Paid"), true)
        .set(QStringLiteral("Guarantor Paid"), true)
        .set(QStringLiteral("Attending Provider"), claim.provider)
        .set(QStringLiteral("Document Number"), documentNumber(claim.serviceDate))
        .set(QStringLiteral("Units"), 1)
        .set(QStringLiteral("Date Created"), claim.billed)
        .set(QStringLiteral("Date Modified"), QVariant(stamp_));
    w.insert(row);
}

void ClaimWriter::finish()
{
    std::vector<const Deposit *> ordered(deposits_.size());
    for (const auto &[key, deposit] : deposits_)
        ordered[std::size_t(deposit.entry - 1)] = &deposit;
    TableWriter &w = writer(QStringLiteral("MWDEP"));
    for (const Deposit *d : ordered) {
        const ref::Carrier &carrier = ref::carrier(d->carrier);
        auto row = w.row();
        row.set(QStringLiteral("Entry Number"), d->entry)
            .set(QStringLiteral("Deposit Date"), d->date)
            .set(QStringLiteral("Description"), QStringLiteral("ERA AutoApply ") + d->date.toString(QStringLiteral("MM/dd/yyyy")))
            .set(QStringLiteral("Payor Type"), QStringLiteral("Insurance"))
            .set(QStringLiteral("Payment Method"), QStringLiteral("Electronic"))
            .set(QStringLiteral("Copay"), false)
            .set(QStringLiteral("Deposit Code"), QStringLiteral("A"))
            .set(QStringLiteral("CC Entry Number"), 0)
            .set(QStringLiteral("Check Number"), QStringLiteral("88%1").arg(d->entry, 8, 10, QLatin1Char('0')))
            .set(QStringLiteral("Payment Amount"), d->amount)
            .set(QStringLiteral("Unapplied Amount"), Money())
            .set(QStringLiteral("Payment Code"), ref::PaymentCode)
            .set(QStringLiteral("Adjustment Code"), ref::WriteOffCode)
            .set(QStringLiteral("Withhold Code"), ref::WithholdCode)
            .set(QStringLiteral("Deductible Code"), ref::DeductibleCode)
            .set(QStringLiteral("Take Back Code"), ref::TakebackCode)
            .set(QStringLiteral("User Code"), QString())
            .set(QStringLiteral("Date Created"), d->date)
            .set(QStringLiteral("Date Modified"), QVariant(stamp_))
            .set(QStringLiteral("Insurance Code"), carrier.code)
            .set(QStringLiteral("Payor Name"), carrier.name);
        w.insert(row);
    }
}

}  // namespace demo
