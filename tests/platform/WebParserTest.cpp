#include "platform/WebParser.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace platform::webparser;

TEST(WebParser, GetTagValue)
{
    struct Case {
        const char *name;
        QString text, tag, expected;
    };
    const Case cases[] = {
        {"first element", "<R><A>1</A><A>2</A></R>", "A", "1"},
        {"path of two tags", "<B>x</B><R><B>inner</B></R>", "R/B", "inner"},
        {"path of three tags", "<R><S><T>deep</T></S></R>", "R/S/T", "deep"},
        {"self-closing form anywhere empties it", "<A>1</A><A />", "A", ""},
        {"closing tag without opening", "x</A>", "A", ""},
        {"opening tag without closing", "<A>x", "A", ""},
        {"closing tag before the opening", "</A>x<A>", "A", ""},
        {"case counts", "<a>1</a>", "A", ""},
        {"element with attributes is not found", "<A id=\"1\">1</A>", "A", ""},
        {"empty value", "<A></A>", "A", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetTagValue(c.text, c.tag), c.expected);
    }
}

TEST(WebParser, CountAndNthValue)
{
    const QString two = QStringLiteral("<L><A>one</A><B>b</B><A>two</A></L>");
    EXPECT_EQ(CountTag(two, "A"), 2);
    EXPECT_EQ(CountTag("<A x=\"1\">1</A><A y=\"2\">2</A>", "A"), 0);
    EXPECT_EQ(CountTag(two, ""), 0);
    EXPECT_EQ(CountTag("", "A"), 0);

    EXPECT_EQ(GetNthTagValue(two, "A", 1), "one");
    EXPECT_EQ(GetNthTagValue(two, "A", 0), "one");
    EXPECT_EQ(GetNthTagValue(two, "A", 2), "two");
    EXPECT_EQ(GetNthTagValue(two, "A", 3), "");
    // An element left open has no closing tag to skip past.
    EXPECT_EQ(GetNthTagValue("<A>1<A>2</A>", "A", 2), "");
}

TEST(WebParser, MakeTagReadsBack)
{
    EXPECT_EQ(MakeTag("KEY", "SUBID"), "<SUBID>KEY</SUBID>");
    EXPECT_EQ(GetTagValue(MakeTag(MakeTag("v", "IN"), "OUT"), "OUT/IN"), "v");
}
