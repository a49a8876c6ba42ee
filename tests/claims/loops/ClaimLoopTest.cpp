#include "ClaimLoopFixture.h"

#include "claims/loops/ClaimSegment.h"
#include "claims/loops/ClaimLoopWriters.h"
#include "claims/loops/LoopWritersForBuild.h"
#include "claims/loops/ProfessionalClaimLoop.h"
#include "platform/db/Query.h"

#include "core/data/VerificationTables.h"

#include <QSqlField>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

auto claimColumns(QVariantMap values)
{
    return [values](ClaimLoopFixture &f) { f.set("MWCLA", values, {{"Claim Number", 1}}); };
}

auto caseColumns(QVariantMap values)
{
    return [values](ClaimLoopFixture &f) { f.set("MWCAS", values, {{"Chart Number", "PAT1"}}); };
}

}  // namespace

TEST(ClaimSegment, Clm)
{
    const QString base = QStringLiteral("CLM*PAT1-1*100***11::1*Y*A*Y*Y*C");
    runLoopCases({
        {"plain claim", nullptr, {base}, {}, {}},
        {"not an accident, employment alone", caseColumns({{"Related to Accident", "No"}, {"Related To Employment", true}}),
         {base}, {}, {}},
        {"auto accident at work: no state check", caseColumns({{"Related to Accident", "Auto"}, {"Related To Employment", true}}),
         {base + "*EM:AA"}, {}, {}},
        {"other accident", caseColumns({{"Related to Accident", "Yes"}, {"Accident State", "ny"}}),
         {base + "*OA:::NY"}, {}, {}},
        {"auto accident in an unknown state", caseColumns({{"Related to Accident", "Auto"}, {"Accident State", "XX"}}),
         {base + "*AA:::XX"}, {}, {"The Accident State for Claim 1 is invalid or missing."}},
        {"assignment enforced",
         [](ClaimLoopFixture &f) {
             f.set("MWOPT", {{"Enforce Accept Assignment", true}}, {{"Data Version Number", 28}});
             f.set("MWCAS", {{"Accept Assignment #1", false}}, {{"Chart Number", "PAT1"}});
             f.set("MWPAT", {{"Signature On File", false}}, {{"Chart Number", "PAT1"}});
         },
         {"CLM*PAT1-1*100***11::1*Y*C*N*I*C"}, {}, {}},
        {"bad place of service", [](ClaimLoopFixture &f) { f.set("MWTRN", {{"Place of Service", "1"}}, {{"Entry Number", 1}}); },
         {"CLM*PAT1-1*100***1::1*Y*A*Y*Y*C"}, {},
         {"Claim 1 is missing the place of service or the place of service is invalid."}},
        {"delay reason 11", caseColumns({{"Timely_Filing_Indicator", "11"}}),
         {base + "**********11"}, {}, {}},
        {"delay reason 12 is not one", caseColumns({{"Timely_Filing_Indicator", "12"}}), {base}, {}, {}},
        {"frequency 7",
         [](ClaimLoopFixture &f) {
             f.set("MWCLA", {{"Frequency_Type", "7"}}, {{"Claim Number", 1}});
             f.set("MWCAS", {{"PC Claim Number 1", "ORIG-1"}}, {{"Chart Number", "PAT1"}});
         },
         {"CLM*PAT1-1*100***11::7*Y*A*Y*Y*C", "REF*F8*ORIG-1"}, {}, {}},
        {"a replacement without the original claim number", claimColumns({{"Frequency_Type", "8"}}),
         {"CLM*PAT1-1*100***11::8*Y*A*Y*Y*C"}, {"REF*F8"},
         {"Claim 1 (chart PAT1) replaces or voids an earlier claim (frequency code 8) but has no original claim "
          "number: enter the payer's claim number of the claim it replaces."}},
        {"frequency 5 is not a professional one", claimColumns({{"Frequency_Type", "5"}}),
         {"CLM*PAT1-1*100***11::5*Y*A*Y*Y*C"}, {},
         {"Claim 1 (chart PAT1) has the claim frequency code \"5\", which a professional claim cannot carry: enter 1 "
          "(original), 6 (corrected), 7 (replacement) or 8 (void)."}},
        {"chart number alone",
         [](ClaimLoopFixture &f) { f.options.chartOnly = true; }, {"CLM*PAT1*100***11::1*Y*A*Y*Y*C"}, {}, {}},
        {"EPSDT", caseColumns({{"EPSDT", true}}), {base + "**01"}, {}, {}},
        {"a zero charge", [](ClaimLoopFixture &f) { f.addCharge(2, {{"Amount", "0.0000"}}); },
         {"CLM*PAT1-1*100***11::1*Y*A*Y*Y*C", "SV1*HC:99213*0*UN*1***1"}, {}, {}},
        // A negative line would be sent as a positive one or make CLM02 differ from the lines.
        {"a negative charge leaves the claim out",
         [](ClaimLoopFixture &f) { f.addCharge(2, {{"Amount", "-150.0000"}}); }, {}, {"HL", "CLM", "SV1"},
         {"Claim 1 (chart PAT1) was not sent: its charge for 99213 of 10/03/2011 is -150.00, and a claim line cannot "
          "carry a negative charge."}},
        {"secondary totals only over the charges of insurance 2",
         [](ClaimLoopFixture &f) { f.addCharge(2, {{"Amount", "50.0000"}, {"Insurance 2 Responsible", false}}); },
         {"CLM*PAT1-1*100***11::1*Y*A*Y*Y*C"}, {}, {}, true},
    });
}

TEST(ClaimSegment, VerificationRowPerClaim)
{
    ClaimLoopFixture f;
    f.addCharge(1);
    f.write();
    platform::db::Query q(f.dm.connCorvessa, QStringLiteral("SELECT * FROM \"CVVerify\""));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("CLAIM"), "1");
    EXPECT_EQ(q.text("BATCHID"), "0001");
    EXPECT_EQ(q.text("POS"), "11");
    EXPECT_EQ(q.text("PATNAME"), "DOE, JANE");
    EXPECT_EQ(q.text("PATID"), "111A");
    EXPECT_EQ(q.text("PATGRP"), "G100");
    EXPECT_EQ(q.text("INSURANCE"), "INS01");
    EXPECT_EQ(q.text("PROVIDER"), "PRV1");
    EXPECT_FALSE(q.flag("MEDIGAP"));
    EXPECT_FALSE(q.next());
}

TEST(ProfessionalClaimLoop, DatesAttachmentsAndContract)
{
    const auto p2p = [](QVariantMap values) {
        return [values](ClaimLoopFixture &f) {
            f.clearinghouse = QStringLiteral("P2PLINK");
            if (!values.isEmpty())
                f.set("MWCAS", values, {{"Chart Number", "PAT1"}});
        };
    };
    const QString noDate = QStringLiteral("Claim 1 CHART: PAT1 CASE:1 does not have a \"Date of Injury/Illness/LMP\".");
    const QString noAccident = QStringLiteral("Claim 1 CHART: PAT1 CASE:1 does not have a \"Date of Injury/Illness/LMP\" "
                                              "and/or the \"Related to Employment\" is not selected.");
    runLoopCases({
        {"injury in an auto accident",
         caseColumns({{"Illness Indicator", "Injury"}, {"Related to Accident", "Auto"}, {"Accident State", "TX"},
                      {"Date of Injury/Illness", "9/1/2011"}, {"Date First Consulted", QDate(2011, 9, 2)},
                      {"Hospital Date From", "09/03/2011"}}),
         {"DTP*454*D8*20110902", "DTP*431*D8*20110901", "DTP*439*D8*20110901", "DTP*435*D8*20110903"}, {"DTP*484"}, {}},
        {"P2PLINK illness with a date", p2p({{"Illness Indicator", "Illness"}, {"Date of Injury/Illness", "9/1/2011"}}),
         {"DTP*431*D8*20110901"}, {"DTP*439"}, {noAccident}},
        {"P2PLINK without a date", p2p({}), {}, {"DTP*431"}, {noDate, noAccident}},
        {"last menstrual period", caseColumns({{"Illness Indicator", "LMP"}, {"Date of Injury/Illness", "8/15/2011"}}),
         {"DTP*484*D8*20110815"}, {}, {}},
        {"a text that is not a date", caseColumns({{"Date Tot Disability From", "soon"}, {"Date Tot Disability To", "10/2/2011"}}),
         {"DTP*361*D8*20111002"}, {"DTP*360"}, {}},
        {"manifestation date left out for payer 60054",
         [](ClaimLoopFixture &f) {
             f.set("MWINS", {{"PrimaryClaimsPayerID", "60054"}}, {{"Code", "INS01"}});
             f.set("MWCAS", {{"Date of Manifestation", QDate(2011, 9, 9)}}, {{"Chart Number", "PAT1"}});
         },
         {}, {"DTP*453"}, {}},
        {"attachment by mail without control number",
         caseColumns({{"Report Type Code", "B4"}, {"Report Transmission Code", "BM"}}), {"PWK*B4*BM"}, {},
         {"Claim 1 requires an Attachment Control Number in the Diagnosis Tab of the Case."}},
        {"attachment available on request", caseColumns({{"Report Type Code", "B4"}, {"Report Transmission Code", "AA"}}),
         {"PWK*B4*AA"}, {}, {}},
        {"contract from the case columns",
         caseColumns({{"Contract Type Code", "02"}, {"Contract Amount", "150.0000"}, {"Contract Percent", 12.5},
                      {"Contract Code", "C1"}, {"Contract Version Identifier", "V1"}}),
         {"CN1*02*150*12.5*C1*0*V1"}, {}, {}},
        {"contract from the notes, secondary run below version 28",
         caseColumns({{"EMC Notes", "CN1:05*99"}}), {"CN1*05*99"}, {}, {}, true, 27},
        {"no contract from the notes in a primary run", caseColumns({{"EMC Notes", "CN1:05*99"}}), {}, {"CN1"}, {}, false, 27},
    });
}

TEST(ProfessionalClaimLoop, ReferencesNotesAndConditions)
{
    runLoopCases({
        {"references in order",
         [](ClaimLoopFixture &f) {
             f.set("MWCAS", {{"Service Authorization Exception Code", "1"}, {"Mammography_Certification", "MC9"},
                             {"Prior Authorization No", "PA1"}, {"Medicaid_Referral_Access_Number", "MR1"},
                             {"CLIA_Number", "CL1"}, {"IDE Number", "IDE1"}, {"Demonstration_Code", "39"},
                             {"PC Claim Number 1", "ORIG9"}},
                   {{"Chart Number", "PAT1"}});
             f.set("MWCLA", {{"Frequency_Type", "7"}}, {{"Claim Number", 1}});
         },
         {"REF*4N*1", "REF*EW*MC9", "REF*G1*PA1", "REF*9F*MR1", "REF*F8*ORIG9", "REF*X4*CL1", "REF*LX*IDE1", "REF*D9*1",
          "REF*EA*1", "REF*P4*39"},
         {}, {}},
        {"no CLIA number for a commercial payer",
         [](ClaimLoopFixture &f) {
             f.set("MWINS", {{"Type", "Commercial"}}, {{"Code", "INS01"}});
             f.set("MWCAS", {{"CLIA_Number", "CL1"}, {"Demonstration_Code", "40"}}, {{"Chart Number", "PAT1"}});
         },
         {}, {"REF*X4", "REF*P4", "REF*F8"}, {}},
        {"mammography certification of the facility below version 27",
         [](ClaimLoopFixture &f) {
             f.insert("MWADD", {{"Code", "F01"}, {"Name", "Imaging"}, {"Mammography_Certification", "FAC7"},
                                {"Street 1", "2 Elm St"}, {"City", "Dallas"}, {"State", "TX"}, {"Zip Code", "75202"}});
             f.set("MWCAS", {{"Facility", "F01"}}, {{"Chart Number", "PAT1"}});
         },
         {"REF*EW*FAC7"}, {}, {}, false, 26},
        {"CLIA number of the provider", [](ClaimLoopFixture &f) { f.set("MWPHY", {{"CLIA Number", "PCL"}}, {{"Code", "PRV1"}}); },
         {"REF*X4*PCL"}, {}, {}},
        {"file information and note from the notes below version 28",
         caseColumns({{"EMC Notes", "K3: state data\n@ADD call the office"}}),
         {"K3*STATE DATA", "NTE*ADD*CALL THE OFFICE"}, {}, {}, false, 27},
        {"claim note from its columns",
         claimColumns({{"Note Reference Code", "CER"}, {"Claim Note", "see chart~NM1*X"}}),
         {"NTE*CER*SEE CHARTNM1X"}, {}, {}},
        {"claim note with a code not sent", claimColumns({{"Note Reference Code", "XYZ"}, {"Claim Note", "text"}}),
         {}, {"NTE"}, {}},
        {"spinal manipulation",
         caseColumns({{"Nature of Condition", "a"}, {"Last Xray Date", QDate(2011, 9, 1)}}),
         {"CR2********A****Y", "DTP*455*D8*20110901"}, {}, {}},
        {"homebound and EPSDT referral",
         caseColumns({{"Homebound Indicator", true}, {"EPSDT", true}, {"EPSDT_Code_1", "AV"}, {"EPSDT_Code_2", "S2"}}),
         {"CRC*75*Y*IH", "CRC*ZZ*Y*AV*S2"}, {}, {}},
        {"EPSDT without referral", caseColumns({{"EPSDT", true}}), {"CRC*ZZ*N*NU"}, {}, {}},
        {"purchased service amount",
         [](ClaimLoopFixture &f) {
             f.insert("MWPRO", {{"Code 1", "80053"}, {"Cost of Service/Product", "12.5000"}, {"Purchased Service", true}});
             f.addCharge(2, {{"Procedure Code", "80053"}, {"Units", 2.0}});
         },
         {"AMT*NE*25"}, {}, {}},
    });
}

TEST(ProfessionalClaimLoop, Ambulance)
{
    const auto ambulance = [](QVariantMap custom) {
        return [custom](ClaimLoopFixture &f) {
            f.options.useAmbulance = true;
            f.options.ambulanceSource = 0;
            QVariantMap row = custom;
            row.insert("Case Number", 1);
            f.insert("MWCCD", row);
        };
    };
    runLoopCases({
        {"transport and certification",
         ambulance({{"CVWEIGHT", "180"}, {"CVTRCODE", "I"}, {"CVTRREASON", "A"}, {"CVDISTANCE", "12"},
                    {"CVORIGIN", "HOME"}, {"CVDESTINATION", "HOSPITAL"}, {"CVAMBCERT", true}, {"CVAMBCONDA", "01"},
                    {"CVAMBCONDB", "04"}}),
         {"CR1*LB*180*I*A*DH*12", "CRC*07*Y*01*04"}, {}, {}},
        // CR103, CR104 and CR106 are required; the origin and destination are not used.
        {"transport without its codes and distance",
         ambulance({{"CVWEIGHT", "180"}, {"CVTRCODE", "A"}, {"CVTRREASON", ""}, {"CVORIGIN", "HOME"}}), {"CR1*LB*180"}, {},
         {"Claim 1 (chart PAT1): the ambulance transport code \"A\" is not I, R, T or X.",
          "Claim 1 (chart PAT1): the ambulance transport reason \"\" is not A, B, C, D or E.",
          "Claim 1 (chart PAT1): the ambulance transport has no distance."}},
        {"an empty custom row writes neither", ambulance({}), {}, {"CR1", "CRC*07"}, {}},
        {"custom data not used", [](ClaimLoopFixture &f) {
             f.insert("MWCCD", {{"Case Number", 1}, {"CVWEIGHT", "180"}});
         }, {}, {"CR1"}, {}},
    });
}

TEST(ProfessionalClaimLoop, Diagnoses)
{
    const auto codeSet = [](const char *set) {
        return [set](ClaimLoopFixture &f) { f.set("MWINS", {{"Diagnosis Code Set", set}}, {{"Code", "INS01"}}); };
    };
    runLoopCases({
        {"first code set", nullptr, {"HI*BK:25000*BF:4019"}, {}, {}},
        {"second code set", codeSet("2"), {"HI*BK:E119*BF:I10"}, {}, {}},
        {"a gap keeps the later codes in place",
         claimColumns({{"Diagnosis Code 2", QVariant()}, {"Diagnosis Code 3", "401.9"}}), {"HI*BK:25000**BF:4019"}, {}, {}},
        {"first code not in the practice's list",
         claimColumns({{"Diagnosis Code 1", "999.99"}}), {"HI*BK:*BF:4019"}, {},
         {"Claim 1 (chart PAT1): diagnosis code 1 \"999.99\" is not in the practice's list of diagnosis codes, so the "
          "claim cannot send it."}},
        {"first code missing", claimColumns({{"Diagnosis Code 1", QVariant()}}), {"HI*BK:*BF:4019"}, {},
         {"Claim 1 (chart PAT1) is missing the first diagnosis code."}},
        {"codes 5 to 8 from version 25",
         claimColumns({{"Diagnosis_Code6", "401.9"}}), {"HI*BK:25000*BF:4019****BF:4019"}, {}, {}, false, 25},
        {"codes 5 to 8 not read below version 25", nullptr, {"HI*BK:25000*BF:4019"}, {}, {}, false, 24},
    });
}

TEST(ProfessionalClaimLoop, ClaimProvidersAndCrossover)
{
    const auto crossover = [](ClaimLoopFixture &f) {
        f.set("MWCAS", {{"Policy #2 Crossover Claim", true}}, {{"Chart Number", "PAT1"}});
    };
    runLoopCases({
        {"referring and supervising providers",
         caseColumns({{"Referring Provider", "R01"}, {"Supervising Provider", "S01"}, {"Supervising_Provider_Type", "R"}}),
         {"NM1*DN*1*REFER*RITA", "NM1*DQ*1*SUPER*SAM"}, {}, {}},
        {"supervising provider of another type",
         caseColumns({{"Supervising Provider", "S01"}, {"Supervising_Provider_Type", "O"}}), {}, {"NM1*DQ"}, {}},
        {"supervising provider's type not read below version 25",
         caseColumns({{"Supervising Provider", "S01"}}), {"NM1*DQ*1*SUPER*SAM****XX*1987654325"}, {}, {}, false, 24},
        {"purchased service provider from the facility rule",
         [](ClaimLoopFixture &f) {
             f.insert("MWADD", {{"Code", "L01"}, {"Name", "Lab Co"}, {"Purchased_Services", true},
                                {"Street 1", "2 Elm St"}, {"City", "Dallas"}, {"State", "TX"}, {"Zip Code", "75202"}});
             f.insert("MWEDI_ID", {{"ID", 30}, {"ID Type", 3}, {"Code", "L01"}, {"NPI", "1112223334"}});
             f.set("MWCAS", {{"Facility", "L01"}}, {{"Chart Number", "PAT1"}});
         },
         {"NM1*QB*2*LAB CO*****XX*1112223334", "NM1*FA*2*LAB CO*****XX*1112223334"}, {}, {}},
        {"purchased service provider by its identifier below version 27",
         [](ClaimLoopFixture &f) {
             f.insert("MWADD", {{"Code", "L01"}, {"Name", "Lab Co"}, {"Purchased_Services", true}, {"Identifier", "123456789"},
                                {"Street 1", "2 Elm St"}, {"City", "Dallas"}, {"State", "TX"}, {"Zip Code", "75202"}});
             f.set("MWCAS", {{"Facility", "L01"}}, {{"Chart Number", "PAT1"}});
         },
         {"NM1*QB*2*LAB CO*****24*123456789"}, {}, {}, false, 26},
        {"facility that is no purchased service",
         [](ClaimLoopFixture &f) {
             f.insert("MWADD", {{"Code", "H01"}, {"Name", "Hospital"}, {"National Provider Identifier", "1112223334"},
                                {"Street 1", "2 Elm St"}, {"City", "Dallas"}, {"State", "TX"}, {"Zip Code", "75202"}});
             f.set("MWCAS", {{"Facility", "H01"}}, {{"Chart Number", "PAT1"}});
         },
         {"NM1*FA*2*HOSPITAL"}, {"NM1*QB"}, {}},
        {"Medigap crossover", crossover,
         {"SBR*S*18**GOLD*C1****CI", "OI***Y*C**Y", "NM1*IL*1*DOE*JANE****MI*222B", "NM1*PR*2*BAY MUTUAL*****PI*99999"},
         {}, {}},
        {"crossover of a Medicare claim names the other payer by its Medicare crossover ID",
         [crossover](ClaimLoopFixture &f) {
             crossover(f);
             f.set("MWINS", {{"EMC Extra 1", "MG123"}}, {{"Code", "INS02"}});
         },
         {"NM1*PR*2*BAY MUTUAL*****PI*MG123"}, {}, {}},
        {"crossover of a commercial claim names the other payer by its payer ID",
         [crossover](ClaimLoopFixture &f) {
             crossover(f);
             f.set("MWINS", {{"Type", "Commercial"}}, {{"Code", "INS01"}});
         },
         {"NM1*PR*2*BAY MUTUAL*****PI*67890"}, {}, {}},
        {"crossover below version 27 without the other payer's number",
         [crossover](ClaimLoopFixture &f) {
             crossover(f);
             f.set("MWINS", {{"Type", "Commercial"}}, {{"Code", "INS01"}});
             f.set("MWINS", {{"EMC Payor Number", QVariant()}}, {{"Code", "INS02"}});
         },
         {"NM1*PR*2*BAY MUTUAL"}, {},
         {"Claim 1: the other insurance carrier INS02 does not have a payer ID."}, false, 26},
        {"second policy that is no crossover", nullptr, {}, {"SBR*S", "OI"}, {}},
        {"crossover by the configured submitter",
         [](ClaimLoopFixture &f) { f.crossoverSubmitterId = QStringLiteral("SUB1"); }, {"SBR*S*18**GOLD*C1****CI"}, {}, {}},
    });
}

TEST(ProfessionalClaimLoop, MedigapMarksTheVerificationRow)
{
    for (const bool crossover : {true, false}) {
        ClaimLoopFixture f;
        f.addCharge(1);
        f.crossoverSubmitterId = QStringLiteral("SUB1");
        f.set("MWCAS", {{"Policy #2 Crossover Claim", crossover}}, {{"Chart Number", "PAT1"}});
        f.write();
        platform::db::Query q(f.dm.connCorvessa, QStringLiteral("SELECT \"MEDIGAP\" FROM \"CVVerify\""));
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.flag("MEDIGAP"), crossover);
    }
}

TEST(ProfessionalClaimLoop, TextDatesAndNumbers)
{
    EXPECT_EQ(ProfessionalClaimLoop::textDate("9/1/2011"), QDate(2011, 9, 1));
    EXPECT_EQ(ProfessionalClaimLoop::textDate("09/01/2011"), QDate(2011, 9, 1));
    EXPECT_TRUE(ProfessionalClaimLoop::textDate("2011-09-01").isNull());
    EXPECT_TRUE(ProfessionalClaimLoop::textDate("13/1/2011").isNull());
    EXPECT_EQ(ProfessionalClaimLoop::generalNumber(0), "0");
    EXPECT_EQ(ProfessionalClaimLoop::generalNumber(12.5), "12.5");
    EXPECT_EQ(ProfessionalClaimLoop::generalNumber(100), "100");
}

TEST(LoopWritersForBuild, EachClaimTypeGetsItsWriters)
{
    ClaimLoopFixture f;
    f.dm.connDatapath.openFile(f.dictionaryPath);
    BuildState state;
    state.dm = &f.dm;
    for (const auto &[type, kind] : {std::pair{ClaimType::Institutional, &InstitutionalLoops},
                                     std::pair{ClaimType::Professional, &ProfessionalLoops}}) {
        state.FClaimType = type;
        const std::unique_ptr<LoopWriters> writers = makeLoopWriters(state);
        const auto *claimWriters = dynamic_cast<const ClaimLoopWriters *>(writers.get());
        ASSERT_NE(claimWriters, nullptr);
        EXPECT_EQ(&claimWriters->kind(), kind) << kind->name;
    }
}

namespace {

// A row with the given columns, as a statement would give it.
Row rowOf(const QVariantMap &columns)
{
    QSqlRecord record;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        QSqlField field(it.key(), it.value().metaType());
        field.setValue(it.value());
        record.append(field);
    }
    return Row(record);
}

}  // namespace

TEST(ClaimSegment, InstitutionalTypeOfBill)
{
    const struct {
        const char *what;
        QVariant billType;      // MWUBF "Primary_Bill_Type"; invalid: no MWUBF row
        const char *defaultType;
        const char *frequency;  // the claim's "Frequency_Type"
        const char *composite;  // CLM05
        bool message;
    } cases[] = {
        {"two characters", "13", "", "", "13:A:", false},
        {"three characters, frequency 7", "131", "", "7", "13:A:7", false},
        {"frequency 1 does not replace", "131", "", "1", "13:A:1", false},
        {"the default when the case has none", "", "111", "", "11:A:1", false},
        {"no MWUBF row, no default", QVariant(), "", "", ":A:", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ClaimLoopFixture f;
        f.dm.connCorvessa.openFolder(f.dir.path());
        verificationtables::recreate(f.dm.connCorvessa);
        BuildState state;
        state.FClaimType = ClaimType::Institutional;
        state.practiceOptions = rowOf({{"Enforce Accept Assignment", false}});
        state.options.defaultTypeOfBill = QString::fromLatin1(c.defaultType);
        const Row claim = rowOf({{"Chart Number", "PAT1"}, {"Claim Number", 1}, {"Case Number", 4},
                                 {"Frequency_Type", c.frequency}, {"PCClaimNumber", "ORIG-1"},
                                 {"Related to Accident", ""}, {"Accident State", ""},
                                 {"Related To Employment", false}, {"EPSDT", false}, {"Timely_Filing_Indicator", ""},
                                 {"Accept Assignment", true}, {"pSignatureOnFile", true}, {"pLastName", "DOE"},
                                 {"pFirstName", "JANE"}});
        const Row receiver = rowOf({{"Code", "EDI01"}});
        const Row payer = rowOf({{"InsuranceCarrier", "INS01"}});
        const Row provider = rowOf({{"Provider", "PRV1"}});
        const Row ubf = rowOf({{"Primary_Bill_Type", c.billType}, {"Secondary_Bill_Type", "999"}});
        const std::vector<Row> charges = {rowOf({{"Amount", "40.0000"}, {"Allowed Amount", QVariant()},
                                                 {"Place of Service", "22"}})};
        ClaimSegment::Input input;
        input.BatchValue = QStringLiteral("000000001");
        input.ProviderSignature = QStringLiteral("Y");
        input.typeOfBill = c.billType.isValid() ? &ubf : nullptr;
        input.charges = &charges;
        const ClaimSegment::Output out =
            ClaimSegment(f.dm).BuildCLM(state, CurrentRows{receiver, receiver, receiver, payer, provider}, claim, input);
        EXPECT_EQ(out.segment, "CLM*PAT1-1*40***" + std::string(c.composite) + "*Y*A*Y*Y*********Y~");
        EXPECT_EQ(out.placeOfService, "22");
        EXPECT_EQ(state.BuildErrors.contains("Chart PAT1 Case Number 4 does not have a Type of Bill"), c.message);
    }
}
