#include "x12/SegmentRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace x12;

namespace {

// The faults of one segment as "position-component kind".
std::vector<std::string> faultsOf(std::string_view segment)
{
    std::vector<std::string> faults;
    CheckSegmentRules(segment, [&](const ElementFault &f) {
        faults.push_back(std::to_string(f.position) + "-" + std::to_string(f.component) + " "
                         + std::to_string(int(f.kind)));
    });
    return faults;
}

std::string fault(int position, int component, ElementFaultKind kind)
{
    return std::to_string(position) + "-" + std::to_string(component) + " " + std::to_string(int(kind));
}

}  // namespace

TEST(SegmentRules, NameWhatTheGuidesRejectAndPassWhatTheyTake)
{
    const struct {
        const char *segment;
        std::vector<std::string> faults;
    } cases[] = {
        // Military post offices and Canadian postal codes are addresses the guides take.
        {"N4*APO*AP*96601~", {}},
        {"N4*APO*AA*34001~", {}},
        {"N4*FPO*AE*09501~", {}},
        {"N4*OTTAWA*ON*K1A0B1~", {}},
        {"N4*LISBOA*NA*1000001*PT~", {}},
        // A US ZIP code is digits.
        {"N4*AUSTIN*TX*7870I~", {fault(3, 0, ElementFaultKind::NotACode)}},
        {"N4*AUSTIN*ZZ*78701~", {fault(2, 0, ElementFaultKind::NotACode)}},
        // The other payer's adjudication of a line: payer, amount, units, and no qualifier without its code.
        {"SVD*00952*0**0450*1~", {}},
        {"SVD*00952*0*HC:99213**1~", {}},
        {"SVD*00952*0*HC:*0450*1~", {fault(3, 2, ElementFaultKind::Missing)}},
        {"SVD**0*HC:99213~", {fault(1, 0, ElementFaultKind::Missing), fault(5, 0, ElementFaultKind::Missing)}},
        // The other payer's loops: the SBR's responsibility, the AMT's amount, the OI's two codes.
        {"SBR*P*18*******MB~", {}},
        {"SBR**18~", {fault(1, 0, ElementFaultKind::Missing)}},
        {"AMT*D*0~", {}},
        {"AMT*D~", {fault(2, 0, ElementFaultKind::Missing)}},
        {"OI***Y*C**Y~", {}},
        {"OI***Y~", {fault(6, 0, ElementFaultKind::Missing)}},
        // Remark codes have the shape of the published list: M, MA or N, then digits, upper case.
        {"MOA***MA01*N130*M15~", {}},
        {"MOA***QQ RR~", {fault(3, 0, ElementFaultKind::NotACode)}},
        {"MOA*****MA01*N-1~", {fault(6, 0, ElementFaultKind::NotACode)}},
        {"MOA***XYZ99~", {fault(3, 0, ElementFaultKind::NotACode)}},
        {"MOA***n130*ma130~", {fault(3, 0, ElementFaultKind::NotACode), fault(4, 0, ElementFaultKind::NotACode)}},
        {"MOA***MA*N~", {fault(3, 0, ElementFaultKind::NotACode), fault(4, 0, ElementFaultKind::NotACode)}},
        // The subscriber, the patient and the supervising provider are persons with a first name.
        {"NM1*DQ*1*HANSEN*T***XX*1241895097~", {}},
        {"NM1*DQ*1*HANSEN*****XX*1241895097~", {fault(4, 0, ElementFaultKind::Missing)}},
        {"NM1*QC*1*HANSEN~", {fault(4, 0, ElementFaultKind::Missing)}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(faultsOf(c.segment), c.faults) << c.segment;
}
