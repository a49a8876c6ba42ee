// Claim-level segments: claim, dates, attachments, contract, amounts, notes, ambulance and institutional data.
#include "claims/SegmentBuilders.h"

#include "x12/TextFilters.h"
#include "x12/X12Elements.h"

#include <algorithm>

namespace ansisegments {

using x12::AlphaNumOnly;
using x12::StripX12Delimiters;

namespace {

bool isOneOf(const std::string &value, std::initializer_list<std::string_view> codes)
{
    return std::find(codes.begin(), codes.end(), value) != codes.end();
}

// One code character: upper-cased, cut to one character, kept when it is among `allowed`.
std::string singleCode(const Value &value, std::string_view allowed)
{
    const std::string code = AlphaNumOnly(Cut(UpperCase(ElementValue(value)), 1));
    return !code.empty() && allowed.find(code[0]) != std::string_view::npos ? code : std::string();
}

}  // namespace

std::string MakeCLM(const CLMValues &claim)
{
    const std::string charge = claim.totalCharge.str() == "000" ? "0" : claim.totalCharge.str();
    const std::string delay = ElementValue(claim.delayReasonCode);
    const bool delayKept = isOneOf(delay, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"});

    SegmentText clm("CLM");
    clm.add(claim.claimSubmitterIdentifier)
        .add(charge)
        .add("")
        .add("")
        .addComposite({claim.facilityCodeValue, claim.facilityCodeQualifier, claim.claimFrequencyCode})
        .add(claim.providerSignatureIndicator)
        .add(claim.assignmentCode)
        .add(claim.benefitsAssignmentCertification)
        .add(claim.releaseOfInformationCode)
        .add(claim.patientSignatureSourceCode);
    if (claim.relatedCause1.empty())
        clm.add("");
    else
        clm.addComposite({claim.relatedCause1, claim.relatedCause2, claim.relatedCause3, claim.accidentState, ""});
    clm.add(claim.specialProgramCode);
    for (int element = 13; element <= 17; ++element)
        clm.add("");
    clm.add(claim.eobIndicator).add(claim.claimSubmissionReasonCode).add(delayKept ? delay : std::string());
    return clm.finish();
}

std::string MakeDTP(const Value &dateQualifier, const Value &fromDate, const Value &toDate, bool forceRange)
{
    SegmentText dtp("DTP");
    dtp.add(dateQualifier);
    if (forceRange || (!toDate.empty() && toDate.str() != fromDate.str()))
        dtp.add("RD8").add(ElementValue(fromDate) + '-' + ElementValue(toDate));
    else
        dtp.add("D8").add(fromDate);
    return dtp.finish();
}

std::string MakeDTPDT(const Value &dateQualifier, const Value &dateTime)
{
    return SegmentText("DTP").add(dateQualifier).add("DT").add(dateTime).finish();
}

std::string MakeDTPTM(const Value &dateQualifier, const Value &time)
{
    return SegmentText("DTP").add(dateQualifier).add("TM").add(Cut(AlphaNumOnly(time), 4)).finish();
}

std::string MakePWK(const Value &reportTypeCode, const Value &reportTransmissionCode,
                    const Value &attachmentControlNumber)
{
    const std::string type = ElementValue(reportTypeCode);
    const std::string transmission = ElementValue(reportTransmissionCode);
    const std::string control = ElementValue(attachmentControlNumber);
    if (type.empty() && transmission.empty() && control.empty())
        return {};
    SegmentText pwk("PWK");
    pwk.add(Cut(type, 2)).add(Cut(transmission, 2));
    if (!control.empty())
        pwk.add("").add("").add("AC").add(Cut(control, 80));
    return pwk.finish();
}

std::string MakeCN1(const Value &contractTypeCode, const Value &amount, const Value &percent,
                    const Value &contractCode, const Value &termsDiscountPercent, const Value &versionIdentifier)
{
    if (contractTypeCode.empty() && amount.empty() && percent.empty() && contractCode.empty()
        && termsDiscountPercent.empty() && versionIdentifier.empty())
        return {};
    return SegmentText("CN1")
        .add(contractTypeCode)
        .add(amount)
        .add(percent)
        .add(contractCode)
        .add(termsDiscountPercent)
        .add(versionIdentifier)
        .finish();
}

std::string MakeAMT(const Value &amountQualifier, platform::Money amount)
{
    const std::string &qualifier = amountQualifier.str();
    const bool signedAmount = qualifier == "D";
    const bool zeroAsDigit = signedAmount || isOneOf(qualifier, {"B6", "AAE", "C4"});
    const std::string text = FormatAmount(amount, zeroAsDigit, signedAmount);
    if (text.empty())
        return {};
    return SegmentText("AMT").add(qualifier).add(text).finish();
}

std::string MakeK3(const Value &fileInformation)
{
    const std::string text = StripX12Delimiters(fileInformation);
    if (text.empty())
        return {};
    return SegmentText("K3").add(text).finish();
}

std::string MakeNTE(const Value &noteReferenceCode, const Value &noteText)
{
    return SegmentText("NTE").add(noteReferenceCode).add(TextElement(noteText)).finish();
}

std::string MakeCR1(const CR1Values &ambulance)
{
    const std::string weight = RemoveDelimiters(Cut(ambulance.patientWeight, 10));
    const std::string distance = AlphaNumOnly(Cut(ambulance.transportDistance, 15));
    const auto purpose = [](const Value &text) { return TextElement(text); };

    return SegmentText("CR1")
        .add(weight.empty() ? "" : "LB")
        .add(weight)
        .add(singleCode(ambulance.ambulanceTransportCode, "IRTX"))
        .add(singleCode(ambulance.transportReasonCode, "ABCDE"))
        .add(distance.empty() ? "" : "DH")
        .add(distance)
        .add("")   // CR107 and CR108, origin and destination, are not used in the claim files
        .add("")
        .add(purpose(ambulance.roundTripPurpose))
        .add(purpose(ambulance.stretcherPurpose))
        .finish();
}

std::string MakeCR2(const std::array<Value, 12> &values)
{
    SegmentText cr2("CR2");
    for (const Value &value : values)
        cr2.add(value);
    return cr2.finish();
}

std::string MakeCRC(const std::array<Value, 7> &values)
{
    SegmentText crc("CRC");
    for (const Value &value : values)
        crc.add(value);
    return crc.finish();
}

std::string MakeCL1(const Value &admissionTypeCode, const Value &admissionSourceCode, const Value &patientStatusCode)
{
    return SegmentText("CL1").add(admissionTypeCode).add(admissionSourceCode).add(patientStatusCode).finish();
}

}  // namespace ansisegments
