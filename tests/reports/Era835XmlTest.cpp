#include "reports/converters/Era835XmlText.h"
#include "reports/converters/Era835XmlWriter.h"

#include "tests/support/Golden.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

using namespace reports;

namespace {

QByteArray fixture(const std::string &name)
{
    return testsupport::readFile(testsupport::fixturePath(QString::fromStdString("reports/835xml/" + name)));
}

Era835XmlLookups supportTables()
{
    static const std::map<std::string, std::string> reasons = {{"45", "Charge exceeds fee schedule/maximum"}};
    static const std::map<std::string, std::string> remarks = {{"N130", "Consult plan benefit documents"}};
    const auto in = [](const std::map<std::string, std::string> &table) {
        return [&table](const std::string &code) {
            const auto found = table.find(code);
            return found == table.end() ? std::string() : found->second;
        };
    };
    return {in(reasons), in(remarks)};
}

Era835XmlDocument write(const std::string &text, const Era835XmlLookups &lookups = {})
{
    const ReportLines lines = ReportLinesFromText(text);
    const auto separators = Era835XmlWriter::Probe(lines);
    if (!separators)
        throw std::runtime_error("no ISA line");
    return Era835XmlWriter::Write(lines, "REMIT.835", lookups);
}

}  // namespace

// Each 835 under tests/fixtures/reports/835xml/ becomes its XML document (".xml"), and that document its
// text (".txt"), compared completely.
TEST(Era835Xml, GoldenFiles)
{
    for (const char *name : {"remit"}) {
        SCOPED_TRACE(name);
        const std::string base = name;
        const Era835XmlDocument document = write(fixture(base + ".835").toStdString(), supportTables());
        const std::string xmlDifference = testsupport::FirstDifference(ReportLinesFromText(document.xml),
                                                          ReportLinesFromText(fixture(base + ".xml").toStdString()));
        EXPECT_TRUE(xmlDifference.empty()) << xmlDifference;

        const ReportLines text = Convert835XMLtoTXT(QString::fromStdString(document.xml));
        const std::string textDifference =
            testsupport::FirstDifference(text, ReportLinesFromText(fixture(base + ".txt").toStdString()));
        EXPECT_TRUE(textDifference.empty()) << textDifference;
    }
}

TEST(Era835Xml, IndexValuesComeFromThePayment)
{
    const Era835XmlDocument document = write(fixture("remit.835").toStdString());
    EXPECT_EQ(document.payerName, "ACME HEALTH & LIFE");
    EXPECT_EQ(document.checkNumber, "CHK12345");
    EXPECT_EQ(document.amount, "150.00");
    EXPECT_EQ(document.paymentDate, "20240108");
    // Without the support tables there is no summary at all.
    EXPECT_EQ(document.xml.find("summary"), std::string::npos);
}

TEST(Era835Xml, DamagedFilesAreRefused)
{
    const std::string isa =
        "ISA*00*          *00*          *ZZ*A              *ZZ*B              *240105*1200*^*00501*000000101*0*P*:~\n";
    EXPECT_FALSE(Era835XmlWriter::Probe(ReportLinesFromText("BPR*I*150~\n")));
    EXPECT_FALSE(Era835XmlWriter::Probe(ReportLinesFromText("ISA*00*00~\n")));
    for (const char *bad : {"ST*835*1~\nN1 PR*X~\n", "ST*835*1~\nREF*<x>*1~\n", "ST*835*1~\n*1~\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(write(isa + bad), std::runtime_error);
    }
    // A line holding only the terminator is skipped.
    EXPECT_NO_THROW(write(isa + "~\nIEA*1*1~\n"));
}

TEST(Era835Xml, ClaimTotalsTooLargeToAddUpAreReportedWithTheAmount)
{
    const std::string isa =
        "ISA*00*          *00*          *ZZ*A              *ZZ*B              *240105*1200*^*00501*000000101*0*P*:~\n";
    std::string claim = "ST*835*1~\nLX*1~\nCLP*A*1*1*1~\n";
    for (int i = 0; i < 12; ++i)
        claim += "SVC*HC:99213*1*92233720368546.99~\n";
    try {
        write(isa + claim + "SE*3*1~\n");
        ADD_FAILURE() << "written";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("the amount 92233720368546.99 of SVC takes the claim total beyond"),
                  std::string::npos) << e.what();
    }
}

TEST(Era835Xml, TextPathAndEmptyDocument)
{
    EXPECT_EQ(Era835TextPath(QStringLiteral("/r/REMIT.XML")), QStringLiteral("/r/REMIT.TXT"));
    EXPECT_TRUE(Convert835XMLtoTXT(QStringLiteral("<ANSI835></ANSI835>")).empty());
}
