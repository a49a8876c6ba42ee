#include "platform/Money.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using platform::Money;

TEST(Money, ArithmeticIsExact)
{
    EXPECT_EQ(*Money::parse("0.1") + *Money::parse("0.2"), *Money::parse("0.3"));
    EXPECT_EQ((*Money::parse("19.99") * 3).format(), "59.97");
    EXPECT_EQ((-*Money::parse("12.5")).format(), "-12.50");
    EXPECT_EQ((*Money::parse("10") - *Money::parse("10.0001")).format(4), "-0.0001");
    EXPECT_TRUE((*Money::parse("1.10") - *Money::parse("1.1")).isZero());
}

TEST(Money, ArithmeticThatWouldOverflowThrowsInsteadOfWrapping)
{
    const Money big = *Money::parse("92233720368546");   // the largest whole amount text may give
    Money sum;
    EXPECT_THROW(for (int i = 0; i < 100; ++i) sum += big, platform::MoneyOverflow);
    EXPECT_THROW(big * 100000, platform::MoneyOverflow);
    EXPECT_THROW(Money::fromUnits(INT64_MIN) - Money::fromUnits(1), platform::MoneyOverflow);
    EXPECT_THROW(-Money::fromUnits(INT64_MIN), platform::MoneyOverflow);
    EXPECT_THROW(Money::fromDouble(1e300), platform::MoneyOverflow);
    EXPECT_EQ((big + big - big).format(0), "92233720368546");
}

TEST(Money, ParsesAndFormats)
{
    struct Case { const char *text; const char *formatted2; const char *formatted4; };
    const Case cases[] = {
        {"-12.5", "-12.50", "-12.5000"},
        {"12", "12.00", "12.0000"},
        {" 1,234.56 ", "1234.56", "1234.5600"},
        {"$7.05", "7.05", "7.0500"},
        {".5", "0.50", "0.5000"},
        {"0.00005", "0.00", "0.0001"},     // fifth decimal rounds half away from zero
        {"-0.00005", "0.00", "-0.0001"},
        {"2.005", "2.01", "2.0050"},       // format rounds half away from zero
        {"-2.005", "-2.01", "-2.0050"},
    };
    for (const Case &c : cases) {
        const auto m = Money::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(m) << c.text;
        EXPECT_EQ(m->format(2), QString::fromLatin1(c.formatted2)) << c.text;
        EXPECT_EQ(m->format(4), QString::fromLatin1(c.formatted4)) << c.text;
    }
    for (const char *bad : {"", "abc", "1.2.3", "-", "12a", "1e5"})
        EXPECT_FALSE(Money::parse(QString::fromLatin1(bad))) << bad;
}

TEST(Money, DatabaseValuesRoundToFourDecimals)
{
    EXPECT_EQ(Money::fromVariant(QVariant(0.1 + 0.2)).format(4), "0.3000");
    EXPECT_EQ(Money::fromVariant(QVariant(12.34566)).format(4), "12.3457");
    EXPECT_EQ(Money::fromVariant(QVariant(qlonglong(5))).format(2), "5.00");
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("-3.25"))).format(2), "-3.25");
    EXPECT_TRUE(Money::fromVariant(QVariant()).isZero());
    EXPECT_EQ(Money::parse("-3.2")->toVariant().toString(), "-3.2000");
    EXPECT_EQ(Money::parse("2.345")->roundedToCents().format(4), "2.3500");
}
