#include "lookup/LookupList.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using lookup::LookupList;

namespace {

const QStringList ByCode{"Code"};
const QStringList ByName{"Last Name", "First Name"};

// Codes in the grid's order.
QStringList codes(const LookupList &list)
{
    QStringList out;
    for (int row = 0; row < list.rowCount(); ++row)
        out << list.value(row, "code");
    return out;
}

// Four people, in the order the table holds them.
struct People : LookupList {
    explicit People(const QStringList &key) : LookupList(key)
    {
        setRows({{"Code", "Last Name", "First Name"},
                 {{"C3", "smith", "anna"}, {"A1", "Adams", "Zed"}, {"B2", "SMITH", "Bob"}, {"D4", "Young", "X"}}});
    }
};

}  // namespace

TEST(LookupList, OrdersByTheKeyWithoutRegardToCase)
{
    EXPECT_EQ(codes(People(ByCode)), (QStringList{"A1", "B2", "C3", "D4"}));
    EXPECT_EQ(codes(People(ByName)), (QStringList{"A1", "C3", "B2", "D4"}));
}

TEST(LookupList, FindsTheNearestAndTheExactRowByTheFirstKeyField)
{
    const People list(ByName);   // A1 Adams, C3 smith, B2 SMITH, D4 Young
    struct Case {
        const char *text;
        int nearest, exact;
    };
    const Case cases[] = {
        {"", 0, -1},
        {"A", 0, -1},
        {"ADAMS", 0, 0},
        {"SMI", 1, -1},
        {"SMITH", 1, 1},
        {"smith", 1, 1},
        {"T", 3, -1},
        {"ZZZ", 3, -1},   // after every row: the last row
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(list.nearestAtOrAfter(c.text), c.nearest);
        EXPECT_EQ(list.exactMatch(c.text), c.exact);
    }
    EXPECT_EQ(LookupList(ByName).nearestAtOrAfter("A"), -1);
}

TEST(LookupList, ChangingTheKeyFollowsTheCurrentRecord)
{
    People list(ByCode);
    EXPECT_EQ(list.setSortKey(ByName, 1), 2);   // B2 moves from row 1 to row 2
    EXPECT_EQ(list.value(2, "Code"), "B2");
    EXPECT_EQ(list.setSortKey(ByCode, -1), -1);
    EXPECT_EQ(codes(list), (QStringList{"A1", "B2", "C3", "D4"}));
    EXPECT_EQ(list.value(0, "No Such Column"), "");
    EXPECT_EQ(list.value(9, "Code"), "");
}
