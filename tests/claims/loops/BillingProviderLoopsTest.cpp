/*
 * Runs the billing-provider loop writers over tables of cases and checks the segments and messages
 * that come out. A case gives a change to the base practice, the writer to call, the expected
 * segments and the expected messages, and runLoopCase carries it out. The first table covers the
 * layouts that take identifiers from the class, PIN and provider rows, the second those that take
 * them from MWEDI_ID rules. The tests at the end call the writers directly, to look at the
 * returned values, the batch record and repeated messages.
 */
#include "ProviderLoopsFixture.h"

#include <gtest/gtest.h>

// The base practice bills PRV1 (NPI 1111111112, SSN 123-45-6789) under class 1 (group NPI
// 1234567893) to the Medicare payer 11111 with PIN P100 and group ID G200, both "1C".

namespace {

using F = ProviderLoopsFixture;

// Plain functions, so that a table entry can name the loop method it runs. What Build2010_a and
// Build2010_b return is dropped here; the tests at the end of the file check it.
void build2010a(F &f) { f.loops->Build2010_a(f.state, f.rows()); }
void build2010ia(F &f) { f.loops->Build2010i_a(f.state, f.rows()); }
void build2010b(F &f) { f.loops->Build2010_b(f.state, f.rows()); }
void build2010ib(F &f) { f.loops->Build2010i_b(f.state, f.rows()); }
// The loops with the checks of what they wrote.
void writeBillingProvider(F &f) { f.loops->writeBillingProvider(f.state, f.rows()); }

// Makes PRV1 the billing provider in place of the group: the cases that call this expect PRV1's
// name in NM1*85, although class 1 still has its group NPI.
void individual(F &f)
{
    f.state.options.useGroup = true;
    f.update("MWECR", "Code", "EDI01", {{"GroupPractice", false}});
}

// The older layouts take this NPI from class 1 and the newer ones from practice rule 1. Both hold
// 1234567893, so the segment alone doesn't tell which source was read.
const QString kGroupNm1 = QStringLiteral("NM1*85*2*SUNNY CLINIC*****XX*1234567893");
const QString kPracticeN3 = QStringLiteral("N3*1 MAIN ST");
// The two addresses share city and state. The street and the ZIP code, five digits for the
// practice and nine for the provider, show which address a loop used.
const QString kPracticeN4 = QStringLiteral("N4*SPRINGFIELD*IL*62701");
const QString kProviderN3 = QStringLiteral("N3*5 OAK ST");
const QString kProviderN4 = QStringLiteral("N4*SPRINGFIELD*IL*627011234");
// This is the wording for a group. When PRV1 bills individually the message names the provider
// code, so that case spells out its own text.
const QString kNoNpi = QStringLiteral("The Billing Provider does not have a NPI. It is required when sending NPI only claims.");

// A null setup runs the base practice unchanged. After the writer come the expected segments, then
// the expected messages; an empty second list means that no message is expected.
const LoopCase kOlderLayouts[] = {
    {"GroupByGroupNpi", nullptr, build2010a,
     {kGroupNm1, kPracticeN3, kPracticeN4, "REF*1C*G200", "REF*EI*123456789"}, {}},
    {"GroupExPayerWithPinAndNoGroupIdIsIndividual",
     [](F &f) {
         // Being on the list is not enough to turn a group into an individual: the Group ID has to
         // be blank too. The next case keeps G200 with the same list and still bills as the group.
         f.state.options.groupExPayers = ";11111;";
         f.update("MWPINS", "Provider Code", "PRV1", {{"Group ID", ""}});
     },
     build2010a,
     {"PRV*BI*ZZ*207R00000X", "NM1*85*1*SMITH*JOHN****XX*1111111112", kProviderN3, kProviderN4, "REF*1C*P100",
      "REF*1G*U123", "REF*0B*L456", "REF*SY*123456789"},
     {}},
    {"GroupExPayerWithGroupIdStaysGroup", [](F &f) { f.state.options.groupExPayers = ";11111;"; }, build2010a,
     {kGroupNm1, kPracticeN3, kPracticeN4, "REF*1C*G200", "REF*EI*123456789"}, {}},
    {"Force2310BPayerGetsNoPrv",
     [](F &f) {
         // Compare PaperPayerKeepsMiddleInitial, which also bills individually: there PRV*BI is
         // expected, here the listed payer loses it while the name, address and references stay.
         individual(f);
         f.state.options.force2310BPayers = ";11111;";
         f.state.options.force2310ExPayers = "";
     },
     build2010a,
     {"NM1*85*1*SMITH*JOHN****XX*1111111112", kProviderN3, kProviderN4, "REF*1C*P100", "REF*1G*U123", "REF*0B*L456",
      "REF*SY*123456789"},
     {}},
    {"NpiOnlyWithoutGroupNpiBillsIndividually",
     [](F &f) {
         // Nine digits are no usable NPI, so the group counts as having none and PRV1 bills under
         // 1111111112. NPI-only sending also drops the legacy references 1C, 1G and 0B, but keeps
         // the SSN in REF*SY.
         f.state.options.npiOnly = true;
         f.update("MWPCL", "ID", "1", {{"National Provider Identifier", "123456789"}});
     },
     build2010a,
     {"PRV*BI*ZZ*207R00000X", "NM1*85*1*SMITH*JOHN****XX*1111111112", kProviderN3, kProviderN4, "REF*SY*123456789"},
     {}},
    {"NpiOnlyGroupWithoutGroupNpi",
     [](F &f) {
         // Eleven digits are no usable NPI either, but useGroup keeps the group as the billing
         // provider. NM1 then falls back to the tax ID under qualifier 24, and no REF*EI repeats
         // that number.
         f.state.options.npiOnly = true;
         f.state.options.useGroup = true;
         f.update("MWPCL", "ID", "1", {{"National Provider Identifier", "12345678931"}});
     },
     build2010a, {"NM1*85*2*SUNNY CLINIC*****24*123456789", kPracticeN3, kPracticeN4},
     {kNoNpi, "Most likely the Provider: PRV1 and Insurance: INS01 have a legacy group number but you are not "
              "sending a Group NPI."}},
    {"NpiOnlyIndividualWithoutNpi",
     [](F &f) {
         // The individual counterpart: without an NPI the SSN moves into NM1 under qualifier 34,
         // and REF*SY is not expected as well.
         individual(f);
         f.state.options.npiOnly = true;
         f.update("MWPHY", "Code", "PRV1", {{"National Provider Identifier", ""}});
     },
     build2010a, {"PRV*BI*ZZ*207R00000X", "NM1*85*1*SMITH*JOHN****34*123456789", kProviderN3, kProviderN4},
     {"The Billing Provider (PRV1) does not have a NPI. It is required when sending NPI only claims."}},
    {"Payer86916TakesNineDigitLuGroupIdAsZip",
     [](F &f) {
         // The group ID takes the place of the practice's ZIP code in N4, 62701 becoming
         // 123456789, and is still sent as REF*LU. The taxonomy list has to name 86916, because
         // the payer ID is changed in this setup.
         f.update("MWINS", "Code", "INS01", {{"EMC Payor Number", "86916"}});
         f.update("MWPINS", "Provider Code", "PRV1", {{"Group ID", "123456789"}, {"Group_Qualifier", "LU"}});
         f.state.options.groupExPayers = "";
         f.state.options.loop2010AATaxonomyPayers = ";86916;";
     },
     build2010a,
     {"PRV*BI*ZZ*207Q00000X", kGroupNm1, kPracticeN3, "N4*SPRINGFIELD*IL*123456789", "REF*LU*123456789",
      "REF*EI*123456789"},
     {}},
    {"PaperPayerKeepsMiddleInitial",
     [](F &f) {
         // The other individual cases of Build2010_a leave the middle initial out (JOHN****XX);
         // for payer ID PAP the Q stays in its element.
         individual(f);
         f.update("MWINS", "Code", "INS01", {{"EMC Payor Number", "PAP"}});
     },
     build2010a,
     {"PRV*BI*ZZ*207R00000X", "NM1*85*1*SMITH*JOHN*Q***XX*1111111112", kProviderN3, kProviderN4, "REF*1C*P100",
      "REF*1G*U123", "REF*0B*L456", "REF*SY*123456789"},
     {}},
    {"IndividualOrganisationHasNoPersonIds",
     [](F &f) {
         // As an organisation PRV1 has the whole name in one element, "JOHN SMITH". The federal
         // tax ID indicator turns REF*SY into REF*EI, and the personal references 1G and 0B are
         // gone.
         individual(f);
         f.update("MWPHY", "Code", "PRV1", {{"EntityType", 2}, {"Federal Tax ID Indicator", true}});
     },
     build2010a,
     {"PRV*BI*ZZ*207R00000X", "NM1*85*2*JOHN SMITH*****XX*1111111112", kProviderN3, kProviderN4, "REF*1C*P100",
      "REF*EI*123456789"},
     {}},
    {"ClassNameAndProviderAddress",
     [](F &f) {
         // The name comes from the class and the address from the provider. A blank street leaves
         // out N3 altogether, whereas the invalid state ZZ is still written in N4; each draws its
         // own message.
         f.state.options.useClassName = true;
         f.state.options.ignorePractice = true;
         f.update("MWPHY", "Code", "PRV1", {{"Street 1", ""}, {"State", "ZZ"}});
     },
     build2010a, {"NM1*85*2*SUNNY GROUP*****XX*1234567893", "N4*SPRINGFIELD*ZZ*627011234", "REF*1C*G200"},
     {"PRV1 (Provider) has a blank street address.",
      "PRV1 (Provider) has an invalid City, State, Zip Code: the State \"ZZ\" is not a US state code."}},
    {"PayerClassName", [](F &f) { f.state.options.useInsClassName = true; }, build2010a,
     {"NM1*85*2*MEDICARE CLASS*****XX*1234567893", kPracticeN3, kPracticeN4, "REF*1C*G200", "REF*EI*123456789"}, {}},
    {"ReceiverReferencesOfTheGroup",
     [](F &f) {
         // Sending only NPIs removes the legacy REF*1C*G200 but not the references meant for the
         // receiver, so 1J and G5 are still expected.
         f.state.FCHouse = "EMDEON";
         f.state.options.thcic = true;
         f.state.options.npiOnly = true;
         f.update("MWECR", "Code", "EDI01", {{"Extra 1", "BS085"}});
     },
     build2010a, {kGroupNm1, kPracticeN3, kPracticeN4, "REF*EI*123456789", "REF*1J*RX2", "REF*G5*RX2", "REF*1J*SUB2"},
     {}},
    {"ReceiverReferencesOfTheIndividual",
     [](F &f) {
         // Here npiOnly is not set, so the receiver's two 1J references are listed together with
         // PRV1's legacy ones.
         individual(f);
         f.state.FCHouse = "P2PLINK";
         f.update("MWECR", "Code", "EDI01", {{"Extra 1", "BS085"}});
     },
     build2010a,
     {"PRV*BI*ZZ*207R00000X", "NM1*85*1*SMITH*JOHN****XX*1111111112", kProviderN3, kProviderN4, "REF*1C*P100",
      "REF*1J*RX2", "REF*1J*SUB2", "REF*1G*U123", "REF*0B*L456", "REF*SY*123456789"},
     {}},
    {"IngenixContact", [](F &f) { f.state.FCHouse = "INGENIX"; }, build2010a,
     {kGroupNm1, kPracticeN3, kPracticeN4, "REF*1C*G200", "REF*EI*123456789", "PER*IC*PAT LEE*TE*2175550100"}, {}},
    {"PayToOfTheGroup", [](F &f) { f.state.options.send2010AB = true; }, build2010a,
     {kGroupNm1, kPracticeN3, kPracticeN4, "REF*1C*G200", "REF*EI*123456789", "NM1*87*2*SUNNY CLINIC*****XX*1234567893",
      kPracticeN3, kPracticeN4, "REF*1C*G200", "REF*EI*123456789"},
     {}},
    {"PayToOfAnIndividualWithoutTaxIds",
     [](F &f) {
         // With the group NPI and the practice's tax ID blank, the pay-to provider is identified
         // by the SSN under qualifier 34, not by PRV1's own NPI. The blank practice street affects
         // only the pay-to loop, since the billing loop uses PRV1's address; hence the single
         // message and the missing N3.
         individual(f);
         f.state.options.send2010AB = true;
         f.update("MWPCL", "ID", "1", {{"National Provider Identifier", ""}});
         f.update("MWPRA", "Practice Name", "Sunny Clinic", {{"Federal Tax ID", ""}, {"Street 1", ""}});
     },
     build2010a,
     {"PRV*BI*ZZ*207R00000X", "NM1*85*1*SMITH*JOHN****XX*1111111112", kProviderN3, kProviderN4, "REF*1C*P100",
      "REF*1G*U123", "REF*0B*L456", "REF*SY*123456789", "NM1*87*1*SMITH*****34*123456789", kPracticeN4,
      "REF*1C*G200"},
     {"The Billing Service Information has a blank street address."}},
    {"UnidentifiedGroup",
     [](F &f) {
         // With the group NPI, the tax ID and the provider's number all blank, NM1 ends after the
         // name. The legacy G200 is still sent, yet it doesn't count as identification, so the
         // message is due.
         f.update("MWPCL", "ID", "1", {{"National Provider Identifier", ""}});
         f.update("MWPRA", "Practice Name", "Sunny Clinic", {{"Federal Tax ID", ""}});
         f.update("MWPHY", "Code", "PRV1", {{"SSN or Fed Tax ID", ""}});
     },
     build2010a, {"NM1*85*2*SUNNY CLINIC", kPracticeN3, kPracticeN4, "REF*1C*G200"},
     {"The Billing Provider (PRV1) has neither an NPI nor a tax ID to identify it in loop 2010AA."}},

    {"InstitutionalPractice", nullptr, build2010ia,
     {"PRV*BI*ZZ*261QP2300X", kGroupNm1, kPracticeN3, kPracticeN4, "REF*1C*G200", "REF*EI*123456789"}, {}},
    {"InstitutionalWithoutTaxonomy",
     [](F &f) {
         // When Extra 2 is blank the taxonomy comes from PRV1. Its eight-character code is written
         // as it stands, and the message still asks for a code in Extra 2.
         f.update("MWPRA", "Practice Name", "Sunny Clinic", {{"Extra 2", ""}});
         f.update("MWPHY", "Code", "PRV1", {{"Taxonomy_Code", "207R0000"}});
     },
     build2010ia, {"PRV*BI*ZZ*207R0000", kGroupNm1, kPracticeN3, kPracticeN4, "REF*1C*G200", "REF*EI*123456789"},
     {"You must place a taxonomy code in Practice Information Extra 2."}},
    {"InstitutionalPinStandsForMissingGroupId",
     [](F &f) { f.update("MWPINS", "Provider Code", "PRV1", {{"Group ID", ""}}); }, build2010ia,
     {"PRV*BI*ZZ*261QP2300X", kGroupNm1, kPracticeN3, kPracticeN4, "REF*1C*P100", "REF*EI*123456789"}, {}},
    {"InstitutionalNpiOnlyWithoutGroupNpi",
     [](F &f) {
         // Same fallback to the tax ID as in the professional loop, but the second message reads
         // "a group number" instead of "a legacy group number", so the two texts can't be shared.
         f.state.options.npiOnly = true;
         f.update("MWPCL", "ID", "1", {{"National Provider Identifier", ""}});
     },
     build2010ia, {"PRV*BI*ZZ*261QP2300X", "NM1*85*2*SUNNY CLINIC*****24*123456789", kPracticeN3, kPracticeN4},
     {kNoNpi, "Most likely the Provider: PRV1 and Insurance: INS01 have a group number but you are not sending a "
              "Group NPI."}},
    {"InstitutionalAttendingBills", [](F &f) { f.state.options.ignorePractice = true; }, build2010ia,
     {"NM1*85*1*SMITH*JOHN*Q***XX*1111111112", kProviderN3, kProviderN4, "REF*1C*G200", "REF*1G*U123",
      "REF*0B*L456", "REF*SY*123456789"},
     {}},
};

class OlderLayouts : public ::testing::TestWithParam<LoopCase> {};
TEST_P(OlderLayouts, WritesTheLoops) { runLoopCase(GetParam()); }
// The case name becomes part of the test name. GoogleTest requires it to be unique within the
// table and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(BillingProvider, OlderLayouts, ::testing::ValuesIn(kOlderLayouts),
                         [](const auto &info) { return info.param.name; });

// The rules of the newer layouts: practice rule 1 (NPI 1234567893, legacy G200 "1C") and provider
// rule 10 for PRV1 billing under the group (NPI 1111111112, SSN 123456789).
void rules(F &f)
{
    f.state.dataVersion = 28;
    // Entered in a form the file doesn't use: the qualifier "1c" is expected as REF*1C, and the
    // dashed tax ID as REF*EI*123456789.
    f.insert("MWEDI_ID", {{"ID", 1}, {"ID Type", 1}, {"NPI", "1234567893"}, {"Taxonomy Code", "261QP2300X"},
                          {"Tax ID", "12-3456789"}, {"Legacy 1", "G200"}, {"Legacy Qualifier 1", "1c"}});
    f.insert("MWEDI_ID", {{"ID", 10}, {"ID Type", 2}, {"Code", "PRV1"}, {"Provider Claim Type", 2},
                          {"NPI", "1111111112"}, {"Taxonomy Code", "207R00000X"}, {"SSN", "123-45-6789"},
                          {"Legacy 1", "P100"}, {"Legacy Qualifier 1", "1C"}, {"Legacy 2", "Z9"},
                          {"Legacy Qualifier 2", "L"}});
}

// Provider claim type 1 bills PRV1 under rule 10, type 2 bills the group under rule 1. The update
// needs the row that rules() inserts, so the order matters.
void ruleIndividual(F &f)
{
    rules(f);
    f.update("MWEDI_ID", "ID", "10", {{"Provider Claim Type", 1}});
}

// PRV1 billing on its own rule, with the pay-to row of the billing service.
void payToOfAnIndividual(F &f)
{
    // Clearing Legacy 2 removes the identifier with qualifier "L", and with it the message that
    // the other individual cases expect.
    ruleIndividual(f);
    f.update("MWEDI_ID", "ID", "10", {{"Legacy 2", ""}});
    f.state.options.send2010AB = true;
    f.insert("MWBSP", {{"Practice Name", "Sunny Billing"}, {"Street 1", "9 Elm St"}, {"City", "Peoria"},
                       {"State", "IL"}, {"Zip Code", "61602"}});
}

// Expected only where PRV1 bills individually. The group cases take their legacy identifiers from
// practice rule 1 and never reach the "L" entry of rule 10.
const QString kLQualifier = QStringLiteral(
    "The Provider (PRV1) has a legacy identifier with the qualifier \"L\", which is not a reference qualifier the "
    "receiver accepts.");

// Names and addresses still come from the practice and provider rows; the rules supply the NPI,
// taxonomy and legacy identifiers.
const LoopCase kNewerLayouts[] = {
    {"GroupFromPracticeRule", rules, build2010b,
     {kGroupNm1, kPracticeN3, kPracticeN4, "REF*1C*G200", "REF*EI*123456789"}, {}},
    {"GroupWithPracticeTaxonomy",
     [](F &f) {
         // The practice's taxonomy is sent only when the payer asks for it: the case before has
         // the same rule 1 and expects no PRV.
         rules(f);
         f.update("MWINS", "Code", "INS01", {{"SendPracticeTaxonomy", true}});
     },
     build2010b, {"PRV*BI*ZZ*261QP2300X", kGroupNm1, kPracticeN3, kPracticeN4, "REF*1C*G200", "REF*EI*123456789"}, {}},
    {"NpiOnlyGroupWithoutPracticeNpi",
     [](F &f) {
         // The second message names both rules: 10, which chose group billing, and 1, where the
         // NPI has to be entered.
         rules(f);
         f.state.options.npiOnly = true;
         f.update("MWEDI_ID", "ID", "1", {{"NPI", ""}});
     },
     build2010b, {"NM1*85*2*SUNNY CLINIC*****24*12-3456789", kPracticeN3, kPracticeN4},
     {kNoNpi, "Most likely the ID (10) for Provider: PRV1 and Insurance: INS01 uses the Group Provider option and "
              "there is no NPI in the practice rule (1)."}},
    {"IndividualFromProviderRule", ruleIndividual, build2010b,
     {"PRV*BI*ZZ*207R00000X", "NM1*85*1*SMITH*JOHN****XX*1111111112", kProviderN3, kProviderN4, "REF*1C*P100",
      "REF*L*Z9", "REF*SY*123456789"},
     {kLQualifier}},
    {"IndividualNpiOnlySendsOnlyLuParts",
     [](F &f) {
         // NPI-only sending drops REF*1C*P100, while the entry with qualifier "L" is still written
         // and reported.
         ruleIndividual(f);
         f.state.options.npiOnly = true;
     },
     build2010b,
     {"PRV*BI*ZZ*207R00000X", "NM1*85*1*SMITH*JOHN****XX*1111111112", kProviderN3, kProviderN4, "REF*L*Z9",
      "REF*SY*123456789"},
     {kLQualifier}},
    {"IndividualWithoutProviderRule", [](F &f) { f.state.dataVersion = 28; }, build2010b,
     {"NM1*85*1*SMITH*JOHN", kProviderN3, kProviderN4, "REF*EI*123456789"},
     {"The Billing Provider (PRV1) has neither an NPI nor a tax ID to identify it in loop 2010AA."}},
    {"PayToRowOfTheGroup",
     [](F &f) {
         // The pay-to loop mixes two sources: name and address from the billing service row, NPI
         // and references from practice rule 1.
         rules(f);
         f.state.options.send2010AB = true;
         f.insert("MWBSP", {{"Practice Name", "Sunny Billing"}, {"Street 1", "9 Elm St"}, {"City", "Peoria"},
                            {"State", "IL"}, {"Zip Code", "61602"}});
     },
     build2010b,
     {kGroupNm1, kPracticeN3, kPracticeN4, "REF*1C*G200", "REF*EI*123456789", "NM1*87*2*SUNNY BILLING*****XX*1234567893",
      "N3*9 ELM ST", "N4*PEORIA*IL*61602", "REF*1C*G200", "REF*EI*123456789"},
     {}},
    // The pay-to provider sent with its NPI carries the rule's tax ID, else its SSN, else a message.
    {"PayToOfAnIndividualWithAnSsn", payToOfAnIndividual, writeBillingProvider,
     {"PRV*BI*ZZ*207R00000X", "NM1*85*1*SMITH*JOHN****XX*1111111112", kProviderN3, kProviderN4, "REF*1C*P100",
      "REF*SY*123456789", "NM1*87*2*SUNNY BILLING*****XX*1111111112", "N3*9 ELM ST", "N4*PEORIA*IL*61602",
      "REF*1C*P100", "REF*SY*123456789"},
     {}},
    {"PayToWithoutTaxIdOrSsn",
     [](F &f) {
         // Blanking Legacy 1 removes REF*1C*P100 from both loops. The billing loop still has a
         // REF*EI, but the pay-to loop has neither EI nor SY beside its NPI, which is what the
         // message reports.
         payToOfAnIndividual(f);
         f.update("MWEDI_ID", "ID", "10", {{"SSN", ""}, {"Legacy 1", ""}, {"Legacy 2", ""}});
     },
     writeBillingProvider,
     {"PRV*BI*ZZ*207R00000X", "NM1*85*1*SMITH*JOHN****XX*1111111112", kProviderN3, kProviderN4, "REF*EI*123456789",
      "NM1*87*2*SUNNY BILLING*****XX*1111111112", "N3*9 ELM ST", "N4*PEORIA*IL*61602"},
     {"The Pay-To Provider of the Billing Provider (PRV1) is sent with its NPI but without a tax ID or SSN: enter "
      "one where its NPI is entered."}},
    {"NoPayToRowNoPayToLoop",
     [](F &f) {
         // The option alone writes no pay-to loop here. The older layout differs: PayToOfTheGroup
         // adds no billing service row and gets the loop from the practice's own data.
         rules(f);
         f.state.options.send2010AB = true;
     },
     build2010b, {kGroupNm1, kPracticeN3, kPracticeN4, "REF*1C*G200", "REF*EI*123456789"}, {}},
    {"InstitutionalFromPracticeRule", rules, build2010ib,
     {"PRV*BI*ZZ*261QP2300X", kGroupNm1, kPracticeN3, kPracticeN4, "REF*1C*G200", "REF*EI*123456789"}, {}},
    {"InstitutionalWithoutPracticeTaxonomy",
     [](F &f) {
         // A nine-character taxonomy code and a nine-digit NPI both count as missing. PRV is left
         // out rather than filled from provider rule 10, and NM1 carries the tax ID under 24. The
         // legacy reference stays because npiOnly is off.
         rules(f);
         f.update("MWEDI_ID", "ID", "1", {{"Taxonomy Code", "261QP2300"}, {"NPI", "123456789"}});
     },
     build2010ib, {"NM1*85*2*SUNNY CLINIC*****24*123456789", kPracticeN3, kPracticeN4, "REF*1C*G200"},
     {"You must place a taxonomy code in Practice Information Practice IDs Rule (1)."}},
};

class NewerLayouts : public ::testing::TestWithParam<LoopCase> {};
TEST_P(NewerLayouts, WritesTheLoops) { runLoopCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(BillingProvider, NewerLayouts, ::testing::ValuesIn(kNewerLayouts),
                         [](const auto &info) { return info.param.name; });

}  // namespace

TEST(BillingProviderLoops, HandsBackTheProviderValuesAndRecordsTheBatch)
{
    ProviderLoopsFixture f;
    f.update("MWOPT", "Data Version Number", "26", {{"Enforce Accept Assignment", true}});
    // The missing signature is expected as "N" in both the result and the batch record. The blank
    // taxonomy code is what MISSINGTAX flags.
    f.update("MWPHY", "Code", "PRV1", {{"Signature On File", false}, {"Taxonomy_Code", ""}});
    const BillingProviderResult result = f.loops->Build2010_a(f.state, f.rows());
    EXPECT_TRUE(result.GroupBilling);
    EXPECT_EQ(result.ProviderSignature, "N");
    EXPECT_EQ(result.ProviderPIN, "P100");
    EXPECT_EQ(result.PINQualifier, "1C");
    // Build2010_a itself writes this record. It keeps PRV1's name, PIN and NPI beside the group's
    // ID and NPI, although the group is the one billing.
    const QVariantMap row = f.batchRow();
    EXPECT_EQ(row["BATCHID"].toString(), "0003");
    EXPECT_EQ(row["FILEID"].toString(), "F1");
    EXPECT_EQ(row["PAYOR"].toString(), "11111");
    EXPECT_EQ(row["PROVNAME"].toString(), "JOHN SMITH");
    EXPECT_EQ(row["PROVID"].toString(), "P100");
    EXPECT_EQ(row["PROVGRP"].toString(), "G200");
    EXPECT_EQ(row["PROVNPI"].toString(), "1111111112");
    EXPECT_EQ(row["GRPNPI"].toString(), "1234567893");
    EXPECT_EQ(row["PROVSOF"].toString(), "N");
    EXPECT_TRUE(row["MISSINGTAX"].toBool());
}

TEST(BillingProviderLoops, NewerLayoutsRecordTheRulesAndTheSecondaryPayerId)
{
    ProviderLoopsFixture f;
    rules(f);
    f.state.FClaimSeq = ClaimSequence::Secondary;
    // With no secondary ID the batch records 12345 even for a secondary claim, not the 11111 that
    // the older layout records in the test above.
    f.update("MWINS", "Code", "INS01", {{"SecondaryClaimsPayerID", ""}});
    const BillingProviderResult result = f.loops->Build2010_b(f.state, f.rows());
    EXPECT_TRUE(result.GroupBilling);
    // Rule 10 holds P100, yet this layout hands back no PIN, and PROVID in the batch record is
    // empty for the same reason.
    EXPECT_TRUE(result.ProviderPIN.isEmpty());
    // Read after Build2010_b, these show which rules the loop worked with.
    EXPECT_EQ(f.loops->providerRule().integer("ID"), 10);
    EXPECT_EQ(f.loops->practiceRule().integer("ID"), 1);
    const QVariantMap row = f.batchRow();
    EXPECT_EQ(row["PAYOR"].toString(), "12345");
    EXPECT_EQ(row["PROVID"].toString(), "");
    EXPECT_EQ(row["GRPNPI"].toString(), "1234567893");
    EXPECT_FALSE(row["MISSINGTAX"].toBool());
}

TEST(BillingProviderLoops, AddressMessagesAreListedOnce)
{
    ProviderLoopsFixture f;
    // Adds the pay-to loop, which uses the same practice address under another heading. Two faults
    // in two loops make four messages, and the second build must add none.
    f.state.options.send2010AB = true;
    f.update("MWPRA", "Practice Name", "Sunny Clinic", {{"Street 1", ""}, {"State", "ZZ"}});
    f.loops->Build2010_a(f.state, f.rows());
    f.loops->Build2010_a(f.state, f.rows());
    EXPECT_EQ(f.errors(), QStringList({"The Practice Information has a blank street address.",
                                       "The Practice Information has an invalid City, State, Zip Code: the State \"ZZ\" "
                                       "is not a US state code.",
                                       "The Billing Service Information has a blank street address.",
                                       "The Billing Service Information has an invalid City, State, Zip Code: the "
                                       "State \"ZZ\" is not a US state code."}));
}
