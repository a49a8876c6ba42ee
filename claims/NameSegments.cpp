// Names, addresses, contacts, demographics, subscriber and patient.
#include "claims/SegmentBuilders.h"

#include "x12/TextFilters.h"
#include "x12/X12Elements.h"

namespace ansisegments {

using x12::AlphaNumOnly;
using x12::DigitsOnly;
using x12::StripX12Delimiters;

namespace {

// A name as free text, without the blanks that joined parts leave in front ("" + " " + "CLINIC"). A
// name without a letter or digit (an apostrophe alone, what is left of an emoji) names no one: it is
// empty, so that a name the guides require is named as missing instead of being sent as "'".
std::string nameElement(const Value &name)
{
    std::string element = TextElement(Trimmed(StripX12Delimiters(name)));
    if (AlphaNumOnly(element).empty())
        element.clear();
    return element;
}

// A US ZIP code is its digits, 9 or else the first 5; a postal code with letters (Canada's "K1A 0B1")
// is a code of another country and keeps its letters and digits, without the blank: the element
// carries a postal code without punctuation or blanks.
std::string postalCodeElement(const Value &postalCode)
{
    const std::string letters = UpperCase(AlphaNumOnly(postalCode));
    const std::string digits = DigitsOnly(letters);
    if (digits.size() != letters.size())
        return letters;
    return digits.size() >= 9 ? Cut(digits, 9) : Cut(digits, 5);
}

}  // namespace

std::string MakeNM1(const Value &entityIdentifierCode, const Value &entityTypeQualifier, const Value &lastName,
                    const Value &firstName, const Value &middleName, const Value &identificationCodeQualifier,
                    const Value &identificationCode)
{
    const std::string code = UpperCase(StripX12Delimiters(identificationCode));
    SegmentText nm1("NM1");
    nm1.add(entityIdentifierCode)
        .add(entityTypeQualifier)
        .add(nameElement(lastName))
        .add(nameElement(firstName))
        .add(UpperCase(AlphaNumOnly(middleName, true)));
    if (!code.empty())
        nm1.add("").add("").add(identificationCodeQualifier).add(code);
    return nm1.finish();
}

std::string MakeN3(const Value &addressLine1, const Value &addressLine2)
{
    std::string line1 = Trimmed(TextElement(addressLine1));
    const std::string line2 = Trimmed(TextElement(addressLine2));
    if (line1.empty() && line2.empty())
        return {};
    if (line1.empty())
        line1 = "NA";
    return SegmentText("N3").add(line1).add(line2).finish();
}

std::string MakeN4(const Value &city, const Value &state, const Value &postalCode, const Value &countryCode)
{
    std::string cityText = Trimmed(TextElement(AlphaNumOnly(city, true)));
    std::string stateText = AlphaNumOnly(state);
    std::string postal = postalCodeElement(postalCode);
    const std::string country = AlphaNumOnly(countryCode);
    if (cityText.empty() && stateText.empty() && postal.empty() && country.empty())
        return {};
    if (cityText.empty())
        cityText = "NA";
    if (stateText.empty())
        stateText = "NA";
    if (postal.empty())
        postal = "00000";
    return SegmentText("N4").add(cityText).add(stateText).add(postal).add(country).finish();
}

std::string MakeREF(const Value &referenceQualifier, const Value &referenceValue)
{
    const std::string value = Trimmed(StripX12Delimiters(referenceValue));
    if (referenceQualifier.empty() || value.empty())
        return {};
    return UpperCase(SegmentText("REF").add(referenceQualifier).add(value).finish());
}

std::string MakePER(const Value &contactName, const Value &qualifier1, const Value &number1, const Value &qualifier2,
                    const Value &number2, const Value &qualifier3, const Value &number3)
{
    const std::string first = qualifier1.str() == "TE" ? AlphaNumOnly(number1) : StripX12Delimiters(number1);
    return SegmentText("PER")
        .add("IC")
        .add(TextElement(contactName))
        .add(qualifier1)
        .add(first)
        .add(qualifier2)
        .add(number2)
        .add(qualifier3)
        .add(number3)
        .finish();
}

std::string MakePRV(const Value &providerCode, const Value &taxonomyCode, const Value &referenceQualifier)
{
    return SegmentText("PRV").add(providerCode).add(referenceQualifier).add(taxonomyCode).finish();
}

std::string MakeDMG(const Value &dateOfBirth, const Value &gender, const Value &dmg05Code)
{
    SegmentText dmg("DMG");
    dmg.add("D8").add(dateOfBirth);
    const std::string genderCode = ElementValue(gender);
    if (genderCode.empty())
        return dmg.add("U").finish();
    const std::string code = ElementValue(dmg05Code);
    const bool validCode = code.size() == 1 && code[0] >= '1' && code[0] <= '5';
    return dmg.add(genderCode.substr(0, 1)).add("").add(validCode ? code : std::string()).finish();
}

std::string MakeSBR(const Value &payerResponsibilityCode, const Value &individualRelationshipCode,
                    const Value &groupNumber, const Value &groupName, const Value &insuranceTypeCode,
                    const Value &claimFilingIndicatorCode)
{
    return SegmentText("SBR")
        .add(payerResponsibilityCode)
        .add(individualRelationshipCode)
        .add(AlphaNumOnly(groupNumber))
        .add(TextElement(groupName))
        .add(insuranceTypeCode)
        .add("")
        .add("")
        .add("")
        .add(claimFilingIndicatorCode)
        .finish();
}

std::string MakePAT(const Value &individualRelationshipCode, const Value &dateOfDeath, const Value &patientWeight,
                    const Value &pregnancyIndicator)
{
    SegmentText pat("PAT");
    pat.add(individualRelationshipCode).add("").add("").add("");
    const bool died = !dateOfDeath.empty();
    pat.add(died ? "D8" : "").add(dateOfDeath);
    if (!patientWeight.empty())
        pat.add("01").add(patientWeight).add(pregnancyIndicator);
    return pat.finish();
}

std::string MakeOI(const Value &benefitsAssignmentCertification, const Value &patientSignatureSourceCode,
                   const Value &releaseOfInformationCode)
{
    return SegmentText("OI")
        .add("")
        .add("")
        .add(benefitsAssignmentCertification)
        .add(patientSignatureSourceCode)
        .add("")
        .add(releaseOfInformationCode)
        .finish();
}

}  // namespace ansisegments
