#include "claims/builder/Claim837Writer.h"

#include "claims/SegmentBuilders.h"
#include "claims/builder/ClaimFileName.h"
#include "claims/builder/FileWriteFailure.h"
#include "claims/builder/ClaimsLeftOut.h"
#include "claims/builder/StagedClaimFile.h"
#include "core/data/TdmQuery.h"
#include "x12/TextFilters.h"
#include "x12/X12Value.h"


#include <algorithm>
#include <memory>

using namespace ansisegments;

namespace {

const char *kProfessionalVersion = "004010X098A1";
const char *kInstitutionalVersion = "004010X096A1";
const char *kProfessionalTestVersion = "004010X098DA1";
const char *kInstitutionalTestVersion = "004010X096DA1";
// The guides advise at most 5,000 claims in one transaction set: a receiver with more goes on in the next.
constexpr int kMaxClaimsPerTransactionSet = 5000;
// How far on a claim file name is looked for when this second's is taken (a day of minute names).
constexpr int kMostSecondsLater = 24 * 3600;

QString nineDigits(int number)
{
    return QStringLiteral("%1").arg(number, 9, 10, QLatin1Char('0'));
}

// The kind of failure as the error list names it.
QString failureKind(const std::exception &error)
{
    if (dynamic_cast<const platform::db::Error *>(&error))
        return QStringLiteral("DatabaseError");
    if (dynamic_cast<const ClaimFileWriteError *>(&error))
        return QStringLiteral("FileWriteError");
    return QStringLiteral("Error");
}

}  // namespace

Claim837Writer::Result Claim837Writer::write(BuildState &state)
{
    state.BuildErrorFlag = false;
    std::unique_ptr<StagedClaimFile> file;
    try {
        const bool institutional = state.institutional();
        const QDateTime now = c_.clock.now();

        platform::db::Query ediQuery = c_.dm.receivers.qryEDIReceiver(c_.receiverCode);
        ediQuery.next();
        const Row ediReceiver = Row::current(ediQuery);
        const InterchangeHeader header = InterchangeHeader::make(
            ediReceiver, {state.FCHouse, institutional, state.options.advancedHeaders,
                          state.options.interchangeQualifier, c_.contractorGatewayPhone});
        // A file no receiver can take is not begun.
        const QStringList headerProblems = header.problems(c_.receiverCode);
        if (!headerProblems.isEmpty()) {
            for (const QString &problem : headerProblems)
                state.addError(problem);
            return {};
        }
        // What a build killed half-way left in the folder goes first; the file is written under a
        // temporary name and gets its own only when it is finished.
        StagedClaimFile::removeLeftovers(state.FWorkFolder);
        // The file's name and number are those of this second, unless a file has that name or another
        // build (another practice's, or this one's a moment ago) is writing one under it: then those of
        // the next second whose name is free, so that no file ever takes another's name or number.
        QString previous;
        for (int later = 0;; ++later) {
            if (later > kMostSecondsLater)
                throw ClaimFileWriteError(QStringLiteral("No free claim file name was found in %1.").arg(state.FWorkFolder));
            const QDateTime at = now.addSecs(later);
            const int number = claimfilename::fileNumber(at, institutional);
            const claimfilename::Name name = claimfilename::make(at, number, institutional, state.FCHouse, ediReceiver);
            if (name.fileName.isEmpty()) {
                state.addError(name.error);
                return {};
            }
            if (name.fileName == previous)
                continue;   // a name of the minute, not of the second
            previous = name.fileName;
            file = std::make_unique<StagedClaimFile>(state.FWorkFolder + name.fileName);
            QString why;
            const StagedClaimFile::Opening opening = file->open(&why);
            if (opening == StagedClaimFile::Opening::Failed)
                throw ClaimFileWriteError(why);
            if (opening == StagedClaimFile::Opening::Opened) {
                state.fileNumber = number;
                break;
            }
        }
        SegmentWriter writer(file->device());
        state.Claim837File = &writer;
        // The verification rows of one file are one unit: they are kept only with a finished file,
        // and they reach the disk at once instead of one synchronised write per claim.
        platform::db::Transaction verification(c_.dm.connCorvessa);
        c_.dm.verify.holdClaimRows();
        const x12::LostLettersWatch lostLetters(
            [&state](const QString &original, const std::string &ascii) { state.reportLostLetters(original, ascii); });
        writeFile(state, ediReceiver, header);
        state.beginWriting(QString());
        c_.dm.verify.writeHeldClaimRows();
        state.Claim837File = nullptr;
        verification.commit();
    } catch (const std::exception &error) {
        // The partly written file holds patient data and will never be sent: it goes.
        state.beginWriting(QString());
        state.Claim837File = nullptr;
        c_.dm.verify.dropHeldClaimRows();
        file.reset();
        QString why = QString::fromStdString(error.what());
        if (dynamic_cast<const ClaimFileWriteError *>(&error))
            why = fileWriteFailure(why, state.FWorkFolder);
        state.appendErrorText(QStringLiteral("\n\r") + failureKind(error) + QLatin1Char(' ') + BuildState::oneLine(why)
                              + QLatin1Char('\n'));
        return {};
    }

    Result result;
    if (state.BuildErrorFlag) {
        // A build with messages keeps no file; what it wrote is shown with the messages.
        if (const std::optional<QByteArray> text = file->writtenText())
            result.fileText = QString::fromLatin1(*text);
        file->discard();
        return result;
    }
    // The segments went through the file's buffer: the file reaches the disk and gets its name
    // here, or it is not finished.
    QString why;
    if (!file->commit(&why)) {
        state.appendErrorText(QStringLiteral("\n\rFileWriteError ")
                              + BuildState::oneLine(fileWriteFailure(why, state.FWorkFolder)) + QLatin1Char('\n'));
        return result;
    }
    result.fileName = file->target();
    return result;
}

void Claim837Writer::writeFile(BuildState &state, const Row &ediReceiver, const InterchangeHeader &header)
{
    const bool institutional = state.institutional();
    platform::db::Query practiceQuery = c_.dm.receivers.qryPractice();
    practiceQuery.next();
    const Row practice = Row::current(practiceQuery);
    state.Claim837File->SetNumberedSegmentMode(state.FNumbered);

    const std::vector<Row> receivers = c_.selection.receivers();
    c_.progress.setTotalMaximum(int(receivers.size()));
    state.BatchNumber = 0;
    if (!institutional)
        c_.progress.resetCurrent();

    const Value version = institutional ? kInstitutionalVersion : kProfessionalVersion;
    state.write(MakeISA("", "", header.isaSenderId, header.isaReceiverId, "1", header.usage, state.fileNumber,
                        header.isaQualifier, c_.clock));
    state.write(MakeGS("HC", header.gsSenderCode, header.gsReceiverCode, version, state.fileNumber, c_.clock));

    for (const Row &receiver : receivers) {
        const QString receiverCode = receiver.text(QStringLiteral("Code"));
        const std::vector<Row> payers = c_.selection.payers(receiverCode);
        if (!payers.empty())
            writeTransactionSet(state, ediReceiver, practice, receiver, payers, header);
        nameClaimsNotReached(state, receiverCode);
        c_.progress.stepTotal();
    }
    for (const BuildState::ClaimLeftOut &claim : state.claimsLeftOut)
        c_.dm.verify.AddCVVerifyNotSent({claim.receiver, claim.claim, claim.chart, claim.reason});

    state.write(MakeGE(state.BatchNumber, state.fileNumber));
    state.write(MakeIEA(1, state.fileNumber));
}

QString Claim837Writer::newFileId(bool institutional) const
{
    const QDateTime now = c_.clock.now();
    const int day = now.date().dayOfYear();
    if (institutional)
        return QString::number(day) + now.toString(QStringLiteral("HHmmsszzz"));
    const qint64 seconds = now.time().msecsSinceStartOfDay() / 1000;
    return QString::number(qint64(day) * 1000000 + seconds) + now.toString(QStringLiteral("zzz"));
}

void Claim837Writer::writeTransactionSet(BuildState &state, const Row &ediReceiver, const Row &practice,
                                         const Row &receiver, const std::vector<Row> &payers,
                                         const InterchangeHeader &header)
{
    const bool institutional = state.institutional();
    const QString receiverCode = receiver.text(QStringLiteral("Code"));
    // One verification row per receiver, also when its claims fill more than one transaction set.
    c_.dm.verify.AddCVVerifyRec({receiverCode, receiver.text(QStringLiteral("Name")),
                                 ediReceiver.text(QStringLiteral("Transmission Mode")), nineDigits(state.fileNumber)});
    if (institutional)
        c_.progress.resetCurrent();

    header_ = &header;
    beginTransactionSet(state, ediReceiver, practice, receiver);
    for (const Row &payer : payers) {
        if (!institutional && state.dataVersion >= 27) {
            state.sendOrderingProvider = payer.flag(QStringLiteral("SendOrderingProvider"));
            const QString secondaryId = payer.text(QStringLiteral("SecondaryClaimsPayerID"));
            state.PayerID = state.secondary() && !secondaryId.isEmpty()
                ? secondaryId
                : payer.text(QStringLiteral("PrimaryClaimsPayerID"));
        } else if (!institutional) {
            state.PayerID = payer.text(QStringLiteral("EMC Payor Number"));
        }
        const std::vector<Row> providers =
            c_.selection.providers(payer.text(QStringLiteral("InsuranceCarrier")), receiverCode);
        for (const Row &provider : providers)
            writeBatches(state, CurrentRows{ediReceiver, practice, receiver, payer, provider});
    }

    state.write(MakeSE(*state.Claim837File, state.BatchNumber));
    header_ = nullptr;
}

void Claim837Writer::beginTransactionSet(BuildState &state, const Row &ediReceiver, const Row &practice,
                                         const Row &receiver)
{
    const bool institutional = state.institutional();
    const QString mode = ediReceiver.text(QStringLiteral("Transmission Mode"));
    state.beginWriting(QStringLiteral("The receiver ") + receiver.text(QStringLiteral("Code")));
    ++state.BatchNumber;
    state.write(MakeST(state.BatchNumber, "837"));

    state.FileID = newFileId(institutional);
    const bool amgp = !institutional && claimfilename::isAmgpTx(ediReceiver.text(QStringLiteral("Extra 1")));
    state.write(MakeBHT("00", amgp ? QStringLiteral("1") : state.FileID, "CH", "0019", c_.clock));
    const bool production = isProductionMode(mode);
    const char *version = institutional ? (production ? kInstitutionalVersion : kInstitutionalTestVersion)
                                        : (production ? kProfessionalVersion : kProfessionalTestVersion);
    state.write(MakeREF("87", version));

    writeSubmitterAndReceiver(state, ediReceiver, practice, receiver, *header_);

    state.hierarchicalId = 0;
    claimsInTransactionSet_ = 0;
}

void Claim837Writer::continueInNextTransactionSet(BuildState &state, const CurrentRows &rows)
{
    state.write(MakeSE(*state.Claim837File, state.BatchNumber));
    beginTransactionSet(state, rows.ediReceiver, rows.practice, rows.receiver);
}

void Claim837Writer::writeSubmitterAndReceiver(BuildState &state, const Row &ediReceiver, const Row &practice,
                                               const Row &receiver, const InterchangeHeader &header)
{
    const bool institutional = state.institutional();
    const QString submitter2 = receiver.text(QStringLiteral("Submitter ID 2"));
    const QString submitterId = submitter2.isEmpty() ? ediReceiver.text(QStringLiteral("Submitter ID 1")) : submitter2;
    {
        const RecordBeingWritten practiceName(state, RecordBeingWritten::PracticeInformation{});
        state.write(MakeNM1("41", "2", practice.text(QStringLiteral("Practice Name")), "", "", "46", submitterId));
    }

    // The submitter's PER04 is the practice's phone: an institutional file takes its digits as typed,
    // a professional one the "(999)999-9999" form.
    const QString phone = practice.text(QStringLiteral("Phone"));
    if (institutional ? x12::AlphaNumOnly(phone).isEmpty() : phone.size() != 13)
        state.addError(QStringLiteral(
            "This practice does not have a phone number in Practice Information. It is a required element."));

    const QString contact = ediReceiver.text(QStringLiteral("Contact")).isEmpty()
        ? QStringLiteral("ANY BODY")
        : ediReceiver.text(QStringLiteral("Contact"));
    const QString accessId = state.SubmitterAccessID.isEmpty() ? QStringLiteral("V00021") : state.SubmitterAccessID;
    const QString &version = c_.programVersion;
    const bool availity = state.FCHouse == QLatin1String("AVAILITY");
    const bool thin = state.FCHouse == QLatin1String("THIN");

    if (availity || thin)
        state.write(MakePER(contact, "TE", phone, availity ? "ED" : "EM", accessId, "", ""));
    else if (institutional)
        state.write(MakePER(contact, "TE", phone, "", "", "", ""));
    else
        state.write(MakePER(contact, "TE", phone, "ED", version, "", ""));
    if (institutional)
        state.write(MakePER("EDI Version", "TE", x12::PadString(version, QStringLiteral("0"), 13, false), "", "",
                            "", ""));
    else if (availity || thin)
        state.write(MakePER("EDI Version", "ED", version, "", "", "", ""));

    QString receiverId = header.receiverId;
    if (!institutional) {
        if (claimfilename::isAmgpTx(ediReceiver.text(QStringLiteral("Extra 1"))))
            receiverId = QStringLiteral("AMGP0001");
        else if (state.FCHouse == QLatin1String("EMDEON") || state.FCHouse == QLatin1String("GENERIC"))
            receiverId = ediReceiver.text(QStringLiteral("Interchange_ReceiverID"));
    }
    state.write(MakeNM1("40", "2", receiver.text(QStringLiteral("Name")), "", "", "46", receiverId));
}

void Claim837Writer::openBatch(BuildState &state, const QString &billingProvider)
{
    state.beginWriting(billingProvider);
    state.billingProviderHL = state.nextHierarchicalId();
    state.write(MakeHL(state.billingProviderHL, 0, "20", "1"));
}

void Claim837Writer::writeBatches(BuildState &state, const CurrentRows &rows)
{
    if (claimsInTransactionSet_ >= kMaxClaimsPerTransactionSet)
        continueInNextTransactionSet(state, rows);
    const QString billingProvider = QStringLiteral("The billing provider %1 of payer %2")
                                        .arg(rows.provider.text(QStringLiteral("Code")),
                                             rows.payer.text(QStringLiteral("InsuranceCarrier")));
    openBatch(state, billingProvider);
    // The billing provider's loops as written: a batch that goes on in the next transaction set
    // opens there with them again (its checks and verification row are not repeated).
    std::vector<std::string> billingProviderLoops;
    state.batchRecord = &billingProviderLoops;
    c_.loops.writeBillingProvider(state, rows);
    state.batchRecord = nullptr;

    const QString receiverCode = rows.receiver.text(QStringLiteral("Code"));
    const std::vector<Row> claims = c_.selection.claims(rows.payer.text(QStringLiteral("InsuranceCarrier")),
                                                        rows.provider.text(QStringLiteral("Provider")), receiverCode);
    if (claims.empty())
        reportEmptyBatch(state, receiverCode);
    c_.progress.setCurrentMaximum(int(claims.size()));
    std::vector<Row> expected;
    expected.reserve(claims.size());
    QSet<int> named;
    for (const Row &claim : claims) {
        const int number = claim.integer(QStringLiteral("Claim Number"));
        if (!state.claimsDone.contains(number) && !named.contains(number)) {
            named.insert(number);
            expected.push_back(claim);
        }
    }
    c_.loops.expectClaims(expected);
    for (const Row &claim : claims) {
        // A practice row that repeats (two remittance rows of one claim) repeats the claim's row:
        // the claim is written once.
        const int number = claim.integer(QStringLiteral("Claim Number"));
        if (!state.claimsDone.contains(number)) {
            if (claimsInTransactionSet_ >= kMaxClaimsPerTransactionSet) {
                continueInNextTransactionSet(state, rows);
                openBatch(state, billingProvider);
                for (const std::string &segment : billingProviderLoops)
                    state.write(segment);
            }
            state.claimsDone.insert(number);
            state.beginWriting(
                QStringLiteral("Claim %1 (chart %2)").arg(number).arg(claim.text(QStringLiteral("Chart Number"))));
            const std::size_t leftOut = state.claimsLeftOut.size();
            c_.loops.writeClaim(state, rows, claim);
            if (state.claimsLeftOut.size() == leftOut)
                ++claimsInTransactionSet_;
        }
        c_.progress.stepCurrent();
    }
}

void Claim837Writer::nameClaimsNotReached(BuildState &state, const QString &receiverCode)
{
    // A build mostly writes every claim it takes up: the claims' rows are read only when one was not.
    const std::vector<int> numbers = c_.selection.claimNumbersTakenUp(receiverCode);
    if (std::all_of(numbers.begin(), numbers.end(), [&state](int number) { return state.claimsDone.contains(number); }))
        return;
    for (const Row &claim : c_.selection.claimsTakenUp(receiverCode)) {
        const int number = claim.integer(QStringLiteral("Claim Number"));
        if (state.claimsDone.contains(number))
            continue;
        const QString chart = claim.text(QStringLiteral("Chart Number"));
        const QString reason = claimsleftout::reasonNotSelected(claim, state.secondary());
        if (claimsleftout::waitsForPrimaryAnswer(claim, state.secondary()))
            state.holdBack(receiverCode, number, chart, reason);
        else
            state.leaveOut(receiverCode, number, chart, reason);
    }
}

void Claim837Writer::reportEmptyBatch(BuildState &state, const QString &receiverCode)
{
    const bool secondary = state.secondary();
    const QString insuredColumn = secondary ? QStringLiteral("Insured #2") : QStringLiteral("Insured #1");
    QString text = QStringLiteral("Problem in claim query, no claims were found.\r\n")
        + QStringLiteral("Make sure the following Case(s) have/has a valid \"%1\"\n").arg(insuredColumn);
    platform::db::Query bad = secondary ? c_.dm.claims.qryBadInsured2(receiverCode)
                                        : c_.dm.claims.qryBadInsured1(receiverCode);
    while (bad.next()) {
        try {
            const QString chart = bad.text(QStringLiteral("Chart Number"));
            const QString caseNumber = bad.text(QStringLiteral("Case Number"));
            const QString insured = bad.text(insuredColumn);
            QString entry = chart + QStringLiteral(" : ") + caseNumber;
            // A chart without its patient row has no case either: the patient is what is missing.
            if (bad.isNull(QStringLiteral("PatientFound")))
                entry += QStringLiteral(" : the patient row is missing");
            else if (bad.isNull(QStringLiteral("CaseFound")))
                entry += QStringLiteral(" : the case row is missing");
            else if (!insured.isEmpty())
                entry += QStringLiteral(" : ") + insured;
            else
                entry += secondary ? QStringLiteral(" BLANK") : QStringLiteral(" : BLANK");
            text += BuildState::oneLine(entry) + QLatin1Char('\n');
        } catch (const platform::db::Error &) {
            text += QStringLiteral(" : bad case number\n");
        }
    }
    state.appendErrorText(text);
}
