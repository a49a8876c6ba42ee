#include "reports/converters/ReportConverters.h"

namespace reports {

namespace {

template <ConvertedReport (*convert)(const ReportLines &)>
ConvertedReport anyClearinghouse(const ReportLines &lines, std::string_view)
{
    return convert(lines);
}

struct DisplayRule {
    std::string_view ext;
    std::string_view clearinghouse;  // empty: any clearinghouse
    ReportConverter convert;
};

constexpr DisplayRule kDisplayRules[] = {
    {"EBR", "AVAILITY", anyClearinghouse<ConvertEBR>},
    {"IBR", "AVAILITY", anyClearinghouse<ConvertIBR>},
    {"DPR", "AVAILITY", anyClearinghouse<ConvertDPR>},
    {"27S", "", Convert27S},
    {"997", "", anyClearinghouse<Convert997>},
    // An interchange acknowledgment alone is read by the same converter, so a rejection shows in red.
    {"TA1", "", anyClearinghouse<Convert997>},
    {"RSP", "PRACTICEINSIGHT", anyClearinghouse<ConvertRSPpi>},
    {"INS", "PRACTICEINSIGHT", anyClearinghouse<ConvertRSPpi>},
};

}  // namespace

ReportConverter DisplayConverterFor(std::string_view ext, std::string_view clearinghouseCode)
{
    for (const auto &rule : kDisplayRules) {
        if (rule.ext == ext && (rule.clearinghouse.empty() || rule.clearinghouse == clearinghouseCode))
            return rule.convert;
    }
    return nullptr;
}

}  // namespace reports
