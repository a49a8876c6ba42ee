#include "core/routines/BBSPhoneTable.h"
#include "core/routines/Corvessa.h"
#include "x12/SpecialtyTaxonomyTable.h"
#include "x12/TextFilters.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

using corvessa::BBSPhoneTable;

TEST(BBSPhoneTable, ShippedFileHoldsTwentySixDistinctTenDigitNumbers)
{
    ASSERT_TRUE(QFile::exists(BBSPhoneTable::shippedPath())) << BBSPhoneTable::shippedPath().toStdString();
    const BBSPhoneTable table = BBSPhoneTable::shipped();
    QSet<QString> seen;
    for (int position = 1; position <= BBSPhoneTable::Count; ++position) {
        const QString number = table.numberAt(position);
        EXPECT_EQ(number.size(), 10) << position;
        EXPECT_EQ(x12::DigitsOnly(number), number) << position;
        seen.insert(number);
        EXPECT_EQ(table.codeOf(number), BBSPhoneTable::codeAt(position)) << position;
    }
    EXPECT_EQ(seen.size(), BBSPhoneTable::Count);
}

TEST(BBSPhoneTable, CodesByPosition)
{
    const std::pair<int, const char *> cases[] = {
        {1, "THIN"}, {3, "THIN"}, {4, "CAREVU"}, {5, "CAREVU"}, {6, "GENERIC"}, {7, "THIN"},
        {8, "TRAILBLAZER"}, {9, "GENERIC"}, {10, "THIN"}, {11, "GENERIC"}, {21, "GENERIC"},
        {22, "UGSM"}, {23, "GENERIC"}, {24, "GENERIC"}, {25, "AVAILITY"}, {26, "AVAILITY"}, {0, ""}, {27, ""},
    };
    for (const auto &[position, code] : cases)
        EXPECT_EQ(BBSPhoneTable::codeAt(position), QString::fromLatin1(code)) << position;
}

TEST(BBSPhoneTable, GetCHIDFromPhoneComparesOnlyLettersAndDigits)
{
    const BBSPhoneTable table = BBSPhoneTable::shipped();
    auto written = [&](int position) {
        const QString n = table.numberAt(position);
        return QStringLiteral("(%1) %2-%3").arg(n.left(3), n.mid(3, 3), n.mid(6));
    };
    EXPECT_EQ(corvessa::GetCHIDFromPhone(written(25)), QStringLiteral("AVAILITY"));
    EXPECT_EQ(corvessa::GetCHIDFromPhone(written(26)), QStringLiteral("AVAILITY"));
    EXPECT_EQ(corvessa::GetCHIDFromPhone(written(8)), QStringLiteral("TRAILBLAZER"));
    EXPECT_EQ(corvessa::GetCHIDFromPhone(written(5)), QStringLiteral("CAREVU"));
    EXPECT_EQ(corvessa::GetCHIDFromPhone(QStringLiteral("(999) 000-0000")), QString());
    EXPECT_EQ(corvessa::GetCHIDFromPhone(QString()), QString());
}

TEST(BBSPhoneTable, AMissingEntryNeverMatchesAnEmptyPhone)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("phones.ini"), "[BBSPhoneTable]\r\nPhone22=(812) 555-0199\r\n");
    const BBSPhoneTable table = BBSPhoneTable::load(dir.file("phones.ini"));
    EXPECT_EQ(table.codeOf(QStringLiteral("8125550199")), QStringLiteral("UGSM"));
    EXPECT_EQ(table.codeOf(QStringLiteral("-")), QString());
    EXPECT_EQ(BBSPhoneTable::load(dir.file("missing.ini")).codeOf(QStringLiteral("8125550199")), QString());
}

TEST(SpecialtyTaxonomyTable, HoldsTheCodesInTheirForms)
{
    const auto &table = x12::SpecialtyTaxonomyTable;
    ASSERT_EQ(table.size(), 101u);
    EXPECT_EQ(table.front().specialty, "001");
    EXPECT_EQ(table.front().taxonomy, "208D00000X");
    EXPECT_EQ(table.back().specialty, "0A8");
    EXPECT_EQ(table.back().taxonomy, "332B00000X");
    int empty = 0;
    for (const auto &row : table) {
        EXPECT_EQ(row.specialty.size(), 3u);
        EXPECT_TRUE(row.taxonomy.empty() || row.taxonomy.size() == 10u) << row.specialty;
        empty += row.taxonomy.empty();
    }
    EXPECT_EQ(empty, 5);   // 073, 075, 087, 088, 099
}
