// Health care code segments (HI): diagnoses, condition, value, occurrence, span and procedure codes.
#include "claims/SegmentBuilders.h"

#include "x12/TextFilters.h"
#include "x12/X12Elements.h"

namespace ansisegments {

using x12::AlphaNumOnly;

std::string MakeHI(const std::array<QualifiedCode, 12> &codes)
{
    SegmentText hi("HI");
    for (std::size_t pair = 0; pair < codes.size(); ++pair) {
        const std::string code = AlphaNumOnly(codes[pair].code);
        const bool last = pair + 1 == codes.size();
        if (pair == 0 || !code.empty())
            hi.addComposite({codes[pair].qualifier, code});
        else if (!last)
            hi.add("");   // keeps the later codes at their positions
    }
    return hi.finish();
}

std::string MakeHIBG(const std::array<Value, 11> &conditionCodes)
{
    SegmentText hi("HI");
    for (std::size_t n = 0; n < conditionCodes.size(); ++n) {
        const std::string code = AlphaNumOnly(conditionCodes[n]);
        const bool last = n + 1 == conditionCodes.size();
        if (n == 0 || !code.empty())
            hi.addComposite({"BG", code});
        else if (!last)
            hi.add("");
    }
    return hi.finish();
}

std::string MakeHIBE(const std::array<CodeAmount, 12> &valueCodes)
{
    SegmentText hi("HI");
    for (std::size_t n = 0; n < valueCodes.size(); ++n) {
        if (n == 0 || !valueCodes[n].code.empty())
            hi.addComposite({"BE", valueCodes[n].code, "", "", valueCodes[n].amount});
        else
            hi.add("");
    }
    return hi.finish();
}

std::string MakeHIBH(const std::array<CodeDate, 8> &occurrences)
{
    SegmentText hi("HI");
    for (std::size_t n = 0; n < occurrences.size(); ++n) {
        const Value &code = occurrences[n].code;
        const std::string date = D8Date(occurrences[n].date);
        const bool written = n == 0 ? !date.empty() : !code.empty() && !date.empty();
        if (written)
            hi.addComposite({"BH", code, "D8", date});
        else if ((n == 1 || n == 2) && code.empty())
            hi.add("");
    }
    return hi.finish();
}

std::string MakeHIBI(const Value &spanCode1, const Value &spanCode2, const QDate &fromDate1, const QDate &toDate1,
                     const QDate &fromDate2, const QDate &toDate2)
{
    SegmentText hi("HI");
    hi.addComposite({"BI", spanCode1, "RD8", D8Date(fromDate1) + '-' + D8Date(toDate1)});
    if (!spanCode2.empty())
        hi.addComposite({"BI", spanCode2, "RD8", D8Date(fromDate2) + '-' + D8Date(toDate2)});
    return hi.finish();
}

std::string MakeHIBO(const std::array<CodeDate, 5> &procedures)
{
    SegmentText hi("HI");
    for (const CodeDate &procedure : procedures) {
        if (procedure.code.empty())
            continue;
        const std::string date = D8Date(procedure.date);
        if (date.empty())
            hi.addComposite({"BO", procedure.code});
        else
            hi.addComposite({"BO", procedure.code, "D8", date});
    }
    return hi.finish();
}

}  // namespace ansisegments
