#include "x12/TextFilters.h"

#include <gtest/gtest.h>

using namespace x12;

namespace {

// Every filter exists for QString and for byte strings; both forms must agree.
struct FilterCase {
    const char *name;
    std::string input;
    std::string expected;
};

void expectBothForms(const FilterCase &c, QString (*q)(const QString &), std::string (*b)(std::string_view))
{
    SCOPED_TRACE(c.name);
    EXPECT_EQ(b(c.input), c.expected);
    EXPECT_EQ(q(QString::fromStdString(c.input)).toStdString(), c.expected);
}

}  // namespace

TEST(TextFilters, DigitsOnly)
{
    const FilterCase cases[] = {
        {"phone with punctuation", "(800) 555-0125", "8005550125"},
        {"letters dropped", "A1b2C3", "123"},
        {"empty", "", ""},
    };
    for (const auto &c : cases)
        expectBothForms(c, DigitsOnly, DigitsOnly);
}

TEST(TextFilters, StripX12Delimiters)
{
    const FilterCase cases[] = {
        {"delimiters inside the text", "JO*H:N~SON", "JOHNSON"},
        {"line breaks inside", "AB\r\nCD", "ABCD"},
        {"trailing blanks and controls", "  MAIN ST \t \x01", "  MAIN ST"},
        {"blank before a removed delimiter", "NAME *", "NAME"},
        {"only delimiters", "*:~", ""},
    };
    for (const auto &c : cases)
        expectBothForms(c, StripX12Delimiters, StripX12Delimiters);
}

TEST(TextFilters, AlphaNumOnly)
{
    EXPECT_EQ(AlphaNumOnly(std::string_view("St. John's #12-B")), "StJohns12B");
    EXPECT_EQ(AlphaNumOnly(std::string_view("St. John's #12-B"), true), "St Johns 12B");
    EXPECT_EQ(AlphaNumOnly(QStringLiteral(" a-b "), true), QStringLiteral(" ab "));
    // Letters outside A-Z are not letters here.
    EXPECT_EQ(AlphaNumOnly(QStringLiteral("José")), QStringLiteral("Jos"));
}

TEST(TextFilters, PadString)
{
    struct Case {
        const char *text, *pad;
        int length;
        bool onLeft;
        const char *expected;
    } cases[] = {
        {"ABC", "0", 5, true, "00ABC"},
        {"ABC", " ", 5, false, "ABC  "},
        {"ABCDEF", "0", 4, true, "ABCD"},
        {"7", "0", 4, true, "0007"},
        {"ABC", "", 5, false, "ABC"},      // an empty pad only cuts
        {"ABC", "xy", 5, false, "ABCxyxy"}, // a longer pad is added (length - text length) times
        {"ABC", "0", 0, true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PadString(std::string_view(c.text), std::string_view(c.pad), c.length, c.onLeft), c.expected);
        EXPECT_EQ(PadString(QString::fromLatin1(c.text), QString::fromLatin1(c.pad), c.length, c.onLeft),
                  QString::fromLatin1(c.expected));
    }
}
