// Service lines, drug and measurement data, and the other payers' adjudication of a line.
#include "claims/SegmentBuilders.h"

#include "x12/TextFilters.h"
#include "x12/X12Elements.h"

#include <charconv>
#include <cmath>

namespace ansisegments {

using x12::AlphaNumOnly;
using x12::StripX12Delimiters;

namespace {

// Qualifier (when given), code, then each modifier that is not empty.
std::vector<std::string> procedureComposite(const std::string &qualifier, const std::string &code,
                                            const std::vector<std::string> &modifiers)
{
    std::vector<std::string> parts;
    if (!qualifier.empty())
        parts.push_back(qualifier);
    parts.push_back(code);
    for (const std::string &modifier : modifiers) {
        if (!modifier.empty())
            parts.push_back(modifier);
    }
    return parts;
}

std::vector<std::string> alphaNumModifiers(const Modifiers &modifiers)
{
    std::vector<std::string> clean;
    for (const Value &modifier : modifiers)
        clean.push_back(AlphaNumOnly(modifier));
    return clean;
}

// "123" gives 1:2:3; no pointers give four empty components.
std::vector<std::string> pointerComposite(const std::string &pointers)
{
    if (pointers.empty())
        return {"", "", "", ""};
    std::vector<std::string> parts;
    for (char pointer : pointers)
        parts.emplace_back(1, pointer);
    return parts;
}

bool revenueCodeTakesRate(const std::string &revenueCode)
{
    int number = 0;
    const char *end = revenueCode.data() + revenueCode.size();
    const auto [at, error] = std::from_chars(revenueCode.data(), end, number);
    if (revenueCode.empty() || error != std::errc() || at != end)
        return false;
    return (number >= 100 && number <= 219) || number == 1002;
}

}  // namespace

std::string MakeLX(int lineNumber)
{
    return SegmentText("LX").add(std::to_string(lineNumber)).finish();
}

std::string MakeSV1(const SV1Values &line)
{
    const std::string emergency = line.emergencyIndicator.str() == "Y" ? "Y" : "";
    return SegmentText("SV1")
        .addComposite(procedureComposite(RemoveDelimiters(line.procedureQualifier),
                                         StripX12Delimiters(line.procedureCode), alphaNumModifiers(line.modifiers)))
        .add(FormatAmount(line.lineCharge, true, true))
        .add(StripX12Delimiters(line.unitOfMeasure))
        .add(FormatQuantity(line.quantity, true))
        .add(StripX12Delimiters(line.placeOfService))
        .add(StripX12Delimiters(line.serviceTypeCode))
        .addComposite(pointerComposite(ElementValue(line.diagnosisPointers)))
        .add("")
        .add(emergency)
        .add("")
        .add(line.epsdtIndicator)
        .add(line.familyPlanningIndicator)
        .add("")
        .add("")
        .add(line.copayStatusCode)
        .finish();
}

std::string MakeSV2(const SV2Values &line)
{
    const std::string code = ElementValue(line.procedureCode);
    std::string qualifier = ElementValue(line.procedureQualifier);
    if (qualifier != "HC" && qualifier != "IV" && qualifier != "N1" && qualifier != "N2" && qualifier != "N3"
        && qualifier != "N4" && qualifier != "ZZ")
        qualifier = "HC";
    std::string unit = ElementValue(line.unitOfMeasure);
    if (unit != "DA" && unit != "F2" && unit != "UN")
        unit = "UN";
    std::string rate = RemoveDelimiters(line.unitRate);
    if (rate.empty() && line.quantity != 0 && revenueCodeTakesRate(ElementValue(line.revenueCode))) {
        const double perUnit = double(line.lineCharge.units()) / line.quantity;
        rate = FormatAmount(platform::Money::fromUnits(std::llround(perUnit)), false, false);
    }
    // A line billed by its revenue code alone has no procedure composite: no modifiers of no code.
    return SegmentText("SV2")
        .add(line.revenueCode)
        .addComposite(code.empty() ? std::vector<std::string>{}
                                   : procedureComposite(qualifier, code, alphaNumModifiers(line.modifiers)))
        .add(FormatAmount(line.lineCharge, true, true))
        .add(unit)
        .add(FormatQuantity(line.quantity, true))
        .add(rate)
        .finish();
}

std::string MakeQTY(const Value &quantityQualifier, const Value &quantity, const Value &unitComposite)
{
    return SegmentText("QTY").add(quantityQualifier).add(quantity).add(unitComposite).finish();
}

std::string MakeMEA(const Value &referenceIdentificationCode, const Value &measurementQualifier, const Value &value)
{
    if (referenceIdentificationCode.empty() || measurementQualifier.empty() || value.empty())
        return {};
    return SegmentText("MEA").add(referenceIdentificationCode).add(measurementQualifier).add(value).finish();
}

std::string MakeLIN(const Value &nationalDrugCode)
{
    if (nationalDrugCode.empty())
        return {};
    return SegmentText("LIN").add("").add("N4").add(StripX12Delimiters(nationalDrugCode)).finish();
}

std::string MakeCTP(const Value &unitPrice, const Value &quantity, const Value &unitComposite)
{
    if (unitPrice.empty() && quantity.empty() && unitComposite.empty())
        return {};
    return SegmentText("CTP").add("").add("").add(unitPrice).add(quantity).add(unitComposite).finish();
}

std::string MakeSVD(const Value &payerIdentifier, const Value &procedureCode, const Modifiers &modifiers,
                    const Value &paidUnits, const Value &productOrServiceId, platform::Money paidAmount)
{
    std::vector<std::string> clean;
    for (const Value &modifier : modifiers)
        clean.push_back(RemoveDelimiters(modifier));
    // A line billed by its revenue code alone has no procedure composite at all: no qualifier without
    // its code, and no modifiers of nothing.
    const std::string code = Trimmed(Cut(ElementValue(procedureCode), 5));
    return SegmentText("SVD")
        .add(payerIdentifier)
        .add(FormatAmount(paidAmount, true, false))
        .addComposite(code.empty() ? std::vector<std::string>{} : procedureComposite("HC", code, clean))
        .add(productOrServiceId)
        .add(paidUnits)
        .finish();
}

std::string MakeCAS(const std::string &segmentSoFar, const Value &adjustmentGroupCode, const Value &reasonCode,
                    platform::Money amount, double quantity)
{
    // Each triple ends with a "*" that the next triple replaces, so the text stays open for more.
    std::string cas = segmentSoFar.empty() ? "CAS*" + ElementValue(adjustmentGroupCode)
                                           : segmentSoFar.substr(0, segmentSoFar.size() - 1);
    cas += '*' + ElementValue(reasonCode);
    cas += '*' + FormatAmount(amount, true, false);
    cas += '*' + FormatQuantity(quantity, false);
    return cas + '*';
}

std::string RemarkCodeElement(const Value &remarkCode)
{
    return UpperCase(ElementValue(remarkCode));
}

std::string MakeMOA(const MOAValues &outpatient)
{
    const auto number = [](platform::Money value) { return FormatAmount(value, false, true); };
    return SegmentText("MOA")
        .add(number(outpatient.reimbursementRate))
        .add(number(outpatient.hcpcsPayableAmount))
        .add(RemarkCodeElement(outpatient.remarkCode1))
        .add(RemarkCodeElement(outpatient.remarkCode2))
        .add(RemarkCodeElement(outpatient.remarkCode3))
        .add(RemarkCodeElement(outpatient.remarkCode4))
        .add(RemarkCodeElement(outpatient.remarkCode5))
        .add(number(outpatient.esrdPaymentAmount))
        .add(number(outpatient.nonPayableProfessionalComponent))
        .finish();
}

}  // namespace ansisegments
