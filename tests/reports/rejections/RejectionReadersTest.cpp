// The readers behind the rejection posting, on their own: numbers, the claim map of an 837, and the
// CareVu report's blocks.

#include "reports/rejections/AckRejections.h"
#include "reports/rejections/CareVuRejections.h"
#include "reports/rejections/ClaimMap.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace rejections;

namespace {

// Gives the raw bytes of a sample report, from the same folder the posting tests copy from.
QByteArray fixture(const QString &name)
{
    return testsupport::readFile(testsupport::fixturePath(QStringLiteral("reports/folder/") + name));
}

}  // namespace

// A number is digits and nothing else: no sign, blank, letter or path part. Leading zeros do not
// count, so the 18 characters of 000000000400000001 still give 400000001, while 9999999999 is
// refused because it is above the int limit of 2147483647.
TEST(RejectionNumbers, OnlyDigitsAreNumbers)
{
    const struct {
        const char *text;
        std::optional<int> value;
    } cases[] = {{"0012", 12}, {"12", 12}, {"12A", std::nullopt}, {"", std::nullopt}, {" 12", std::nullopt},
                 {"-3", std::nullopt}, {"../1", std::nullopt}, {"000000000400000001", 400000001},
                 {"9999999999", std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(numberOf(QString::fromLatin1(c.text)), c.value) << c.text;
}

// A listing entry holds the set number, the claim, the chart and the first and last segment of the
// claim. Claim 12 covers segments 5 to 8 and claim 13 follows at 9 to 11, so an error reported at
// segment 10 belongs to claim 13.
TEST(ClaimMapOf837, ListsEachClaimWithItsSegmentRange)
{
    const ClaimMap map = ClaimMap::read(fixture(QStringLiteral("400000001.837")));
    EXPECT_EQ(map.listing(), QStringList({"0001*12*CHART001*5*8**~", "0001*13*CHART002*9*11**~"}));

    // The same file all on one line maps the same; a 997 is no claim file.
    QByteArray oneLine = fixture(QStringLiteral("400000001.837"));
    // Positions must count segments, not lines, so taking out the line breaks may not move a
    // range.
    oneLine.replace('\n', "");
    EXPECT_EQ(ClaimMap::read(oneLine).listing(), map.listing());
    EXPECT_TRUE(ClaimMap::read(fixture(QStringLiteral("ACKE.997"))).claims.isEmpty());
}

// The file name to read comes from the acknowledgment itself, so it must be checked before
// anything is opened. The reader passed in records each name it is asked for and finds nothing,
// which shows exactly what would have been read.
TEST(AcknowledgmentPlan, ReadsOnlyClaimFilesNamedByDigits)
{
    QStringList asked;
    const AckRejections ack(QStringLiteral("/reports/"), [&](const QString &name) -> std::optional<QByteArray> {
        asked.append(name);
        return std::nullopt;
    });
    const RejectionPlan unsafe = ack.plan(fixture(QStringLiteral("ACKPATH.997")), QStringLiteral("ACKPATH.997"));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(unsafe.postings.isEmpty());
    ASSERT_EQ(unsafe.notices.size(), 1);
    EXPECT_TRUE(unsafe.notices[0].contains(QLatin1String("names no claim file")));

    // An acknowledgment of eligibility requests names no claim file at all.
    QByteArray eligibility = fixture(QStringLiteral("ACKR.997"));
    // HS in place of HC is enough to make the plan empty, and without a notice, unlike the bad
    // name above.
    eligibility.replace("AK1*HC*", "AK1*HS*");
    const RejectionPlan none = ack.plan(eligibility, QStringLiteral("HS.997"));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(none.postings.isEmpty());
    EXPECT_TRUE(none.notices.isEmpty());

    const RejectionPlan missing = ack.plan(fixture(QStringLiteral("ACKR.997")), QStringLiteral("ACKR.997"));
    // The list is shared by all three plans and was empty until now, so this one name comes from
    // the last plan.
    EXPECT_EQ(asked, QStringList{"400000001.837"});
    EXPECT_EQ(missing.notices, QStringList{"Could not find /reports/400000001.837"});
    EXPECT_TRUE(missing.postings.isEmpty());
}

// First the reading of report lines into rows, then the turning of rows into postings.
TEST(CareVuReport, OneRowPerClaimWithContinuationLinesJoined)
{
    QStringList lines;
    for (const QByteArray &line : fixture(QStringLiteral("CV1.RSP")).split('\n'))
        lines.append(QString::fromLatin1(line));
    ASSERT_TRUE(carevu::isCareVuReport(lines));
    const QList<RejectionsStore::Row> rows = carevu::readRows(lines, QStringLiteral("CV1.RSP"));
    ASSERT_EQ(rows.size(), 2);   // claim 13's second block adds no row
    EXPECT_EQ(rows[0].claimNumber, "12");
    EXPECT_TRUE(rows[0].rejected);
    EXPECT_EQ(rows[0].message, QStringLiteral(" RESPONSE DATE: 12/02/2026 \r\n RESPONSE FILE: CV1.RSP\r\n"
                                              "R MSG-501 INVALID SUBSCRIBER ID\r\nPLEASE CORRECT ANDRESUBMIT\r\n\r\n"));
    EXPECT_EQ(rows[1].claimNumber, "13");
    EXPECT_FALSE(rows[1].rejected);

    // Here 0012 becomes claim 12, and 12A is dropped because it is not a number. Claim 13 is not
    // rejected but still gets a posting, with an empty status, so that its comment is written and
    // its status left alone.
    const RejectionPlan plan = carevu::planOf(
        {{"0012", "M\r\n", true, {}}, {"12A", "N\r\n", true, {}}, {"13", "O\r\n", false, {}}}, QStringLiteral("CV1.RSP"));
    ASSERT_EQ(plan.postings.size(), 2);
    EXPECT_EQ(plan.postings[0].claim, 12);
    EXPECT_EQ(plan.postings[0].status, status::Rejected);
    EXPECT_EQ(plan.postings[1].claim, 13);
    EXPECT_TRUE(plan.postings[1].status.isEmpty());
}
