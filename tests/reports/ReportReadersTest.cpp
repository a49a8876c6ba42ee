#include "reports/converters/ConvertedReport.h"
#include "reports/converters/DelimitedRecord.h"
#include "reports/converters/ReportAmounts.h"

#include <gtest/gtest.h>

using namespace reports;

TEST(ReportAmounts, Forms)
{
    struct Case {
        const char *text;
        const char *formatted;  // FormatStrAmt
        const char *money;      // TrimStrMoney
        const char *integer;    // TrimStrInt
    } cases[] = {
        {"", "0.00", "0.00", "0"},          {"7", "7.00", "0.07", "7"},
        {".5", ".50", ".5", ".5"},          {"12.", "12.", "12.", "12."},
        {"12.345", "12.345", "12.345", "12.345"}, {"0012345", "0012345.00", "123.45", "12345"},
        {"05", "05.00", "0.05", "5"},       {"000", "000.00", "0.00", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatStrAmt(c.text), c.formatted);
        if (std::string(c.text).find('.') == std::string::npos) {
            EXPECT_EQ(TrimStrMoney(c.text), c.money);
            EXPECT_EQ(TrimStrInt(c.text), c.integer);
        }
    }
}

TEST(DelimitedRecord, Fields)
{
    const auto pipe = DelimitedRecord::Pipe("3|DOE|NA||1001|rest");
    EXPECT_EQ(pipe.count(), 5);  // the text after the last "|" is no field
    EXPECT_EQ(pipe.type(), "3");
    EXPECT_EQ(pipe.field(1), "DOE");
    EXPECT_EQ(pipe.field(2), "");  // NA
    EXPECT_EQ(pipe.field(4), "1001");
    EXPECT_EQ(pipe.field(5), "");
    EXPECT_EQ(pipe.field(-1), "");
    EXPECT_EQ(DelimitedRecord::Pipe("no separator").count(), 0);

    const auto star = DelimitedRecord::Star("ACK*1*NA*last");
    EXPECT_EQ(star.count(), 4);  // the last field counts
    EXPECT_EQ(star.field(2), "");
    EXPECT_EQ(star.field(3), "last");
}

TEST(ReportLines, LineEnds)
{
    EXPECT_EQ(ReportLinesFromText("a\r\nb\rc\nd"), (ReportLines{"a", "b", "c", "d"}));
    EXPECT_EQ(ReportLinesFromText("a\r\n\r\n"), (ReportLines{"a", ""}));
    EXPECT_TRUE(ReportLinesFromText("").empty());
}
