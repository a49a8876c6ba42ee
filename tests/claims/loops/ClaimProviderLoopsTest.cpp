#include "ProviderLoopsFixture.h"

#include <gtest/gtest.h>

// Claim 1 names R1 (JONES ANN B, NPI 2222222224, SSN 987-65-4321) as referring and supervising
// provider; the batch's provider is PRV1 billed to the Medicare payer 11111; F1 is a hospital.

namespace {

using F = ProviderLoopsFixture;

void setType(F &f, const char *type) { f.update("MWINS", "Code", "INS01", {{"Type", type}}); }

const QString kR1 = QStringLiteral("NM1*DN*1*JONES*ANN*B***XX*2222222224");
const QString kRendering = QStringLiteral("NM1*82*1*SMITH*JOHN*Q***XX*1111111112");
const QString kFacility = QStringLiteral("NM1*FA*2*CITY HOSPITAL*****XX*3333333336");
const QString kFacilityAddress[] = {QStringLiteral("N3*9 ELM ST"), QStringLiteral("N4*PEORIA*IL*61602")};
const QString kNoNpi = QStringLiteral("The Provider does not have a NPI. It is required when sending NPI only claims.");

void referring(F &f) { f.loops->Build2310A_a(f.state, f.rows(), F::claim()); }
void rendering(F &f) { f.loops->Build2310B_a(f.state, f.rows(), F::claim(), true, "P100", "1C"); }
void facility(F &f) { f.loops->Build2310D_a(f.state, f.rows(), F::claim(), "F1"); }

// The identifier rules of data version 27 on: practice rule 1, provider rule 10 (read after the
// billing provider loop), facility rule 30 and referring-provider rule 50 for R1.
void rules(F &f)
{
    f.state.dataVersion = 28;
    f.insert("MWEDI_ID", {{"ID", 1}, {"ID Type", 1}, {"NPI", "1234567893"}});
    f.insert("MWEDI_ID", {{"ID", 10}, {"ID Type", 2}, {"Code", "PRV1"}, {"Provider Claim Type", 2},
                          {"NPI", "1111111112"}, {"Taxonomy Code", "207R00000X"}, {"SSN", "123-45-6789"},
                          {"Legacy 1", "P100"}, {"Legacy Qualifier 1", "1C"}, {"Legacy 2", "Z9"},
                          {"Legacy Qualifier 2", "L"}});
    f.insert("MWEDI_ID", {{"ID", 30}, {"ID Type", 3}, {"Code", "F1"}, {"NPI", "3333333336"}, {"Legacy 1", "12345"},
                          {"Legacy Qualifier 1", "1c"}});
    f.insert("MWEDI_ID", {{"ID", 50}, {"ID Type", 4}, {"Code", "R1"}, {"NPI", "2222222224"},
                          {"Taxonomy Code", "207Q00000X"}, {"Ref Entity Type", 2}, {"Legacy 1", "RM1"},
                          {"Legacy Qualifier 1", "1c"}, {"Legacy 2", "RX9"}, {"Legacy Qualifier 2", "zz"}});
    f.loops->Build2010_b(f.state, f.rows());
    f.segments();
}

const LoopCase kCases[] = {
    // Referring and primary care provider, older layouts.
    {"ReferringPerson", nullptr, referring, {kR1, "PRV*RF*ZZ*207Q00000X", "REF*1C*RM1", "REF*1G*RU1", "REF*0B*RL1"}, {}},
    {"ReferringOrganisationForTmhpMedicaid",
     [](F &f) {
         f.state.FCHouse = "TMHP";
         setType(f, "Medicaid");
         f.update("MWRPH", "Code", "R1", {{"EntityType", "2"}});
     },
     referring, {"NM1*DN*2*ANN JONES*****XX*2222222224", "REF*0B*RL1"}, {}},
    {"ReferringTaxonomyWithoutXFallsBackToSpecialty",
     [](F &f) { f.update("MWRPH", "Code", "R1", {{"Extra 2", "207Q00000A"}, {"Specialty", "011"}}); }, referring,
     {kR1, "PRV*RF*ZZ*207R00000X", "REF*1C*RM1", "REF*1G*RU1", "REF*0B*RL1"}, {}},
    {"ReferringCommercialPinAndPrimaryCare",
     [](F &f) {
         setType(f, "Commercial");
         f.insert("MWRPH", {{"Code", "R2"}, {"Last Name", "KING"}, {"First Name", "AL"}, {"Extra 2", "207Q00000A"},
                            {"SSN or Fed Tax ID", "111-22-3333"}, {"UPIN", "KU1"}, {"License Number", "KL1"}});
     },
     [](F &f) { f.loops->Build2310A_a(f.state, f.rows(), F::claim({{"Primary Care Provider", "R2"}})); },
     {kR1, "PRV*RF*ZZ*207Q00000X", "REF*G2*RC1", "REF*1G*RU1", "REF*0B*RL1", "NM1*P3*1*KING*AL****34*111223333",
      "PRV*RF*ZZ*207Q00000A", "REF*1G*KU1"},
     {}},
    {"ReferringNpiOnly", [](F &f) { f.state.options.npiOnly = true; }, referring, {kR1, "PRV*RF*ZZ*207Q00000X"}, {}},
    {"NoReferringProvider", nullptr,
     [](F &f) { f.loops->Build2310A_a(f.state, f.rows(), F::claim({{"Referring Provider", ""}})); }, {}, {}},

    // Rendering provider, older layouts.
    {"RenderingUnderTheGroup", nullptr, rendering,
     {kRendering, "PRV*PE*ZZ*207R00000X", "REF*1C*P100", "REF*SY*123456789", "REF*1G*U123", "REF*0B*L456"}, {}},
    {"RenderingNotBilledByGroupNorForced", nullptr,
     [](F &f) { f.loops->Build2310B_a(f.state, f.rows(), F::claim(), false, "P100", "1C"); }, {}, {}},
    {"RenderingForcedWithoutGroup", [](F &f) { f.state.options.force2310BPayers = ";11111;"; },
     [](F &f) { f.loops->Build2310B_a(f.state, f.rows(), F::claim(), false, "P100", "1C"); },
     {kRendering, "PRV*PE*ZZ*207R00000X", "REF*1C*P100", "REF*SY*123456789", "REF*1G*U123", "REF*0B*L456"}, {}},
    {"RenderingLeftOutForEpsdt", [](F &f) { f.state.options.epsdtPayers2310B = ";11111;"; },
     [](F &f) { f.loops->Build2310B_a(f.state, f.rows(), F::claim({{"EPSDT", true}}), true, "P100", "1C"); }, {}, {}},
    {"RenderingNpiOnlyWithNineDigitNpi",
     [](F &f) {
         f.state.options.npiOnly = true;
         f.update("MWPHY", "Code", "PRV1", {{"National Provider Identifier", "123456789"}});
     },
     rendering, {"NM1*82*1*SMITH*JOHN*Q***34*123456789", "PRV*PE*ZZ*207R00000X"}, {kNoNpi}},
    {"RenderingNpiOnlyTmhpZipAsLu",
     [](F &f) {
         f.state.options.npiOnly = true;
         f.state.FCHouse = "TMHP";
     },
     rendering, {kRendering, "PRV*PE*ZZ*207R00000X", "REF*LU*627011234"}, {}},
    {"RenderingNpiOnlyLuPinAndWorkersComp",
     [](F &f) {
         f.state.options.npiOnly = true;
         setType(f, "Worker's Comp");
     },
     [](F &f) { f.loops->Build2310B_a(f.state, f.rows(), F::claim(), true, "P100", "LU"); },
     {kRendering, "PRV*PE*ZZ*207R00000X", "REF*LU*P100", "REF*0B*L456"}, {}},
    {"RenderingForPaperPayer",
     [](F &f) {
         f.update("MWINS", "Code", "INS01", {{"EMC Payor Number", "PRINT"}});
         f.update("MWPHY", "Code", "PRV1", {{"EntityType", 2}});
     },
     rendering,
     {"NM1*82*1*SMITH*JOHN****XX*1111111112", "PRV*PE*ZZ*207R00000X", "REF*1C*P100", "REF*SY*123456789",
      "REF*1G*U123", "REF*0B*L456"},
     {}},
    {"RenderingWithoutIdentification",
     [](F &f) { f.update("MWPHY", "Code", "PRV1", {{"National Provider Identifier", ""}, {"SSN or Fed Tax ID", ""}}); },
     rendering, {"NM1*82*1*SMITH*JOHN*Q", "PRV*PE*ZZ*207R00000X", "REF*1C*P100", "REF*1G*U123", "REF*0B*L456"},
     {"The Rendering Provider (PRV1) has neither an NPI nor a tax ID to identify it in loop 2310B."}},

    // Service facility, older layouts.
    {"Facility", nullptr, facility,
     {kFacility, kFacilityAddress[0], kFacilityAddress[1], "REF*TJ*123456789", "REF*1C*12345"}, {}},
    {"FacilityIdWithoutSeparatorLosesItsThirdCharacter",
     [](F &f) { f.update("MWADD", "Code", "F1", {{"ID", "1C12345"}, {"National Provider Identifier", ""}}); },
     facility, {"NM1*FA*2*CITY HOSPITAL*****24*123456789", kFacilityAddress[0], kFacilityAddress[1], "REF*1C*2345"}, {}},
    {"FacilityBadAddress", [](F &f) { f.update("MWADD", "Code", "F1", {{"Street 1", ""}, {"State", ""}}); },
     facility, {kFacility, "N4*PEORIA*NA*61602", "REF*TJ*123456789", "REF*1C*12345"},
     {"F1 (Facility) has a blank street address.", "F1 (Facility) has a bad city state and zip code."}},

    // Supervising provider, older layouts.
    {"Supervising", nullptr, [](F &f) { f.loops->Build2310E_a(f.state, f.rows(), F::claim()); },
     {"NM1*DQ*1*JONES*ANN*B***XX*2222222224", "REF*1G*RU1", "REF*SY*987654321"}, {}},

    // The identifier rules.
    {"ReferringFromRule", rules, [](F &f) { f.loops->Build2310A_b(f.state, f.rows(), F::claim()); },
     {"NM1*DN*2*ANN JONES*****XX*2222222224", "PRV*RF*ZZ*207Q00000X", "REF*1C*RM1"}, {}},
    {"RenderingFromRule",
     [](F &f) {
         rules(f);
         f.state.options.taxIdPayers = ";12345;";
     },
     [](F &f) { f.loops->Build2310B_b(f.state, f.rows(), F::claim(), "12345"); },
     {kRendering, "PRV*PE*ZZ*207R00000X", "REF*1C*P100", "REF*L*Z9", "REF*SY*123456789"},
     {"The Provider (PRV1) has a legacy identifier with the qualifier \"L\", which is not a reference qualifier the "
      "receiver accepts."}},
    {"FacilityFromRule", rules, [](F &f) { f.loops->Build2310D_b(f.state, f.rows(), F::claim(), "F1"); },
     {kFacility, kFacilityAddress[0], kFacilityAddress[1], "REF*1C*12345"}, {}},
    {"SupervisingFromRuleWritesAnyQualifier", rules,
     [](F &f) { f.loops->Build2310E_b(f.state, f.rows(), F::claim()); },
     {"NM1*DQ*1*JONES*ANN*B***XX*2222222224", "REF*1G*RU1", "REF*1C*RM1", "REF*ZZ*RX9"},
     {"The Referring Provider (R1) has a legacy identifier with the qualifier \"ZZ\", which is not a reference "
      "qualifier the receiver accepts."}},

    // Institutional.
    {"Attending", nullptr, [](F &f) { f.loops->Build2310Ai_a(f.state, f.rows(), F::claim(), "P100", "1C"); },
     {"NM1*71*1*SMITH*JOHN*Q***XX*1111111112", "PRV*AT*ZZ*207R00000X", "REF*1C*P100", "REF*SY*123456789",
      "REF*1G*U123", "REF*0B*L456"},
     {}},
    {"AttendingOrganisationSendsNoSsn", [](F &f) { f.update("MWPHY", "Code", "PRV1", {{"EntityType", 2}}); },
     [](F &f) { f.loops->Build2310Ai_a(f.state, f.rows(), F::claim(), "", ""); },
     {"NM1*71*2*JOHN SMITH*****XX*1111111112", "PRV*AT*ZZ*207R00000X", "REF*1G*U123", "REF*0B*L456"}, {}},
    {"AttendingFromRule", rules, [](F &f) { f.loops->Build2310Ai_b(f.state, f.rows(), F::claim(), "", ""); },
     {"NM1*71*1*SMITH*JOHN*Q***XX*1111111112", "PRV*AT*ZZ*207R00000X", "REF*1G*U123", "REF*0B*L456"}, {}},
    {"Operating", nullptr,
     [](F &f) { f.loops->Build2310Bi_a(f.state, f.rows(), F::claim({{"Operating_Provider", "R1"}})); },
     {"NM1*72*1*JONES*ANN*B***XX*2222222224", "REF*1G*RU1", "REF*0B*RL1"}, {}},
    {"OperatingOfAnotherTable", nullptr,
     [](F &f) {
         f.loops->Build2310Bi_a(f.state, f.rows(),
                                F::claim({{"Operating_Provider", "R1"}, {"Operating_Provider_Type", "P"}}));
     },
     {}, {}},
    {"OperatingFromRuleTakesAnyNpi",
     [](F &f) {
         rules(f);
         f.update("MWEDI_ID", "ID", "50", {{"NPI", "22222"}});
     },
     [](F &f) { f.loops->Build2310Bi_b(f.state, f.rows(), F::claim({{"Operating_Provider", "R1"}})); },
     {"NM1*72*2*ANN JONES*****XX*22222"}, {}},
    {"OperatingWithoutIdentification",
     [](F &f) { f.update("MWRPH", "Code", "R1", {{"National Provider Identifier", ""}, {"SSN or Fed Tax ID", ""}}); },
     [](F &f) { f.loops->Build2310Bi_a(f.state, f.rows(), F::claim({{"Operating_Provider", "R1"}})); },
     {"NM1*72*1*JONES*ANN*B", "REF*1G*RU1", "REF*0B*RL1"},
     {"The Operating Provider (R1) has neither an NPI nor a tax ID to identify it in loop 2310B."}},
    {"OtherFromRule", rules,
     [](F &f) { f.loops->Build2310Ci_b(f.state, f.rows(), F::claim({{"Other_Provider", "R1"}})); },
     {"NM1*73*2*ANN JONES*****XX*2222222224", "PRV*OT*ZZ*207Q00000X", "REF*1C*RM1"}, {}},
    // NM108/NM109 are required in the institutional other provider loop: the rule's tax ID without an NPI.
    {"OtherFromRuleWithoutNpi",
     [](F &f) {
         rules(f);
         f.update("MWEDI_ID", "ID", "50", {{"NPI", ""}, {"Tax ID", "371234567"}});
     },
     [](F &f) { f.loops->Build2310Ci_b(f.state, f.rows(), F::claim({{"Other_Provider", "R1"}})); },
     {"NM1*73*2*ANN JONES*****24*371234567", "PRV*OT*ZZ*207Q00000X", "REF*1C*RM1"}, {}},
    {"OtherWithoutRuleByItsOwnNpi", nullptr,
     [](F &f) { f.loops->Build2310Ci_b(f.state, f.rows(), F::claim({{"Other_Provider", "R1"}})); },
     {"NM1*73*1*JONES*ANN*B***XX*2222222224"}, {}},
    {"OtherWithoutIdentification",
     [](F &f) { f.update("MWRPH", "Code", "R1", {{"National Provider Identifier", ""}, {"SSN or Fed Tax ID", ""}}); },
     [](F &f) { f.loops->Build2310Ci_b(f.state, f.rows(), F::claim({{"Other_Provider", "R1"}})); },
     {"NM1*73*1*JONES*ANN*B"},
     {"The Other Provider (R1) has neither an NPI nor a tax ID to identify it in loop 2310C."}},
    // The institutional service facility loop has no REF*TJ.
    {"InstitutionalFacility", [](F &f) { f.state.FClaimType = ClaimType::Institutional; }, facility,
     {kFacility, kFacilityAddress[0], kFacilityAddress[1], "REF*1C*12345"}, {}},
};

// A provider or facility code that names no row cannot give its loop, which is named with the claim,
// in every loop that names a referring provider or a facility; an NM1 without a last name is never
// written. A build with a message makes no file, and the message says so.
QString cannotWrite(const QString &problem, const char *loop)
{
    return QStringLiteral("Claim 1 (chart PAT1): %1, so loop %2 cannot be written and no file is built.")
        .arg(problem, QLatin1String(loop));
}

const LoopCase kUnknownCodes[] = {
    {"Referring", nullptr,
     [](F &f) { f.loops->Build2310A_a(f.state, f.rows(), F::claim({{"Referring Provider", "GONE"}})); }, {},
     {cannotWrite("the referring provider code \"GONE\" names no referring provider row", "2310A")}},
    {"ReferringFromRule", rules,
     [](F &f) { f.loops->Build2310A_b(f.state, f.rows(), F::claim({{"Referring Provider", "GONE"}})); }, {},
     {cannotWrite("the referring provider code \"GONE\" names no referring provider row", "2310A")}},
    {"PrimaryCareWithoutLastName",
     [](F &f) { f.insert("MWRPH", {{"Code", "R2"}, {"First Name", "AL"}}); },
     [](F &f) { f.loops->Build2310A_a(f.state, f.rows(), F::claim({{"Primary Care Provider", "R2"}})); },
     {kR1, "PRV*RF*ZZ*207Q00000X", "REF*1C*RM1", "REF*1G*RU1", "REF*0B*RL1"},
     {cannotWrite("the primary care provider code \"R2\" names a referring provider without a last name", "2310A")}},
    {"Supervising", nullptr,
     [](F &f) { f.loops->Build2310E_a(f.state, f.rows(), F::claim({{"Supervising Provider", "GONE"}})); }, {},
     {cannotWrite("the supervising provider code \"GONE\" names no referring provider row", "2310E")}},
    {"OperatingFromRule", rules,
     [](F &f) { f.loops->Build2310Bi_b(f.state, f.rows(), F::claim({{"Operating_Provider", "GONE"}})); }, {},
     {cannotWrite("the operating provider code \"GONE\" names no referring provider row", "2310B")}},
    {"Other", nullptr,
     [](F &f) { f.loops->Build2310Ci_a(f.state, f.rows(), F::claim({{"Other_Provider", "GONE"}})); }, {},
     {cannotWrite("the other provider code \"GONE\" names no referring provider row", "2310C")}},
    {"Ordering", nullptr,
     [](F &f) { f.loops->Build2420E_a(f.state, f.rows(), F::claim({{"Referring Provider", "GONE"}})); }, {},
     {cannotWrite("the ordering provider code \"GONE\" names no referring provider row", "2420E")}},
    {"Facility", nullptr, [](F &f) { f.loops->Build2310D_a(f.state, f.rows(), F::claim(), "ZZZ"); }, {},
     {cannotWrite("the facility code \"ZZZ\" names no facility row", "2310D")}},
    {"FacilityFromRule", rules, [](F &f) { f.loops->Build2310D_b(f.state, f.rows(), F::claim(), "ZZZ"); }, {},
     {cannotWrite("the facility code \"ZZZ\" names no facility row", "2310D")}},
    {"InstitutionalFacility", [](F &f) { f.state.FClaimType = ClaimType::Institutional; },
     [](F &f) { f.loops->Build2310D_a(f.state, f.rows(), F::claim(), "ZZZ"); }, {},
     {cannotWrite("the facility code \"ZZZ\" names no facility row", "2310E")}},
};

class ClaimProviders : public ::testing::TestWithParam<LoopCase> {};
TEST_P(ClaimProviders, WriteTheLoops) { runLoopCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(ClaimLevel, ClaimProviders, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(UnknownCodes, ClaimProviders, ::testing::ValuesIn(kUnknownCodes),
                         [](const auto &info) { return info.param.name; });

}  // namespace

TEST(ClaimProviderLoops, RecordTheReferringAndFacilityNpis)
{
    ProviderLoopsFixture f;
    f.loops->Build2310D_a(f.state, f.rows(), F::claim(), "NOPE");
    EXPECT_TRUE(f.claimNpis()["FACNPI"].isNull());
    f.update("MWRPH", "Code", "R1", {{"National Provider Identifier", ""}});
    referring(f);
    facility(f);
    EXPECT_EQ(f.claimNpis()["REFNPI"].toString(), "");
    EXPECT_FALSE(f.claimNpis()["REFNPI"].isNull());
    EXPECT_EQ(f.claimNpis()["FACNPI"].toString(), "3333333336");
    rules(f);
    f.update("MWEDI_ID", "ID", "30", {{"NPI", "4444444442"}});
    f.loops->Build2310A_b(f.state, f.rows(), F::claim());
    f.loops->Build2310D_b(f.state, f.rows(), F::claim(), "F1");
    EXPECT_EQ(f.claimNpis()["REFNPI"].toString(), "2222222224");
    EXPECT_EQ(f.claimNpis()["FACNPI"].toString(), "4444444442");
}

TEST(ClaimProviderLoops, FacilityMessagesAreListedOncePerBuild)
{
    ProviderLoopsFixture f;
    f.update("MWADD", "Code", "F1", {{"Street 1", ""}});
    facility(f);
    facility(f);
    EXPECT_EQ(f.errors(), QStringList{"F1 (Facility) has a blank street address."});
}

TEST(ClaimProviderLoops, RulesReadOncePerBuildStayWithTheirPayer)
{
    ProviderLoopsFixture f;
    rules(f);
    // R1 has a rule of its own for the second carrier.
    f.insert("MWINS", {{"Code", "INS02"}, {"Name", "Bay Mutual"}, {"Type", "Commercial"}, {"EMC Payor Number", "22222"}});
    f.insert("MWEDI_ID", {{"ID", 51}, {"ID Type", 4}, {"Code", "R1"}, {"Insurance Code", "INS02"}, {"NPI", "5555555553"}});
    for (const char *carrier : {"INS01", "INS02", "INS01"})
        f.loops->Build2310A_b(f.state, f.rows(carrier), F::claim());
    EXPECT_EQ(f.segments(),
              QStringList({"NM1*DN*2*ANN JONES*****XX*2222222224", "PRV*RF*ZZ*207Q00000X", "REF*1C*RM1",
                           "NM1*DN*1*JONES*ANN*B***XX*5555555553", "NM1*DN*2*ANN JONES*****XX*2222222224",
                           "PRV*RF*ZZ*207Q00000X", "REF*1C*RM1"}));
}
