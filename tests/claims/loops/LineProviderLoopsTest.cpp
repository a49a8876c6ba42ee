#include "ProviderLoopsFixture.h"

#include <gtest/gtest.h>

// The lines of claim 1: PRV2 performed a line of PRV1's claim; R1 is the ordering provider.

namespace {

using F = ProviderLoopsFixture;

void secondProvider(F &f)
{
    f.insert("MWPHY", {{"Code", "PRV2"}, {"Last Name", "BROWN"}, {"First Name", "EVE"},
                       {"National Provider Identifier", "4444444442"}, {"SSN or Fed Tax ID", "555-55-5555"},
                       {"Specialty", "008"}, {"UPIN", "BU1"}, {"License Number", "BL1"}});
    f.insert("MWPINS", {{"Provider Code", "PRV2"}, {"Insurance Code", "INS01"}, {"Type", "P"}, {"Pin Number", "Q1"},
                        {"Pin_Qualifier", "1C"}});
}

void lineBy(F &f, const char *provider)
{
    f.loops->Build2420A_a(f.state, f.rows(), F::claim(), F::rowOf({{"Attending Provider", provider}}));
}

void ordering(F &f) { f.loops->Build2420E_a(f.state, f.rows(), F::claim()); }

const QString kOrdering = QStringLiteral("NM1*DK*1*JONES*ANN*B***XX*2222222224");
const QString kOrderingAddress[] = {QStringLiteral("N3*7 PINE ST"), QStringLiteral("N4*SPRINGFIELD*IL*62702")};
const QString kContact = QStringLiteral("PER*IC*ANY BODY*TE*2175550111");

const LoopCase kCases[] = {
    {"LineProvider", secondProvider, [](F &f) { lineBy(f, "PRV2"); },
     {"NM1*82*1*BROWN*EVE****XX*4444444442", "PRV*PE*ZZ*207Q00000X", "REF*1C*Q1", "REF*1G*BU1", "REF*0B*BL1",
      "REF*SY*555555555"},
     {}},
    {"LineProviderWithTheClaimProvidersTaxId",
     [](F &f) {
         secondProvider(f);
         f.update("MWPHY", "Code", "PRV2", {{"SSN or Fed Tax ID", "123-45-6789"}});
     },
     [](F &f) { lineBy(f, "PRV2"); }, {}, {}},
    {"LineProvidersWithoutTaxIds",
     [](F &f) {
         secondProvider(f);
         f.update("MWPHY", "Code", "PRV2", {{"SSN or Fed Tax ID", ""}});
         f.update("MWPHY", "Code", "PRV1", {{"SSN or Fed Tax ID", ""}});
     },
     [](F &f) { lineBy(f, "PRV2"); }, {}, {}},
    {"LineProviderNpiOnlyWithoutNpiAtEveryLine",
     [](F &f) {
         secondProvider(f);
         f.state.options.npiOnly = true;
         f.update("MWPHY", "Code", "PRV2", {{"National Provider Identifier", ""}});
     },
     [](F &f) {
         lineBy(f, "PRV2");
         lineBy(f, "PRV2");
     },
     {"NM1*82*1*BROWN*EVE****34*555555555", "PRV*PE*ZZ*207Q00000X", "NM1*82*1*BROWN*EVE****34*555555555",
      "PRV*PE*ZZ*207Q00000X"},
     {"The Transaction Provider (PRV2) does not have a NPI. It is required when sending NPI only claims.",
      "The Transaction Provider (PRV2) does not have a NPI. It is required when sending NPI only claims."}},
    {"OrderingProvider", nullptr, ordering,
     {kOrdering, kOrderingAddress[0], kOrderingAddress[1], "REF*1G*RU1", "REF*1C*RM1", "REF*SY*987654321", kContact},
     {}},
    {"OrderingProviderOfMedicaid", [](F &f) { f.update("MWINS", "Code", "INS01", {{"Type", "Medicaid"}}); }, ordering,
     {kOrdering, kOrderingAddress[0], kOrderingAddress[1], "REF*1D*RD1", "REF*SY*987654321", kContact}, {}},
    {"OrderingProviderNpiOnly", [](F &f) { f.state.options.npiOnly = true; }, ordering,
     {kOrdering, kOrderingAddress[0], kOrderingAddress[1], kContact}, {}},
    {"OrderingProviderWithoutCityOrPhoneOnEveryLine",
     [](F &f) {
         f.state.options.npiOnly = true;
         f.update("MWRPH", "Code", "R1", {{"City", ""}, {"State", ""}, {"Zip Code", ""}, {"Phone", "()-"}});
     },
     [](F &f) {
         ordering(f);
         ordering(f);
     },
     {kOrdering, kOrderingAddress[0], kOrdering, kOrderingAddress[0]},
     {"R1 (Referring Provider) has a blank City, State, Zip Code."}},
    {"OrderingProviderFromRule",
     [](F &f) {
         f.insert("MWEDI_ID", {{"ID", 50}, {"ID Type", 4}, {"Code", "R1"}, {"NPI", "2222222224"}, {"Legacy 1", "RM1"},
                               {"Legacy Qualifier 1", "1c"}});
     },
     [](F &f) { f.loops->Build2420E_b(f.state, f.rows(), F::claim()); },
     {kOrdering, kOrderingAddress[0], kOrderingAddress[1], "REF*1C*RM1", kContact}, {}},
    {"UnknownOrderingProvider", nullptr,
     [](F &f) { f.loops->Build2420E_a(f.state, f.rows(), F::claim({{"Referring Provider", "R7"}})); },
     {},
     {"Claim 1 (chart PAT1): the ordering provider code \"R7\" names no referring provider row, so loop 2420E cannot "
      "be written and no file is built."}},
};

class LineProviders : public ::testing::TestWithParam<LoopCase> {};
TEST_P(LineProviders, WriteTheLoops) { runLoopCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(LineLevel, LineProviders, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return info.param.name; });

}  // namespace
