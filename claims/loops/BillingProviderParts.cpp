/*
 * Supplies the steps from which the billing and pay-to provider loops are put together: the common
 * part of the verification row, the choice of name and ZIP, and the writing and checking of
 * segments. The writers send their segments to the shared BuildState as they are called, so the
 * caller's order of calls becomes the order in the claim. The address writers all end in
 * writeChecked. A failed check adds an error to the state and does not stop the writing.
 * checkTaxIdBesideNpi differs in that it reads finished segments, so it can run only after both
 * loops are written.
 */
#include "claims/loops/BillingProviderParts.h"

#include "claims/SegmentBuilders.h"
#include "claims/loops/ProviderSegments.h"
#include "x12/TextFilters.h"

#include <optional>

using namespace ansisegments;
using namespace providerloops;

namespace billingprovider {

QString signatureFlag(const BuildState &state, const CurrentRows &rows)
{
    // Without the practice's enforcement setting the provider's Signature On File is not looked
    // at, so a provider without a signature still gives "Y".
    if (!state.practiceOptions.flag(QStringLiteral("Enforce Accept Assignment")))
        return QStringLiteral("Y");
    return rows.provider.flag(QStringLiteral("Signature On File")) ? QStringLiteral("Y") : QStringLiteral("N");
}

QString batchId(int batchNumber)
{
    // Batch 7 becomes "0007".
    return x12::PadString(QString::number(batchNumber), QStringLiteral("0"), 4, true);
}

VerifyTables::BatchRow batchRow(const BuildState &state, const CurrentRows &rows, const QString &signature)
{
    // The PIN, group, NPI and taxonomy columns are left untouched here. The caller must set them
    // before it hands the row to AddCVverifyBat.
    VerifyTables::BatchRow row;
    row.receiver = rows.receiver.text(QStringLiteral("Code"));
    row.batchId = batchId(state.BatchNumber);
    row.fileId = state.FileID;
    row.insurance = rows.payer.text(QStringLiteral("InsuranceCarrier"));
    row.insuranceName = rows.payer.text(QStringLiteral("Name"));
    row.payor = rows.payer.text(QStringLiteral("EMC Payor Number"));
    row.type = rows.payer.text(QStringLiteral("Type"));
    row.provider = rows.provider.text(QStringLiteral("Code"));
    row.providerName =
        rows.provider.text(QStringLiteral("First Name")) + QLatin1Char(' ') + rows.provider.text(QStringLiteral("Last Name"));
    row.providerSignatureOnFile = signature;
    return row;
}

bool legacyIsZip(const BuildState &state, const QString &payerId, const QString &qualifier, const QString &id)
{
    // All three conditions must hold, and of the identifier only its length is tested. For payer
    // 86916 with "LU", "787011234" counts as a ZIP, while "78701-1234" has 10 characters and does
    // not.
    return (payerId == QLatin1String("86916") || state.FCHouse == QLatin1String("TMHP"))
        && qualifier == QLatin1String("LU") && id.size() == 9;
}

QString groupBillingName(const BuildState &state, const CurrentRows &rows)
{
    // The provider's class name is asked before the payer's. An option that is on but finds an
    // empty name falls through to the next choice, so a blank class does not blank out the billing
    // name.
    const QString className = rows.provider.text(QStringLiteral("Class_Name"));
    if (state.options.useClassName && !className.isEmpty())
        return className;
    const QString payerClassName = rows.payer.text(QStringLiteral("Class Name"));
    if (state.options.useInsClassName && !payerClassName.isEmpty())
        return payerClassName;
    if (state.options.ignorePractice)
        return rows.provider.text(QStringLiteral("First Name")) + QLatin1Char(' ')
            + rows.provider.text(QStringLiteral("Last Name"));
    return rows.practice.text(QStringLiteral("Practice Name"));
}

namespace {

// The ZIP is not part of this, because the caller may put a legacy identifier in its place; it
// travels as a separate argument.
struct Address {
    QString street1, street2, city, state;
};

Address addressOf(const Row &row)
{
    return {row.text(QStringLiteral("Street 1")), row.text(QStringLiteral("Street 2")), row.text(QStringLiteral("City")),
            row.text(QStringLiteral("State"))};
}

// The address and its checks; a city, state and ZIP code that are there but not valid get
// `invalidCityMessage` where the owner's message speaks of a blank one.
void writeChecked(BuildState &state, const Address &a, const QString &zip, const QString &streetMessage,
                  const QString &cityMessage, const QString &invalidCityMessage = {})
{
    // The checks only add errors; the address is written afterwards whatever they find. They get
    // the same `zip` that goes into the segment, so a legacy identifier used as ZIP is checked as
    // well.
    checkStreet(state, a.street1, a.street2, streetMessage);
    checkCityStateZip(state, a.city, a.state, zip, cityMessage, invalidCityMessage);
    writeAddress(state, a.street1, a.street2, a.city, a.state, zip);
}

// The text is joined directly to the provider's name, so it must begin with a space.
QString providerMessage(const CurrentRows &rows, const char *text)
{
    return rows.provider.text(QStringLiteral("Provider")) + QLatin1String(text);
}

}  // namespace

void writeGroupAddress(BuildState &state, const CurrentRows &rows, const QString &zip)
{
    // `zip` has to come from the record chosen here, or the street of one record would be sent
    // with the ZIP of the other.
    if (state.options.ignorePractice)
        writeChecked(state, addressOf(rows.provider), zip, providerMessage(rows, " (Provider) has a blank street address."),
                     providerMessage(rows, " (Provider) has a blank City, State, Zip Code."),
                     providerMessage(rows, " (Provider) has an invalid City, State, Zip Code."));
    else
        writePracticeAddress(state, rows, zip);
}

void writePracticeAddress(BuildState &state, const CurrentRows &rows, const QString &zip)
{
    // The marker must be alive while writeChecked runs, since the errors are added during that
    // call; it ends with this function.
    const RecordBeingWritten practice(state, RecordBeingWritten::PracticeInformation{});
    writeChecked(state, addressOf(rows.practice), zip,
                 QStringLiteral("The Practice Information has a blank street address."),
                 QStringLiteral("The Practice Information has a blank City, State, Zip Code."),
                 QStringLiteral("The Practice Information has an invalid City, State, Zip Code."));
}

void writeGroupName(BuildState &state, const CurrentRows &rows, const QString &entityCode, const Name &name,
                    const Identification &id)
{
    // The marker is optional because the name may come from a class or from the provider. It is
    // declared outside the condition so that it lives until writeNM1 has run; declared inside, it
    // would end before the segment is written.
    std::optional<RecordBeingWritten> practice;
    if (name.last == rows.practice.text(QStringLiteral("Practice Name")))
        practice.emplace(state, RecordBeingWritten::PracticeInformation{});
    writeNM1(state, entityCode, name, id);
}

void writeProviderAddress(BuildState &state, const CurrentRows &rows, const QString &zip)
{
    // No separate message for an invalid address is passed, since the one given here already
    // speaks of an invalid city, state and ZIP.
    writeChecked(state, addressOf(rows.provider), zip, providerMessage(rows, " (Provider) has a blank street address."),
                 providerMessage(rows, " (Provider) has an invalid City, State, Zip Code."));
}

void writeReceiverRefs(BuildState &state, const CurrentRows &rows, bool withG5)
{
    const QString receiverExtra2 = rows.receiver.text(QStringLiteral("Extra 2"));
    if (state.FCHouse == QLatin1String("P2PLINK"))
        writeRef(state, QStringLiteral("1J"), receiverExtra2);
    if (state.options.thcic)
        writeRef(state, QStringLiteral("1J"), rows.ediReceiver.text(QStringLiteral("Extra 2")));
    // Only the group branch of Build2010_a asks for G5, so an EMDEON claim billed by the
    // individual provider goes without it.
    if (withG5 && state.FCHouse == QLatin1String("EMDEON"))
        writeRef(state, QStringLiteral("G5"), receiverExtra2);
}

void writeBs085Ref(BuildState &state, const CurrentRows &rows, bool whenNpiOnly)
{
    // Build2010_a passes true for group billing and false for individual billing. A group
    // therefore gets this REF only in NPI-only mode, and an individual only outside it.
    if (isPartOf(rows.receiver.text(QStringLiteral("Extra 1")), QStringLiteral("BS085"))
        && state.options.npiOnly == whenNpiOnly)
        writeRef(state, QStringLiteral("1J"), rows.receiver.text(QStringLiteral("Submitter ID 2")));
}

void writeContact(BuildState &state, const CurrentRows &rows, const QString &payerId)
{
    const QString stored = rows.ediReceiver.text(QStringLiteral("Contact"));
    const QString contact = stored.isEmpty() ? QStringLiteral("ANY BODY") : stored;
    const QString phone = rows.practice.text(QStringLiteral("Phone"));
    // The phone must have exactly 13 characters, as in "(512)555-0100". With any other length no
    // PER is written and no error is added.
    if ((listed(QStringLiteral(";61101;61105;"), payerId) || state.FCHouse == QLatin1String("INGENIX"))
        && phone.size() == 13)
        state.write(MakePER(contact, "TE", phone, "", "", "", ""));
}

void checkIdentified(BuildState &state, bool identified, const QString &loop, const QString &provider)
{
    // The loop's name is part of the text, so a provider lacking an identifier in both 2010AA and
    // 2010AB gives two different messages.
    if (!identified)
        state.addErrorOnce(QStringLiteral("The Billing Provider (") + provider
                           + QStringLiteral(") has neither an NPI nor a tax ID to identify it in loop ") + loop
                           + QLatin1Char('.'));
}

void checkTaxIdBesideNpi(BuildState &state, const CurrentRows &rows, const std::vector<std::string> &segments)
{
    // Per loop: the billing provider (NM1*85) and the pay-to provider (NM1*87) that follows it.
    struct Loop {
        // byNpi follows the loop's NM1, while taxId is set by the first REF*EI or REF*SY and not
        // reset. A loop that never occurs keeps both false and so is not reported.
        bool byNpi = false, taxId = false;
    } billing, payTo;
    // Points to the loop that the current segment belongs to. It is null until the first NM1*85 or
    // NM1*87, so earlier segments such as PRV are skipped.
    Loop *loop = nullptr;
    for (const std::string &segment : segments) {
        const QStringList elements = QString::fromStdString(segment).split(QLatin1Char('*'));
        if (elements.value(0) == QLatin1String("NM1") && elements.value(1) == QLatin1String("85"))
            loop = &billing;
        else if (elements.value(0) == QLatin1String("NM1") && elements.value(1) == QLatin1String("87"))
            loop = &payTo;
        if (!loop)
            continue;
        // Index 0 is the segment name, so index 8 is NM108; value() gives an empty string when a
        // segment is shorter. Any NM1 reaching this line sets byNpi, so `segments` must not run on
        // into the loops of other parties.
        if (elements.value(0) == QLatin1String("NM1"))
            loop->byNpi = elements.value(8) == QLatin1String("XX");
        if (elements.value(0) == QLatin1String("REF")
            && (elements.value(1) == QLatin1String("EI") || elements.value(1) == QLatin1String("SY")))
            loop->taxId = true;
    }
    const QString code = rows.provider.text(QStringLiteral("Code"));
    // An NM1 with qualifier 24 or 34 carries the tax number itself and needs no REF. For example,
    // NM1*85 with "XX" followed only by REF*1G is reported, and adding REF*EI clears it.
    if (billing.byNpi && !billing.taxId)
        state.addErrorOnce(QStringLiteral("The Billing Provider (%1) is sent with its NPI but without a tax ID: enter "
                                          "the practice's Federal Tax ID or the provider's SSN or Fed Tax ID.")
                               .arg(code));
    if (payTo.byNpi && !payTo.taxId)
        state.addErrorOnce(QStringLiteral("The Pay-To Provider of the Billing Provider (%1) is sent with its NPI but "
                                          "without a tax ID or SSN: enter one where its NPI is entered.")
                               .arg(code));
}

}  // namespace billingprovider
