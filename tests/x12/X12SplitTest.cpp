#include "x12/X12Split.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace x12;
using Parts = std::vector<std::string>;

TEST(X12Split, SplitByString)
{
    struct Case {
        const char *text, *delimiter, *terminator;
        Parts expected;
    } cases[] = {
        {"REF*EI*123~", "*", "~", {"REF", "EI", "123"}},
        {"NM1*IL*~", "*", "~", {"NM1", "IL", "~"}},          // an empty last element leaves "~"
        {"DTP*472*D8*20240301", "*", "~", {"DTP", "472", "D8", "20240301"}},
        {"a|b||c", "|", "~", {"a", "b", "", "c"}},
        {"", "*", "~", {""}},
        {"A*B~C~", "*", "~", {"A", "B"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitByString(c.text, c.delimiter, c.terminator), c.expected) << c.text;
}

TEST(X12Split, SplitByChar)
{
    EXPECT_EQ(SplitByChar("A|B|", '|'), (Parts{"A", "B", ""}));
    EXPECT_EQ(SplitByChar("A", '|'), (Parts{"A"}));
    EXPECT_EQ(SplitByChar("", '|'), (Parts{""}));
}

TEST(X12Split, SplitANSIText)
{
    const QByteArray crlf = testsupport::readFile(testsupport::fixturePath(QStringLiteral("x12/normalize/tilde-crlf.in")));
    const std::string isa = crlf.left(106).toStdString();
    const std::string expected = isa + "\r" + "GS*HC*SUBMIT1*RECEIVER01*20240305*140709*42*X*004010X098A1~\r"
                                 "ST*997*0001~\rAK1*HC*42~\rSE*3*0001~\rGE*1*42~\rIEA*1*000000042~\r";
    EXPECT_EQ(SplitANSIText(crlf.toStdString()), expected);
    EXPECT_EQ(SplitANSIText(crlf.toStdString() + "trailing text"), expected);   // text after the last "~" goes

    // A header broken just before its component separator is still read through its line break.
    QByteArray broken = crlf;
    broken.insert(104, "\r\n");
    EXPECT_EQ(SplitANSIText(broken.toStdString()), expected);

    EXPECT_EQ(SplitANSIText(isa), "");                          // exactly the header
    EXPECT_EQ(SplitANSIText("GS*HC*A*B~ST*997*0001~" + isa), "");
    EXPECT_EQ(SplitANSIText(""), "");

    // A line-end terminator is not lost with the line ends: each segment still gets its own line.
    const QByteArray lf = testsupport::readFile(testsupport::fixturePath(QStringLiteral("x12/normalize/lf-terminator.in")));
    EXPECT_EQ(SplitANSIText(lf.toStdString()),
              isa.substr(0, 105) + "\rGS*HC*SUBMIT1*RECEIVER01*20240305*140709*42*X*004010X098A1\r"
                                   "ST*997*0001\rAK1*HC*42\rSE*3*0001\rGE*1*42\rIEA*1*000000042\r");
    const QByteArray cr = testsupport::readFile(testsupport::fixturePath(QStringLiteral("x12/normalize/cr-terminator.in")));
    EXPECT_EQ(QByteArray::fromStdString(SplitANSIText(cr.toStdString())),
              testsupport::readFile(testsupport::fixturePath(QStringLiteral("x12/normalize/cr-terminator.out"))));
}
