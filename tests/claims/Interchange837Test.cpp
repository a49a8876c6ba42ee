#include "claims/SegmentBuilders.h"
#include "x12/X12Elements.h"
#include "x12/X12Split.h"

#include "tests/support/Golden.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace ansisegments;
using platform::Money;

namespace {

// A small professional claim interchange: one billing provider, one subscriber who is the patient,
// one claim with two service lines.
QByteArray buildInterchange(bool numbered)
{
    const platform::FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    SegmentWriter writer(out);
    writer.SetNumberedSegmentMode(numbered);
    const auto write = [&writer](const std::string &segment) { EXPECT_TRUE(writer.Write(segment)); };

    write(MakeISA("", "", "SUBMIT1", "RECEIVER01", "1", "T", 42, "ZZ", clock));
    write(MakeGS("HC", "SUBMIT1", "RECEIVER01", "004010X098A1", 42, clock));
    write(MakeST(1, "837"));
    write(MakeBHT("00", "000000042", "CH", "0019", clock));
    write(MakeREF("87", "004010X098A1"));
    write(MakeNM1("41", "2", "Sunny Clinic", "", "", "46", "SUBMIT1"));
    write(MakePER("Jane Doe", "TE", "(800) 555-0100", "", "", "", ""));
    write(MakeNM1("40", "2", "Receiver Name", "", "", "46", "RECEIVER01"));
    write(MakeHL(1, 0, "20", "1"));
    write(MakeNM1("85", "2", "Sunny Clinic", "", "", "XX", "1234567893"));
    write(MakeN3("12 Main St", ""));
    write(MakeN4("Springfield", "IL", "62701-1234", ""));
    write(MakeREF("EI", "37-1234567"));
    write(MakeHL(2, 1, "22", "0"));
    write(MakeSBR("P", "18", "GRP-123", "", "", "CI"));
    write(MakeNM1("IL", "1", "Doe", QStringLiteral("José"), "A", "MI", "W123456789"));
    write(MakeN3("5 Elm St*Apt 2", ""));
    write(MakeN4("Springfield", "IL", "62702", ""));
    write(MakeDMG("19700101", "M", ""));
    write(MakeNM1("PR", "2", "Acme Health", "", "", "PI", "12345"));
    const std::string unused = MakeREF("F8", "ORIGINAL");   // built, then not sent: not counted
    EXPECT_FALSE(unused.empty());
    CLMValues claim;
    claim.claimSubmitterIdentifier = "CHART001 12";
    claim.totalCharge = FormatAmount(Money::fromCents(20000), true, false);
    claim.facilityCodeValue = "11";
    claim.claimFrequencyCode = "1";
    claim.providerSignatureIndicator = "Y";
    claim.assignmentCode = "A";
    claim.benefitsAssignmentCertification = "Y";
    claim.releaseOfInformationCode = "Y";
    claim.patientSignatureSourceCode = "C";
    write(MakeCLM(claim));
    write(MakeHI({{{"BK", "250.00"}, {"BF", "401.9"}}}));

    SV1Values line;
    line.procedureQualifier = "HC";
    line.procedureCode = "99213";
    line.modifiers = {"25"};
    line.lineCharge = Money::fromCents(15000);
    line.unitOfMeasure = "UN";
    line.quantity = 1;
    line.placeOfService = "11";
    line.diagnosisPointers = "12";
    write(MakeLX(1));
    write(MakeSV1(line));
    write(MakeDTP("472", "20240301", "20240301"));

    line.procedureCode = "81002";
    line.modifiers = {};
    line.lineCharge = Money::fromCents(5000);
    line.quantity = 2;
    line.diagnosisPointers = "1";
    write(MakeLX(2));
    write(MakeSV1(line));
    write(MakeDTP("472", "20240301", "20240302"));

    write(MakeSE(writer, 1));
    write(MakeGE(1, 42));
    write(MakeIEA(1, 42));
    return out.data();
}

}  // namespace

TEST(Interchange837, BuiltFromTheSegmentBuildersByteForByte)
{
    const QByteArray built = buildInterchange(false);
    const QByteArray expected = testsupport::readFile(testsupport::fixturePath(QStringLiteral("x12/professional-837.x12")));
    EXPECT_TRUE(built == expected) << testsupport::FirstDifference(built, expected, '~');

    // The interchange header is 106 characters and names the separators.
    const std::string isa = built.left(106).toStdString();
    EXPECT_EQ(isa.substr(0, 4), "ISA*");
    EXPECT_EQ(isa.substr(104), ":~");
    EXPECT_EQ(built.at(106), 'G');

    // SE01 counts the segments from ST to SE, both included.
    const std::vector<std::string> segments = SplitByChar(built.toStdString(), '~');
    std::size_t st = 0, se = 0;
    for (std::size_t n = 0; n < segments.size(); ++n) {
        if (segments[n].starts_with("ST*"))
            st = n;
        if (segments[n].starts_with("SE*"))
            se = n;
    }
    EXPECT_EQ(SplitByChar(segments[se], '*').at(1), std::to_string(se - st + 1));
}

TEST(Interchange837, NumberedModeCarriesTheSameSegments)
{
    const QByteArray numbered = buildInterchange(true);
    const QByteArray plain = buildInterchange(false);
    // Each counted segment ends "~<count>" CR LF; the envelope segments end "~" CR LF.
    EXPECT_TRUE(numbered.startsWith(plain.left(106) + "\r\n"));
    EXPECT_TRUE(numbered.contains("~\r\nST*837*0001~1\r\nBHT*"));
    EXPECT_TRUE(numbered.contains("SE*27*0001~27\r\nGE*1*42~\r\nIEA*1*000000042~\r\n"));
    QByteArray stripped = numbered;
    stripped.replace("\r\n", "");
    for (int n = 27; n >= 1; --n)
        stripped.replace("~" + QByteArray::number(n), "~");
    EXPECT_EQ(stripped, plain);
}
