#include "remittance/posting/PracticeChange.h"

#include <QDateTime>

#include <gtest/gtest.h>

using posting::PracticeChange;
using posting::PracticeChanges;

namespace {

PracticeChange setOf(const QVariant &before, const QVariant &after)
{
    PracticeChange c;
    c.action = PracticeChange::Action::Set;
    c.table = QStringLiteral("MWCLA");
    c.key = {{QStringLiteral("Claim Number"), 17}, {QStringLiteral("Chart Number"), after}};
    c.column = QStringLiteral("Comment");
    c.before = before;
    c.after = after;
    return c;
}

}  // namespace

// The stored form is written by hand: every kind of value, and text with the characters JSON escapes,
// comes back as it went in, a list of changes in its order.
TEST(PracticeChange, ListRoundTripKeepsEveryValue)
{
    const QVariant values[] = {
        QVariant(),
        QVariant(true),
        QVariant(false),
        QVariant(-42),
        QVariant(qint64(1) << 40),
        QVariant(QDate(2026, 5, 1)),
        QVariant(QDate(987, 1, 2)),
        QVariant(QDate()),
        QVariant(QDateTime(QDate(2026, 5, 6), QTime(9, 30, 1, 250))),
        QVariant(QString()),
        QVariant(QStringLiteral("Denied \"as billed\"\r\nsee C:\\notes\tnow")),
        QVariant(QString::fromUtf8("Zo\xc3\xab \xe6\x9d\xb1\xe4\xba\xac \x01 end")),
    };
    PracticeChanges changes;
    for (const QVariant &v : values)
        changes.push_back(setOf(QStringLiteral("was"), v));
    PracticeChange added;
    added.action = PracticeChange::Action::Add;
    added.table = QStringLiteral("MWTRN");
    added.key = {{QStringLiteral("Entry Number"), 101}};
    added.column = QStringLiteral("Adjustment Amount");
    added.amount = platform::Money::fromCents(-1234);
    added.wasNull = true;
    changes.push_back(added);

    const auto back = PracticeChange::listFromJson(PracticeChange::listToJson(changes));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        const PracticeChange &a = changes[i], &b = (*back)[i];
        EXPECT_EQ(a.action, b.action);
        EXPECT_EQ(a.table, b.table);
        EXPECT_EQ(a.column, b.column);
        EXPECT_EQ(a.amount, b.amount);
        EXPECT_EQ(a.wasNull, b.wasNull);
        EXPECT_EQ(a.before, b.before);
        EXPECT_EQ(a.after.isNull(), b.after.isNull());
        EXPECT_EQ(a.after, b.after);
        ASSERT_EQ(a.key.size(), b.key.size());
        for (std::size_t k = 0; k < a.key.size(); ++k)
            EXPECT_EQ(a.key[k], b.key[k]);
    }
    // One change stored alone reads as a list of one.
    const auto one = PracticeChange::listFromJson(added.toJson());
    ASSERT_TRUE(one.has_value());
    ASSERT_EQ(one->size(), 1u);
    EXPECT_EQ(one->front().amount, added.amount);
    // A list naming a column the posting never writes is refused whole.
    PracticeChange foreign = added;
    foreign.column = QStringLiteral("Password");
    EXPECT_FALSE(PracticeChange::listFromJson(PracticeChange::listToJson({added, foreign})).has_value());
}
