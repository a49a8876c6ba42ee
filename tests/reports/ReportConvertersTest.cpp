#include "reports/converters/ReportConverters.h"

#include "tests/support/Golden.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace reports;

namespace {

ReportLines fixtureLines(const std::string &name)
{
    return ReportLinesFromText(
        testsupport::readFile(testsupport::fixturePath(QString::fromStdString("reports/" + name))).toStdString());
}

const char *colourName(ReportColour c)
{
    return c == ReportColour::Red ? "red" : c == ReportColour::Blue ? "blue" : "plain";
}

}  // namespace

// Each report under tests/fixtures/reports/ is converted with the converter the reports window picks for
// it and compared, line by line and completely, with the readable text beside it (".txt").
TEST(ReportConverters, GoldenFiles)
{
    struct Case {
        const char *file;
        const char *ext;
        const char *clearinghouse;
        ReportColour colour;
    } cases[] = {
        {"rejected.997", "997", "AVAILITY", ReportColour::Red},
        {"partial.997", "997", "GATEWAYEDI", ReportColour::Blue},
        {"tmhp.27s", "27S", "TMHP", ReportColour::Plain},
        {"other.27s", "27S", "GENERIC", ReportColour::Plain},
        {"batch.ebr", "EBR", "AVAILITY", ReportColour::Red},
        {"initial.ibr", "IBR", "AVAILITY", ReportColour::Red},
        {"status.dpr", "DPR", "AVAILITY", ReportColour::Red},
        {"response.rsp", "RSP", "PRACTICEINSIGHT", ReportColour::Plain},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const ReportConverter convert = DisplayConverterFor(c.ext, c.clearinghouse);
        ASSERT_NE(convert, nullptr);
        const ConvertedReport report = convert(fixtureLines(c.file), c.clearinghouse);
        const ReportLines expected = fixtureLines(std::string(c.file) + ".txt");
        EXPECT_TRUE(report.lines == expected) << testsupport::FirstDifference(report.lines, expected);
        EXPECT_STREQ(colourName(report.colour), colourName(c.colour));
    }
}

// The colour of the view follows the worst acknowledgment code: an AK9 turns it red for anything but
// "A", a TA1 or AK5 only for "R" (blue for other codes), and blue never covers red.
TEST(ReportConverters, AcknowledgmentColour)
{
    const std::string isa = "ISA*00*          *00*          *ZZ*A              *ZZ*B              "
                            "*240315*1432*^*00501*000000001*0*P*:~";
    struct Case {
        const char *name;
        ReportLines segments;
        ReportColour colour;
    } cases[] = {
        {"all accepted", {"TA1*1*240315*1432*A*000~", "AK5*A~", "AK9*A*1*1*1~"}, ReportColour::Plain},
        {"AK5 E", {"AK5*E~"}, ReportColour::Blue},
        {"TA1 E", {"TA1*1*240315*1432*E*000~"}, ReportColour::Blue},
        {"AK9 E", {"AK9*E*1*1*1~"}, ReportColour::Red},
        {"E then R then E", {"AK5*E~", "AK5*R~", "AK5*E~"}, ReportColour::Red},
        {"TA1 R", {"TA1*1*240315*1432*R*000~"}, ReportColour::Red},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReportLines lines{isa};
        lines.insert(lines.end(), c.segments.begin(), c.segments.end());
        EXPECT_STREQ(colourName(Convert997(lines).colour), colourName(c.colour));
    }
}

// Which reports the window shows converted, and which as they are.
TEST(ReportConverters, DisplayChoice)
{
    struct Case {
        const char *ext;
        const char *clearinghouse;
        bool converted;
    } cases[] = {
        {"997", "ZIRMED", true},        {"27S", "AVAILITY", true},  {"EBR", "AVAILITY", true},
        {"EBR", "CAREVU", false},       {"IBR", "ZIRMED", false},   {"DPR", "AVAILITY", true},
        {"RSP", "PRACTICEINSIGHT", true}, {"INS", "PRACTICEINSIGHT", true}, {"RSP", "CAREVU", false},
        {"CSR", "AVAILITY", false},     {"TXT", "AVAILITY", false}, {"997", "", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DisplayConverterFor(c.ext, c.clearinghouse) != nullptr, c.converted) << c.ext << " " << c.clearinghouse;
}

// A CSR report is rendered as its IBR records without the message records.
TEST(ReportConverters, CsrIsTheIbrLayoutWithoutMessages)
{
    const ReportLines lines = fixtureLines("initial.ibr");
    ReportLines withoutMessages;
    for (const auto &line : lines) {
        if (line.rfind("3e|", 0) != 0)
            withoutMessages.push_back(line);
    }
    ASSERT_LT(withoutMessages.size(), lines.size());
    const ConvertedReport csr = ConvertCSR(lines);
    const ConvertedReport ibr = ConvertIBR(withoutMessages);
    EXPECT_TRUE(csr.lines == ibr.lines) << testsupport::FirstDifference(csr.lines, ibr.lines);
    EXPECT_EQ(csr.colour, ReportColour::Red);
    EXPECT_NE(ConvertIBR(lines).lines, csr.lines);
}

// Damaged or cut-off reports come out as text, whatever their state; nothing reads past an element list.
TEST(ReportConverters, DamagedInputGivesText)
{
    const ReportLines damaged{"", "ISA", "ISA*", "ISA*00~", "AK1", "AK4*", "AK5", "AK9*", "TA1", "GS*FA",
                              "BHT*1*2*3", "HL*", "STC*1*2*3*", "STC*1*2*3*1", "REF*1K", "N4*A*B*C", "DTP*150",
                              "1|", "2|", "3|", "3e|", "3c|", "CST|", "DPR|", "|", "||||", "ACK*", "ACK*1*2*3*4*5*6*7*"};
    for (const auto *code : {"TMHP", "GENERIC"})
        EXPECT_FALSE(Convert27S(damaged, code).lines.empty());
    for (auto convert : {Convert997, ConvertEBR, ConvertIBR, ConvertCSR, ConvertDPR, ConvertRSPpi})
        EXPECT_FALSE(convert(damaged).lines.empty());
}
