#include "ClaimLoopFixture.h"

#include "claims/loops/ServiceLines.h"

#include <gtest/gtest.h>

namespace {

auto charge(QVariantMap values)
{
    return [values](ClaimLoopFixture &f) { f.set("MWTRN", values, {{"Entry Number", 1}}); };
}

// Claim 1 with diagnosis codes at `positions` (1 to 8), all known to MWDIA.
auto diagnosesAt(std::initializer_list<int> positions, QVariantMap chargeValues)
{
    return [positions, chargeValues](ClaimLoopFixture &f) {
        QVariantMap claim{{"Diagnosis Code 1", QVariant()}, {"Diagnosis Code 2", QVariant()}};
        for (const int n : positions)
            claim.insert(n <= 4 ? QStringLiteral("Diagnosis Code %1").arg(n) : QStringLiteral("Diagnosis_Code%1").arg(n),
                         n % 2 ? "250.00" : "401.9");
        f.set("MWCLA", claim, {{"Claim Number", 1}});
        f.set("MWTRN", chargeValues, {{"Entry Number", 1}});
    };
}

}  // namespace

TEST(ServiceLines, Sv1AndLineSegments)
{
    const QString tooShort1 = QStringLiteral("Claim PAT1-1 has a modifier 1 that is too short.");
    runLoopCases({
        {"plain line", nullptr,
         {"LX*1", "SV1*HC:99213*100*UN*1***1", "DTP*472*D8*20111003", "REF*6R*1"}, {"SV1*HC:99213*100*UN*1*11", "AMT*AAE"}, {}},
        {"pointers 1, 3 and 6",
         diagnosesAt({1, 3, 6}, {{"Diagnosis 3", true}, {"Diagnosis_6", true}}), {"SV1*HC:99213*100*UN*1***1:3:6"}, {}, {},
         false, 27},
        {"at most four pointers",
         diagnosesAt({1, 2, 3, 4, 5}, {{"Diagnosis 2", true}, {"Diagnosis 3", true}, {"Diagnosis 4", true},
                                       {"Diagnosis_5", true}}),
         {"SV1*HC:99213*100*UN*1***1:2:3:4"}, {}, {}},
        {"pointer 5 only with a fifth code", charge({{"Diagnosis_5", true}}), {"SV1*HC:99213*100*UN*1***1"}, {}, {}},
        {"pointer to a diagnosis the claim does not send", charge({{"Diagnosis 3", true}}),
         {"SV1*HC:99213*100*UN*1***1"}, {},
         {"Claim PAT1-1 has a charge that points to diagnosis 3, which the claim does not send."}},
        {"no pointers", charge({{"Diagnosis 1", false}}), {"SV1*HC:99213*100*UN*1"}, {},
         {"Claim PAT1-1 has no diagnosis pointers."}},
        {"short modifier 1 ends the check", charge({{"Modifier 1", "2"}, {"Modifier 2", "3"}}), {}, {}, {tooShort1}},
        {"short modifier 3", charge({{"Modifier 1", "25"}, {"Modifier 3", "X"}}), {"SV1*HC:99213:25:X*100*UN*1***1"}, {},
         {"Claim PAT1-1 has a modifier 3 that is too short."}},
        {"place of service of its own",
         [](ClaimLoopFixture &f) { f.addCharge(2, {{"Place of Service", "22"}}); },
         {"SV1*HC:99213*100*UN*1*22**1", "LX*2"}, {}, {}},
        {"anesthesia minutes with a quantity",
         charge({{"Type Of Service", "7"}, {"Minutes", 45.0}, {"Quantity_Qualifier", "EM"}, {"Quantity", 45.0}}),
         {"SV1*HC:99213*100*MJ*45***1", "QTY*EM*45"}, {}, {}},
        {"no quantity below version 28",
         charge({{"Type Of Service", "7"}, {"Minutes", 45.0}, {"Quantity_Qualifier", "EM"}, {"Quantity", 45.0}}),
         {"SV1*HC:99213*100*MJ*45***1"}, {"QTY"}, {}, false, 27},
        {"service after today", charge({{"Date From", QDate(2011, 11, 2)}, {"Date To", QDate(2011, 11, 3)}}),
         {"DTP*472*RD8*20111102-20111103"}, {}, {"Claim PAT1-1 has a date of service beyond the current system date."}},
        {"procedure code set 2, emergency and family planning",
         [](ClaimLoopFixture &f) {
             f.set("MWINS", {{"Procedure Code Set", "2"}}, {{"Code", "INS01"}});
             f.set("MWCAS", {{"Emergency", true}, {"Family Planning", true}}, {{"Chart Number", "PAT1"}});
         },
         {"SV1*HC:99213*100*UN*1***1**Y***Y"}, {}, {}},
        {"no charges",
         [](ClaimLoopFixture &f) { f.set("MWTRN", {{"Insurance 1 Responsible", false}}, {{"Entry Number", 1}}); },
         {}, {"LX"}, {"Claim 1 (chart PAT1) has no transactions."}},
    });
}

TEST(ServiceLines, NotesAndDrugs)
{
    const auto note = [](const char *type, QVariantMap values) {
        return [type, values](ClaimLoopFixture &f) {
            QVariantMap row = values;
            row.insert("Entry Number", 1);
            row.insert("Note Type", type);
            f.insert("MWTNT", row);
        };
    };
    const auto both = [](std::function<void(ClaimLoopFixture &)> a, std::function<void(ClaimLoopFixture &)> b) {
        return [a, b](ClaimLoopFixture &f) {
            a(f);
            b(f);
        };
    };
    runLoopCases({
        {"measurement and note rows",
         both(note("MEA", {{"Measurement Reference ID Code", "TR"}, {"Measurement Qualifier", "R1"}, {"Test Results", "11.5"}}),
              both(note("MEA", {{"Measurement Reference ID Code", "TR"}, {"Measurement Qualifier", "R2"}}),
                   note("NTE", {{"Note Reference Code", "DCP"}, {"Text", "goals*met"}}))),
         {"MEA*TR*R1*11.5", "NTE*DCP*GOALSMET"}, {"MEA*TR*R2"}, {}},
        {"measurements and notes from the documentation below version 28",
         charge({{"Documentation Type", "1"}, {"Documentation", "MEA:TR*R1*12\r\nMEA:TR*R2\r\n@PMT paid at visit"}}),
         {"MEA*TR*R1*12", "NTE*PMT*PAID AT VISIT"}, {},
         {"Claim 1 has a charge with a MEA segment that is missing a required element, MEA03."}, false, 27},
        {"documentation of another type is not read",
         charge({{"Documentation Type", "T"}, {"Documentation", "MEA:TR*R1*12"}}), {}, {"MEA"}, {}, false, 27},
        {"drug with price, count and prescription",
         charge({{"NDCCode", "00002-7510-01"}, {"NDCUnitMeasurement", "UN"}, {"NDCUnitCount", 2.0},
                 {"NDCUnitPrice", "12.5000"}, {"NDCPrescriptionNumber", "RX77"}}),
         {"LIN**N4*00002-7510-01", "CTP***12.5*2*UN", "REF*XZ*RX77"}, {}, {}},
        {"drug measured in ME is left out", charge({{"NDCCode", "00002-7510-01"}, {"NDCUnitMeasurement", "ME"}}),
         {}, {"LIN", "CTP", "REF*XZ"}, {}},
        {"drug code and notes of the older layouts",
         charge({{"National_Drug_Code", "00002-7510-01"}, {"Documentation Type", "1"},
                 {"Documentation", "CTP:A*B*3.5*2*UN\n@XZ rx12"}}),
         {"LIN**N4*00002-7510-01", "CTP***3.5*2*UN", "REF*XZ*RX12"}, {}, {}, false, 24},
        {"contract of the line in a secondary run",
         note("CN1", {{"Contract Type Code", "05"}, {"Contract Amount", "40.0000"}}), {"CN1*05*40*0**0"}, {}, {}, true},
        {"allowed amount missing in a secondary run",
         [](ClaimLoopFixture &f) { f.set("MWTRN", {{"Allowed Amount", QVariant()}}, {{"Entry Number", 1}}); },
         {}, {"AMT*AAE"}, {"The Claim (1) has a charge that is missing the Allowed Amount."}, true},
    });
}

TEST(ServiceLines, LineProviders)
{
    const auto referred = [](ClaimLoopFixture &f) {
        f.set("MWCAS", {{"Referring Provider", "R01"}}, {{"Chart Number", "PAT1"}});
    };
    runLoopCases({
        {"ordering provider from the payer's switch",
         [referred](ClaimLoopFixture &f) {
             referred(f);
             f.sendOrderingProvider = true;
         },
         {"NM1*DK*1*REFER*RITA"}, {}, {}},
        {"no ordering provider without the switch", referred, {}, {"NM1*DK"}, {}},
        {"ordering provider from the option below version 27",
         [referred](ClaimLoopFixture &f) {
             referred(f);
             f.options.orderingProvider = true;
         },
         {"NM1*DK*1*REFER*RITA****XX*1234567893"}, {}, {}, false, 26},
    });
}

TEST(ServiceLines, LineRenderingProviderOnlyBelowVersion27)
{
    for (const int version : {26, 27}) {
        ClaimLoopFixture f(version);
        f.insert("MWPHY", {{"Code", "PRV2"}, {"Last Name", "JONES"}, {"National Provider Identifier", "1987654325"},
                           {"SSN or Fed Tax ID", "75-9999999"}});
        f.addCharge(1, {{"Attending Provider", "PRV2"}});
        f.groupBilling = true;
        const ClaimLoopFixture::Output out = f.write();
        const qsizetype lineStart = out.segments.indexOf("LX*1");
        ASSERT_GE(lineStart, 0);
        const bool lineProvider = out.segments.mid(lineStart).join('~').contains("NM1*82*1*JONES");
        EXPECT_EQ(lineProvider, version == 26) << out.text().toStdString();
    }
}

TEST(ServiceLines, Pointers)
{
    ClaimLoopFixture f(24);
    f.addCharge(1, {{"Diagnosis 2", true}, {"Diagnosis_5", true}});
    // Below version 25 the claim row has no fifth code column, and flag 5 is never read.
    const ClaimLoopFixture::Output out = f.write();
    EXPECT_TRUE(out.has("SV1*HC:99213*100*UN*1***1:2")) << out.text().toStdString();
}
