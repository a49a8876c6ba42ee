#include "ClaimLoopFixture.h"

#include "claims/loops/SubscriberLoops.h"

#include <gtest/gtest.h>

namespace {

// The subscriber of claim 1 becomes PAR1 with `relationship`.
auto insuredParent(const char *relationship)
{
    return [relationship](ClaimLoopFixture &f) {
        f.set("MWCAS", {{"Insured #1", "PAR1"}, {"Insured Relationship #1", relationship}}, {{"Chart Number", "PAT1"}});
    };
}

}  // namespace

TEST(SubscriberLoops, LevelsAndSbr)
{
    const QString spouseMessage = QStringLiteral(
        "In claim 1 CHART: PAT1 CASE:1  the \"Insured #1\" chart number is the same as the patient's chart number and "
        "the \"Insured Relationship #1\" is not marked self.");
    runLoopCases({
        {"patient is her own insured", nullptr, {"HL*2*1*22*0", "SBR*P*18*G100*PART B*****MB"}, {"PAT", "HL*3"}, {}},
        {"patient is the insured but marked spouse",
         [](ClaimLoopFixture &f) { f.set("MWCAS", {{"Insured Relationship #1", "Spouse"}}, {{"Chart Number", "PAT1"}}); },
         {"HL*2*1*22*0", "NM1*IL*1*DOE*JANE****MI*111A", "NM1*PR*2*MEDICARE PART B*****PI*12345"},
         {"SBR", "PAT"},
         {spouseMessage}},
        {"insured is another person: no birth date or address check on the insured",
         [](ClaimLoopFixture &f) {
             insuredParent("Child")(f);
             f.set("MWPAT", {{"Date of Birth", QVariant()}, {"Street 1", QVariant()}}, {{"Chart Number", "PAR1"}});
         },
         {"HL*2*1*22*1", "SBR*P**G100*PART B*****MB", "NM1*IL*1*DOE*JOHN****MI*111A", "HL*3*2*23*0", "PAT*19",
          "NM1*QC*1*DOE*JANE", "DMG*D8*19500102*F"},
         {"DMG*D8*1948"},
         {}},
        {"relationship Stepdaughter", insuredParent("Stepdaughter"), {"PAT*17"}, {}, {}},
        {"relationship in lower case", insuredParent("self"), {"PAT*G8"}, {}, {}},
        {"Self at the patient level",
         insuredParent("Self"),
         {"PAT*G8", "HL*3*2*23*0"},
         {},
         {"in claim 1 CHART: PAT1 CASE:1  the Insured Relationship is \"Self\" although the Insured chart number is "
          "different than the patient. P"}},
        {"workers' compensation patient level",
         [](ClaimLoopFixture &f) {
             insuredParent("Child")(f);
             f.set("MWINS", {{"Type", "Worker's Comp"}}, {{"Code", "INS01"}});
         },
         {"PAT*20", "SBR*P**G100*PART B*****WC"},
         {},
         {}},
        {"group from the plan name for a listed payer",
         [](ClaimLoopFixture &f) {
             f.set("MWINS", {{"PrimaryClaimsPayerID", "86916"}, {"Plan Name", "MA1"}}, {{"Code", "INS01"}});
             f.set("MWCAS", {{"Group Number #1", "none"}}, {{"Chart Number", "PAT1"}});
         },
         {"SBR*P*18*MA1*MA1*****MB"},
         {},
         {}},
        {"group EP1 for an EPSDT claim of a listed payer",
         [](ClaimLoopFixture &f) {
             f.set("MWINS", {{"PrimaryClaimsPayerID", "86916"}, {"Plan Name", "XYZ"}}, {{"Code", "INS01"}});
             f.set("MWCAS", {{"Group Number #1", QVariant()}, {"EPSDT", true}}, {{"Chart Number", "PAT1"}});
         },
         {"SBR*P*18*EP1*XYZ*****MB"},
         {},
         {}},
        {"organisation insured on paper",
         [](ClaimLoopFixture &f) {
             insuredParent("Employee")(f);
             f.set("MWPAT", {{"EntityType", "2"}}, {{"Chart Number", "PAR1"}});
             f.set("MWINS", {{"PrimaryClaimsPayerID", "PAPER"}}, {{"Code", "INS01"}});
         },
         {"NM1*IL*2*JOHN DOE*****MI*111A", "NM1*QC*1*DOE*JANE****MI*111A"},
         {"DMG*D8*1948"},
         {}},
        {"organisation insured electronically",
         [](ClaimLoopFixture &f) {
             insuredParent("Employee")(f);
             f.set("MWPAT", {{"EntityType", "2"}}, {{"Chart Number", "PAR1"}});
         },
         {"NM1*IL*2*JOHN DOE", "PAT*20", "NM1*QC*1*DOE*JANE****MI*111A"},
         {},
         {}},
        {"foreign country in N4",
         [](ClaimLoopFixture &f) { f.set("MWPAT", {{"Country", "mx"}}, {{"Chart Number", "PAT1"}}); },
         {"N4*DALLAS*TX*75201*MX"},
         {},
         {}},
        {"payer's secondary identifier",
         [](ClaimLoopFixture &f) { f.set("MWINS", {{"Carrier ID Number", "2U-123456"}}, {{"Code", "INS01"}}); },
         {"REF*2U*123456"},
         {},
         {}},
        {"payer's secondary identifier with an unknown qualifier",
         [](ClaimLoopFixture &f) { f.set("MWINS", {{"Carrier ID Number", "ZZ-123"}}, {{"Code", "INS01"}}); },
         {},
         {"REF*ZZ"},
         {}},
        {"TMHP payer ID", [](ClaimLoopFixture &f) { f.clearinghouse = QStringLiteral("TMHP"); },
         {"NM1*PR*2*MEDICARE PART B*****PI*206958869S35Z"}, {}, {}},
        {"contractor gateway prefixes the payer ID",
         [](ClaimLoopFixture &f) {
             f.set("MWECR", {{"Data Phone", "(800)555-0199"}, {"Extra 2", "C1"}}, {{"Code", "EDI01"}});
             f.contractorGatewayPhone = QStringLiteral("8005550199");
         },
         {"NM1*PR*2*MEDICARE PART B*****PI*C112345"},
         {},
         {}},
        {"responsible party for REG06 and social security number for 01260",
         [](ClaimLoopFixture &f) {
             f.set("MWINS", {{"PrimaryClaimsPayerID", "REG06"}}, {{"Code", "INS01"}});
             f.set("MWPAT", {{"Social Security Number", "123-45-6789"}}, {{"Chart Number", "PAT1"}});
         },
         {"NM1*QD*1*DOE*JANE", "N4*DALLAS*TX*75201*USA"},
         {"REF*SY"},
         {}},
        {"social security number for payer 01260",
         [](ClaimLoopFixture &f) {
             f.set("MWINS", {{"PrimaryClaimsPayerID", "01260"}}, {{"Code", "INS01"}});
             f.set("MWPAT", {{"Social Security Number", "123-45-6789"}}, {{"Chart Number", "PAT1"}});
         },
         {"REF*SY*123456789"},
         {},
         {}},
        {"property and casualty claim number of a workers' compensation payer",
         [](ClaimLoopFixture &f) {
             f.set("MWINS", {{"Type", "Worker's Comp"}}, {{"Code", "INS01"}});
             f.set("MWCAS", {{"PC Claim Number 1", "PC77"}}, {{"Chart Number", "PAT1"}});
         },
         {"REF*Y4*PC77", "PWK*OZ*FX***AC*PAT1-1"},
         {},
         {}},
        {"missing policy number, birth date and address",
         [](ClaimLoopFixture &f) {
             f.set("MWCAS", {{"Policy Number #1", QVariant()}}, {{"Chart Number", "PAT1"}});
             f.set("MWPAT", {{"Date of Birth", QVariant()}, {"Street 1", QVariant()}, {"State", "XX"}},
                   {{"Chart Number", "PAT1"}});
         },
         {"NM1*IL*1*DOE*JANE", "N4*DALLAS*XX*75201"},
         {"DMG"},
         {"The patient PAT1 Policy Number.", "The patient PAT1 does not have a Date of Birth.",
          "PAT1 has a blank street address in the Insured's information.",
          "PAT1 has an invalid City, State, Zip Code in the Insured's information."}},
        {"patient's own address and birth date checked at the patient level",
         [](ClaimLoopFixture &f) {
             insuredParent("Child")(f);
             f.set("MWPAT", {{"Date of Birth", QVariant()}, {"City", QVariant()}, {"State", QVariant()},
                             {"Zip Code", QVariant()}, {"Country", QVariant()}},
                   {{"Chart Number", "PAT1"}});
         },
         {"NM1*QC*1*DOE*JANE", "N3*1 MAIN ST"},
         {"N4*NA"},
         {"The patient PAT1 does not have a Date of Birth.",
          "PAT1 has an invalid City, State, Zip Code in the Patient's information."}},
        {"secondary Medicare type code from the case", [](ClaimLoopFixture &f) {
             f.set("MWCAS", {{"Insurance_Type_Code", "47"}}, {{"Chart Number", "PAT1"}});
         }, {"SBR*S*18**PART B*47****MB"}, {}, {}, true},
        {"secondary Medicare type code 12 for the same insured", [](ClaimLoopFixture &f) {
             f.set("MWCAS", {{"Insurance_Type_Code", "99"}}, {{"Chart Number", "PAT1"}});
         }, {"SBR*S*18**PART B*12****MB"}, {}, {}, true},
        {"secondary Medicare type code 43 for a spouse's primary policy", [](ClaimLoopFixture &f) {
             f.set("MWCAS", {{"Insured #1", "PAR1"}, {"Insured Relationship #1", "Spouse"}}, {{"Chart Number", "PAT1"}});
         }, {"SBR*S*18**PART B*43****MB"}, {}, {}, true},
    });
}

TEST(SubscriberLoops, AddressMessagesOncePerBuild)
{
    ClaimLoopFixture f;
    f.addCharge(1);
    f.insert("MWCLA", {{"Claim Number", 2}, {"Chart Number", "PAT1"}, {"Case Number", 1}, {"Provider", "PRV1"},
                       {"Insurance Carrier 1", "INS01"}, {"Claim Status 1", "1"}, {"Primary Billing Method", "E"},
                       {"EMC Receiver 1", "EDI01"}, {"Diagnosis Code 1", "250.00"}});
    f.addCharge(2, {{"Claim Number", 2}});
    f.set("MWPAT", {{"Street 1", QVariant()}}, {{"Chart Number", "PAT1"}});
    const ClaimLoopFixture::Output out = f.write();
    EXPECT_EQ(out.errors, "PAT1 has a blank street address in the Insured's information.\n");
    EXPECT_EQ(out.segments.count("CLM*PAT1-2*100***11::1*Y*A*Y*Y*C"), 1);
}

TEST(SubscriberLoops, CodeTables)
{
    using subscriberloops::claimFilingIndicator;
    using subscriberloops::relationshipCode;
    EXPECT_EQ(relationshipCode("Spouse"), "01");
    EXPECT_EQ(relationshipCode("Life Partner"), "53");
    EXPECT_EQ(relationshipCode("Child Where Insured Has No Financial Responsibility"), "43");
    EXPECT_EQ(relationshipCode("Self"), "G8");
    EXPECT_EQ(relationshipCode("spouse"), "G8");
    EXPECT_EQ(claimFilingIndicator("Medicaid"), "MC");
    EXPECT_EQ(claimFilingIndicator("Champus"), "CH");
    EXPECT_EQ(claimFilingIndicator("HMO"), "CI");
}
