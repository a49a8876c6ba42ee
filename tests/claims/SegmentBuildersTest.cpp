#include "claims/SegmentBuilders.h"

#include "x12/ElementLengths.h"
#include "x12/X12Elements.h"

#include <QBuffer>

#include <functional>

#include <gtest/gtest.h>

using namespace ansisegments;
using platform::Money;

namespace {

const platform::FixedClock clock0(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));

struct Case {
    const char *name;
    std::string built;
    std::string expected;
};

// A segment as the file carries it: free text cut to its element's length where it is written.
std::string written(const std::string &segment)
{
    return x12::FitElementLengths(segment, {}).value_or(segment);
}

void expectCases(std::initializer_list<Case> cases)
{
    for (const auto &c : cases)
        EXPECT_EQ(c.built, c.expected) << c.name;
}

}  // namespace

TEST(SegmentBuilders, Envelope)
{
    const std::string isa = MakeISA("", "", "SENDER123", "RECEIVER10", "1", "P", 42, "ZZ", clock0);
    EXPECT_EQ(isa.size(), 106u);
    expectCases({
        {"ISA", isa, "ISA*00*          *00*          *ZZ*SENDER123      *ZZ*RECEIVER10     *240305*1407*U*00401*000000042*1*P*:~"},
        {"ISA values kept as given, long control number cut",
         MakeISA("sec", "auth", "ab c", "Rec*v", "0", "T", 1234567890, "01", clock0),
         "ISA*03*auth      *01*sec       *ZZ*ab c           *01*Recv           *240305*1407*U*00401*123456789*0*T*:~"},
        {"IEA", MakeIEA(1, 42), "IEA*1*000000042~"},
        {"GS", MakeGS("HC", "SUB", "REC", "004010X098A1", 42, clock0), "GS*HC*SUB*REC*20240305*140709*42*X*004010X098A1~"},
        {"GE", MakeGE(1, 42), "GE*1*42~"},
        {"ST", MakeST(1, "837"), "ST*837*0001~"},
        {"ST long number", MakeST(12345, "837"), "ST*837*12345~"},
        {"BHT", MakeBHT("00", "0123", "CH", "0019", clock0), "BHT*0019*00*0123*20240305*140709*CH~"},
        {"HL top", MakeHL(1, 0, "20", "1"), "HL*1**20*1~"},
        {"HL child", MakeHL(2, 1, "22", "0"), "HL*2*1*22*0~"},
    });
    EXPECT_EQ(MakeISA("", "", "S", "R", "1", "P", 1, "", clock0).size(), 106u);   // stays fixed-width
}

// Date and time of an envelope segment come from one reading of the clock: a segment built across
// midnight never carries the new day's time with the old day's date.
TEST(SegmentBuilders, EnvelopeDateAndTimeAreOneMoment)
{
    class SteppingClock final : public platform::Clock {
    public:
        QDateTime now() const override
        {
            return readings_++ % 2 == 0 ? QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59))
                                        : QDateTime(QDate(2024, 3, 6), QTime(0, 0, 0));
        }

    private:
        mutable int readings_ = 0;
    };
    SteppingClock clock;
    EXPECT_EQ(MakeISA("", "", "S", "R", "1", "P", 1, "ZZ", clock).substr(70, 11), "240305*2359");
    SteppingClock gsClock;
    EXPECT_EQ(MakeGS("HC", "S", "R", "004010X098A1", 1, gsClock), "GS*HC*S*R*20240305*235959*1*X*004010X098A1~");
    SteppingClock bhtClock;
    EXPECT_EQ(MakeBHT("00", "1", "CH", "0019", bhtClock), "BHT*0019*00*1*20240305*235959*CH~");
}

TEST(SegmentBuilders, NamesAndAddresses)
{
    expectCases({
        {"NM1 with ID", MakeNM1("85", "2", "Sunny Clinic", "", "", "XX", "1234567893"),
         "NM1*85*2*SUNNY CLINIC*****XX*1234567893~"},
        {"NM1 qualifier without code", MakeNM1("IL", "1", "Doe", "John", "A", "MI", ""), "NM1*IL*1*DOE*JOHN*A~"},
        {"NM1 cleaning", MakeNM1("IL", "1", QStringLiteral("O*Brien~"), QStringLiteral("José"), "  Lee-Ann  ", "MI", "w12*3"),
         "NM1*IL*1*OBRIEN*JOSE*LEEANN***MI*W123~"},
        {"NM1 middle name cut", written(MakeNM1("IL", "1", "Doe", "Jo", "Abcdefghij Klmnopqrst Uvwxyz", "", "")),
         "NM1*IL*1*DOE*JO*ABCDEFGHIJ KLMNOPQRST UVW~"},
        {"NM1 middle name cut at a blank", written(MakeNM1("IL", "1", "Doe", "Jo", "Abcdefghijklmnopqrstuvwx yz", "", "")),
         "NM1*IL*1*DOE*JO*ABCDEFGHIJKLMNOPQRSTUVWX~"},
        // An organisation's name made of an empty first part, a blank and its name.
        {"NM1 names trimmed", MakeNM1("DN", "2", " Prairie Heart Institute", "  Al", "", "XX", "1234567893"),
         "NM1*DN*2*PRAIRIE HEART INSTITUTE*AL****XX*1234567893~"},
        {"NM1 long last name", written(MakeNM1("IL", "1", std::string(40, 'x'), "", "", "", "")), "NM1*IL*1*" + std::string(35, 'X') + "~"},
        {"NM1 names cut at a blank",
         written(MakeNM1("IL", "1", std::string(34, 'x') + " Jr", std::string(24, 'y') + " z", "", "", "")),
         "NM1*IL*1*" + std::string(34, 'X') + "*" + std::string(24, 'Y') + "~"},
        {"N3 second line only", MakeN3("", "Suite 5"), "N3*NA*SUITE 5~"},
        {"N3 empty", MakeN3("", ""), ""},
        {"N3 delimiters", MakeN3("12 Main*St", ""), "N3*12 MAINST~"},
        {"N4 nine digits only", MakeN4("", "", "12345-6789", ""), "N4*NA*NA*123456789~"},
        {"N4 five digits with hyphen", MakeN4("Springfield", "IL", "62701-", ""), "N4*SPRINGFIELD*IL*62701~"},
        {"N4 empty", MakeN4("", "", "", ""), ""},
        {"N4 country only", MakeN4("", "", "", "CA"), "N4*NA*NA*00000*CA~"},
        {"N4 city cleaned", MakeN4("Spring:field", "I.L", "1234", ""), "N4*SPRINGFIELD*IL*1234~"},
        // A postal code with letters is another country's: its letters and digits, without the blank.
        {"N4 Canadian postal code", MakeN4("Ottawa", "ON", "k1a 0b1", ""), "N4*OTTAWA*ON*K1A0B1~"},
        {"REF no qualifier", MakeREF("", "x"), ""},
        {"REF upper-cased", MakeREF("ei", "12-345"), "REF*EI*12-345~"},
        {"REF empty value", MakeREF("D9", ""), ""},
        {"REF value of delimiters and blanks", MakeREF("IG", "~ : "), ""},
        {"REF value of characters outside the X12 sets", MakeREF("LX", "\u00A9\u00AE^`"), ""},
        {"PER phone", MakePER("Jane Doe", "TE", "(800) 555-0100", "", "", "", ""), "PER*IC*JANE DOE*TE*8005550100~"},
        {"PER other", MakePER("x", "EM", "a@b.c", "FX", "555*1", "", ""), "PER*IC*X*EM*a@b.c*FX*5551~"},
        {"PRV", MakePRV("BI", "207Q00000X", "ZZ"), "PRV*BI*ZZ*207Q00000X~"},
        {"DMG", MakeDMG("19700101", "M", ""), "DMG*D8*19700101*M~"},
        {"DMG code", MakeDMG("19700101", "Female", "3"), "DMG*D8*19700101*F**3~"},
        {"DMG bad code", MakeDMG("19700101", "F", "7"), "DMG*D8*19700101*F~"},
        {"DMG no gender", MakeDMG("19700101", "", "2"), "DMG*D8*19700101*U~"},
        {"SBR", MakeSBR("P", "18", "GRP-123", "Acme Group", "", "CI"), "SBR*P*18*GRP123*ACME GROUP*****CI~"},
        {"PAT relationship", MakePAT("19"), "PAT*19~"},
        {"PAT weight without death", MakePAT("01", "", "150", "Y"), "PAT*01******01*150*Y~"},
        {"PAT death, pregnancy without weight", MakePAT("01", "20240101", "", "Y"), "PAT*01****D8*20240101~"},
        {"OI", MakeOI("Y", "P", "Y"), "OI***Y*P**Y~"},
    });
}

TEST(SegmentBuilders, Claim)
{
    CLMValues claim;
    claim.claimSubmitterIdentifier = "CHART00100012";
    claim.totalCharge = "150";
    claim.facilityCodeValue = "11";
    claim.claimFrequencyCode = "1";
    claim.providerSignatureIndicator = "Y";
    claim.assignmentCode = "A";
    claim.benefitsAssignmentCertification = "Y";
    claim.releaseOfInformationCode = "Y";
    claim.patientSignatureSourceCode = "C";
    CLMValues delayed = claim;
    delayed.delayReasonCode = "1";
    CLMValues badDelay = claim;
    badDelay.delayReasonCode = "12";
    CLMValues accident = claim;
    accident.totalCharge = "000";
    accident.relatedCause1 = "AA";
    accident.accidentState = "IL";
    CLMValues accidentProgram = accident;
    accidentProgram.specialProgramCode = "02";

    CR1Values ambulance;
    ambulance.patientWeight = "150";
    ambulance.ambulanceTransportCode = "i";
    ambulance.transportReasonCode = "b";
    ambulance.transportDistance = "12";
    ambulance.roundTripPurpose = "Round*trip";
    CR1Values badCodes;
    badCodes.ambulanceTransportCode = "Z";
    badCodes.transportReasonCode = "F";
    badCodes.stretcherPurpose = "Stretcher";

    expectCases({
        {"CLM", MakeCLM(claim), "CLM*CHART00100012*150***11::1*Y*A*Y*Y*C~"},
        {"CLM delay reason 1", MakeCLM(delayed), "CLM*CHART00100012*150***11::1*Y*A*Y*Y*C**********1~"},
        {"CLM delay reason 12 dropped", MakeCLM(badDelay), "CLM*CHART00100012*150***11::1*Y*A*Y*Y*C~"},
        {"CLM related causes", MakeCLM(accident), "CLM*CHART00100012*0***11::1*Y*A*Y*Y*C*AA:::IL~"},
        {"CLM related causes inside", MakeCLM(accidentProgram), "CLM*CHART00100012*0***11::1*Y*A*Y*Y*C*AA:::IL:*02~"},
        {"DTP single", MakeDTP("472", "20240301", "20240301"), "DTP*472*D8*20240301~"},
        {"DTP range", MakeDTP("472", "20240301", "20240302"), "DTP*472*RD8*20240301-20240302~"},
        {"DTP forced range", MakeDTP("472", "20240301", "20240301", true), "DTP*472*RD8*20240301-20240301~"},
        {"DTP no to date", MakeDTP("472", "20240301", ""), "DTP*472*D8*20240301~"},
        {"DTP DT", MakeDTPDT("096", "202403011200"), "DTP*096*DT*202403011200~"},
        {"DTP TM", MakeDTPTM("096", "12:30pm"), "DTP*096*TM*1230~"},
        {"PWK with control number", MakePWK("OZ", "FX", "ABC123"), "PWK*OZ*FX***AC*ABC123~"},
        {"PWK empty", MakePWK("", "", ""), ""},
        {"PWK cut", MakePWK("OZX", "EL", ""), "PWK*OZ*EL~"},
        {"CN1", MakeCN1("02", "100", "", "", "", ""), "CN1*02*100~"},
        {"CN1 empty", MakeCN1("", "", "", "", "", ""), ""},
        {"AMT D zero", MakeAMT("D", Money()), "AMT*D*0~"},
        {"AMT F5 zero", MakeAMT("F5", Money()), ""},
        {"AMT B6 zero", MakeAMT("B6", Money()), "AMT*B6*0~"},
        {"AMT D signed", MakeAMT("D", Money::fromCents(-1250)), "AMT*D*-12.5~"},
        {"AMT other unsigned", MakeAMT("F5", Money::fromCents(-1250)), "AMT*F5*12.5~"},
        {"K3 empty", MakeK3(""), ""},
        {"K3", MakeK3("abc*def"), "K3*abcdef~"},
        {"NTE", MakeNTE("ADD", "  note text~ here  "), "NTE*ADD*NOTE TEXT HERE~"},
        {"CR1", MakeCR1(ambulance), "CR1*LB*150*I*B*DH*12***ROUNDTRIP~"},
        {"CR1 codes outside the lists", MakeCR1(badCodes), "CR1**********STRETCHER~"},
        {"CR2", MakeCR2({"1", "", "3"}), "CR2*1**3~"},
        {"CRC", MakeCRC({"07", "Y", "01"}), "CRC*07*Y*01~"},
        {"CL1", MakeCL1("1", "7", "01"), "CL1*1*7*01~"},
    });
}

TEST(SegmentBuilders, HealthCareCodes)
{
    std::array<QualifiedCode, 12> twelfthOnly{};
    twelfthOnly[0] = {"BK", "250.00"};
    twelfthOnly[11] = {"BF", "V70.0"};
    std::array<CodeAmount, 12> values{};
    for (int n = 0; n < 12; ++n)
        values[std::size_t(n)] = {QString::number(n + 1).rightJustified(2, QLatin1Char('0')), QString::number(n + 1)};
    const QDate d1(2024, 1, 1), d2(2024, 1, 2), d4(2024, 1, 4), d5(2024, 1, 5);

    expectCases({
        {"HI codes 1 and 3", MakeHI({{{"BK", "250.00"}, {"BF", ""}, {"BF", "401.9"}}}), "HI*BK:25000**BF:4019~"},
        {"HI pair 12", MakeHI(twelfthOnly), "HI*BK:25000***********BF:V700~"},
        {"HI first code only", MakeHI({{{"BK", "4019"}}}), "HI*BK:4019~"},
        {"HIBG", MakeHIBG({"A1", "", "B2"}), "HI*BG:A1**BG:B2~"},
        {"HIBE twelve", MakeHIBE(values),
         "HI*BE:01:::1*BE:02:::2*BE:03:::3*BE:04:::4*BE:05:::5*BE:06:::6*BE:07:::7*BE:08:::8*BE:09:::9*BE:10:::10"
         "*BE:11:::11*BE:12:::12~"},
        {"HIBE one", MakeHIBE({{{"80", "1500"}}}), "HI*BE:80:::1500~"},
        {"HIBH first without date", MakeHIBH({{{"A1", {}}, {"B2", d2}, {"", {}}, {"D4", d4}}}),
         "HI*BH:B2:D8:20240102**BH:D4:D8:20240104~"},
        {"HIBH first with date", MakeHIBH({{{"A1", d1}, {"B2", {}}, {"C3", d2}}}), "HI*BH:A1:D8:20240101*BH:C3:D8:20240102~"},
        {"HIBH pairs 4 to 8 need both", MakeHIBH({{{"A1", d1}, {}, {}, {"D4", {}}, {"", d5}, {"F6", d4}}}),
         "HI*BH:A1:D8:20240101***BH:F6:D8:20240104~"},
        {"HIBH nothing", MakeHIBH({}), ""},
        {"HIBI two spans", MakeHIBI("70", "71", d1, d5, d2, d4), "HI*BI:70:RD8:20240101-20240105*BI:71:RD8:20240102-20240104~"},
        {"HIBI one span, open end", MakeHIBI("70", "", d1, {}, d2, d4), "HI*BI:70:RD8:20240101-~"},
        // Each code with its own date; no element for a missing code, and a date without a code is not written.
        {"HIBO", MakeHIBO({{{"0DTJ0ZZ", d1}, {"", {}}, {"BBB", d2}}}), "HI*BO:0DTJ0ZZ:D8:20240101*BO:BBB:D8:20240102~"},
        {"HIBO second", MakeHIBO({{{"A", {}}, {"B", d2}}}), "HI*BO:A*BO:B:D8:20240102~"},
        {"HIBO without the first", MakeHIBO({{{"", d1}, {"", d2}, {"C", QDate(1899, 12, 30)}}}), "HI*BO:C~"},
        {"HIBO none", MakeHIBO({{{"", d1}}}), ""},
    });
}

TEST(SegmentBuilders, ServiceLines)
{
    SV1Values sv1;
    sv1.procedureQualifier = "HC";
    sv1.procedureCode = "99213";
    sv1.modifiers = {"25", "", "5-9", ""};
    sv1.lineCharge = Money::fromCents(10000);
    sv1.unitOfMeasure = "UN";
    sv1.quantity = 1;
    sv1.placeOfService = "11";
    sv1.diagnosisPointers = "12";
    sv1.emergencyIndicator = "N";
    SV1Values negative = sv1;
    negative.lineCharge = Money::fromCents(-10000);
    negative.modifiers = {};
    negative.quantity = 1.5;
    SV1Values noPointers = negative;
    noPointers.diagnosisPointers = "";
    noPointers.emergencyIndicator = "Y";

    SV2Values room;
    room.revenueCode = "0120";
    room.lineCharge = Money::fromCents(30000);
    room.quantity = 3;
    SV2Values lab = room;
    lab.revenueCode = "0450";
    lab.procedureQualifier = "xx";
    lab.procedureCode = "81002";
    lab.unitOfMeasure = "MJ";
    SV2Values noQuantity = room;
    noQuantity.quantity = 0;
    SV2Values thirds = room;
    thirds.revenueCode = "1002";
    thirds.lineCharge = Money::fromCents(10000);
    SV2Values givenRate = room;
    givenRate.unitRate = "55";
    givenRate.unitOfMeasure = "DA";

    const std::string cas1 = MakeCAS("", "CO", "45", Money::fromCents(1000), 0);
    const std::string cas2 = MakeCAS(cas1, "CO", "A1", Money::fromCents(525), 2);

    MOAValues moa;
    moa.remarkCode1 = "MA01";
    moa.hcpcsPayableAmount = Money::fromCents(1250);
    moa.nonPayableProfessionalComponent = Money::fromCents(-300);

    expectCases({
        {"LX", MakeLX(1), "LX*1~"},
        {"SV1", MakeSV1(sv1), "SV1*HC:99213:25:59*100*UN*1*11**1:2~"},
        {"SV1 negative charge keeps its sign", MakeSV1(negative), "SV1*HC:99213*-100*UN*1.5*11**1:2~"},
        {"SV1 no pointers", MakeSV1(noPointers), "SV1*HC:99213*-100*UN*1.5*11**:::**Y~"},
        {"SV2 room rate", MakeSV2(room), "SV2*0120**300*UN*3*100~"},
        {"SV2 no rate for 0450", MakeSV2(lab), "SV2*0450*HC:81002*300*UN*3~"},
        {"SV2 zero quantity", MakeSV2(noQuantity), "SV2*0120**300*UN*0~"},
        {"SV2 rate rounded", MakeSV2(thirds), "SV2*1002**100*UN*3*33.33~"},
        {"SV2 given rate", MakeSV2(givenRate), "SV2*0120**300*DA*3*55~"},
        {"QTY", MakeQTY("PT", "2", ""), "QTY*PT*2~"},
        {"MEA incomplete", MakeMEA("OG", "HT", ""), ""},
        {"MEA", MakeMEA("TR", "R1", "12.5"), "MEA*TR*R1*12.5~"},
        {"LIN empty", MakeLIN(""), ""},
        {"LIN", MakeLIN("12345-6789-01"), "LIN**N4*12345-6789-01~"},
        {"CTP empty", MakeCTP("", "", ""), ""},
        {"CTP", MakeCTP("1.5", "2", "UN"), "CTP***1.5*2*UN~"},
        {"SVD", MakeSVD("PAYER1", "99213XYZ", {"25"}, "1", "", Money::fromCents(8000)), "SVD*PAYER1*80*HC:99213:25**1~"},
        {"SVD unpaid", MakeSVD("PAYER1", "99213", {}, "1", "", Money()), "SVD*PAYER1*0*HC:99213**1~"},
        // A line billed by its revenue code alone: no procedure composite, however the code was blank.
        {"SVD without code", MakeSVD("00952", "", {"25"}, "1", "0450", Money()), "SVD*00952*0**0450*1~"},
        {"SVD code of a blank", MakeSVD("00952", " ", {}, "1", "0450", Money()), "SVD*00952*0**0450*1~"},
        {"SVD code of a separator", MakeSVD("00952", "~", {}, "1", "0450", Money()), "SVD*00952*0**0450*1~"},
        {"SVD code of a line break", MakeSVD("00952", "\r\n", {}, "1", "0450", Money()), "SVD*00952*0**0450*1~"},
        {"SVD code of other characters", MakeSVD("00952", QStringLiteral("\u65E5\u672C"), {}, "1", "0450", Money()),
         "SVD*00952*0**0450*1~"},
        {"CAS open", cas1, "CAS*CO*45*10**"},
        {"CAS two reasons", EndSegment(cas2), "CAS*CO*45*10**A1*5.25*2~"},
        {"MOA", MakeMOA(moa), "MOA**12.5*MA01******-3~"},
    });
}

namespace {

using Builder = std::function<std::string(const Value &)>;

// Every builder, each value given the same text.
std::vector<std::pair<const char *, Builder>> everyBuilder()
{
    return {
        {"ISA", [](const Value &v) { return MakeISA(v, v, v, v, v, v, 1, v, clock0); }},
        {"GS", [](const Value &v) { return MakeGS(v, v, v, v, 1, clock0); }},
        {"ST", [](const Value &v) { return MakeST(1, v); }},
        {"BHT", [](const Value &v) { return MakeBHT(v, v, v, v, clock0); }},
        {"HL", [](const Value &v) { return MakeHL(2, 1, v, v); }},
        {"NM1", [](const Value &v) { return MakeNM1(v, v, v, v, v, v, v); }},
        {"N3", [](const Value &v) { return MakeN3(v, v); }},
        {"N4", [](const Value &v) { return MakeN4(v, v, v, v); }},
        {"REF", [](const Value &v) { return MakeREF(v, v); }},
        {"PER", [](const Value &v) { return MakePER(v, v, v, v, v, v, v); }},
        {"PRV", [](const Value &v) { return MakePRV(v, v, v); }},
        {"DMG", [](const Value &v) { return MakeDMG(v, v, v); }},
        {"SBR", [](const Value &v) { return MakeSBR(v, v, v, v, v, v); }},
        {"PAT", [](const Value &v) { return MakePAT(v, v, v, v); }},
        {"OI", [](const Value &v) { return MakeOI(v, v, v); }},
        {"CLM", [](const Value &v) { return MakeCLM({v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v}); }},
        {"DTP", [](const Value &v) { return MakeDTP(v, v, v, true); }},
        {"DTPDT", [](const Value &v) { return MakeDTPDT(v, v); }},
        {"DTPTM", [](const Value &v) { return MakeDTPTM(v, v); }},
        {"PWK", [](const Value &v) { return MakePWK(v, v, v); }},
        {"CN1", [](const Value &v) { return MakeCN1(v, v, v, v, v, v); }},
        {"AMT", [](const Value &v) { return MakeAMT(v, Money::fromCents(100)); }},
        {"K3", [](const Value &v) { return MakeK3(v); }},
        {"NTE", [](const Value &v) { return MakeNTE(v, v); }},
        {"CR1", [](const Value &v) { return MakeCR1({v, v, v, v, v, v}); }},
        {"CR2", [](const Value &v) { return MakeCR2({v, v, v, v, v, v, v, v, v, v, v, v}); }},
        {"CRC", [](const Value &v) { return MakeCRC({v, v, v, v, v, v, v}); }},
        {"CL1", [](const Value &v) { return MakeCL1(v, v, v); }},
        {"HI", [](const Value &v) { return MakeHI({{{v, v}, {v, v}}}); }},
        {"HIBG", [](const Value &v) { return MakeHIBG({v, v}); }},
        {"HIBE", [](const Value &v) { return MakeHIBE({{{v, v}, {v, v}}}); }},
        {"HIBH", [](const Value &v) { return MakeHIBH({{{v, QDate(2024, 1, 1)}, {v, QDate(2024, 1, 2)}}}); }},
        {"HIBI", [](const Value &v) { return MakeHIBI(v, v, QDate(2024, 1, 1), {}, {}, {}); }},
        {"HIBO", [](const Value &v) { return MakeHIBO({{{v, QDate(2024, 1, 1)}, {v, {}}}}); }},
        {"SV1", [](const Value &v) {
             return MakeSV1({v, v, {v, v, v, v}, Money::fromCents(100), v, 1, v, v, v, v, v, v, v});
         }},
        {"SV2", [](const Value &v) { return MakeSV2({v, v, v, {v, v, v, v}, Money::fromCents(100), v, 1, v}); }},
        {"QTY", [](const Value &v) { return MakeQTY(v, v, v); }},
        {"MEA", [](const Value &v) { return MakeMEA(v, v, v); }},
        {"LIN", [](const Value &v) { return MakeLIN(v); }},
        {"CTP", [](const Value &v) { return MakeCTP(v, v, v); }},
        {"SVD", [](const Value &v) { return MakeSVD(v, v, {v, v, v, v}, v, v, Money::fromCents(100)); }},
        {"CAS", [](const Value &v) { return EndSegment(MakeCAS(MakeCAS("", v, v, {}, 1), v, v, {}, 1)); }},
        {"MOA", [](const Value &v) { return MakeMOA({v, v, v, {}, {}, v, v, {}, {}}); }},
    };
}

}  // namespace

// A value holding delimiters, line breaks and characters outside the X12 sets must give the same
// segment as the value without them and with a blank for the line break: nothing typed into the
// practice data can end a segment, add an element or put a character into the file that the guides
// do not allow ("^", "`", control characters), and the words around a line break stay apart.
TEST(SegmentBuilders, DelimitersInsideValuesNeverSplitASegment)
{
    const auto builders = everyBuilder();
    const Value dirty("A*B^:C~`D\r\nE\x01\u00A9");
    const Value clean("ABCD E");
    for (const auto &[name, build] : builders) {
        const std::string segment = build(dirty);
        EXPECT_EQ(segment, build(clean)) << name;
        EXPECT_EQ(segment.find_first_of("\r\n"), std::string::npos) << name;
        EXPECT_EQ(segment.find('~'), segment.size() - 1) << name;
    }
}

// A tab or line break typed at either end of a value folds to a blank; no element of any segment
// begins or ends with it (a receiver reads "8872 " as another code than "8872").
TEST(SegmentBuilders, BlanksAtTheEndsOfAValueAreNoPartOfAnyElement)
{
    for (const auto &[name, build] : everyBuilder()) {
        EXPECT_EQ(build(Value("\tAB C\t")), build(Value("AB C"))) << name;
        EXPECT_EQ(build(Value(" AB C \r\n")), build(Value("AB C"))) << name;
    }
}
