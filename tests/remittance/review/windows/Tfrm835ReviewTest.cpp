/*
 * Tests the review window and openEraReview on the tables of ReviewFixture. WindowFixture stores a
 * two-claim remittance for ACME, and each test opens a session on it with an optional `list`
 * callback that returns a choice. The first test drives the window itself through loading,
 * reviewing and changing the selected line; the others check what openEraReview returns.
 */
#include "../ReviewFixture.h"

#include "remittance/review/windows/Tfrm835Review.h"
#include "tests/support/ScriptedPrompter.h"

#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Finds the column by its header text, so tests don't depend on column order. A missing column
// gives a marker text that fails the comparison and names the cause.
QString cell(QTableView *grid, int row, const QString &column)
{
    const QAbstractItemModel *m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (m->headerData(c, Qt::Horizontal).toString() == column)
            return m->index(row, c).data().toString();
    }
    return QStringLiteral("(no column)");
}

struct WindowFixture : ReviewFixture {
    WindowFixture()
    {
        // The first claim has one line with only an adjustment and one with only a remark, so each
        // detail grid is met both filled and empty. No patient has the chart NOBODY00, so the
        // second claim can't be matched.
        writeRemittance(remittanceOf({{"SMITH000-101", "1", {{Mar2, "99213", "70", 1001, "", {{"CO", "45", "15"}}},
                                                             {Mar4, "97110", "0", 1004, "GP", {}, {{"HE", "N130"}}}}},
                                      {"NOBODY00-9", "1", {{Mar2, "99213", "5", 1001}}}}),
                        QStringLiteral("ACME"));
        options.dataVersion = 26;
    }
    // Hands over the fixture's own prompter, so a test can read the messages from `prompter.shown`
    // afterwards.
    EraReviewSession session(std::function<EraReview::Choice()> list = {})
    {
        return {work, own, practice.db, options, true, std::move(list), prompter, nullptr};
    }
    EraReviewOptions options;
    testsupport::ScriptedPrompter prompter;
};

TEST(Tfrm835Review, ShowsTheVerdictsOfClaimsLinesAndAdjustmentsAndReviewsAgain)
{
    WindowFixture f;
    EraReviewSession session = f.session([] { return EraReview::Choice::Review; });
    Tfrm835Review window(nullptr, session);
    window.load();
    ASSERT_EQ(window.grdClaims->model()->rowCount(), 2);
    // No review has run on the freshly written rows yet, so even the good claim starts out
    // refused.
    EXPECT_EQ(cell(window.grdClaims, 0, "Status"), QStringLiteral("Can not be posted"));

    window.ToolButton2Click();
    EXPECT_TRUE(f.prompter.shown.isEmpty()) << f.prompter.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(cell(window.grdClaims, 0, "Status"), QStringLiteral("Can be posted"));
    EXPECT_EQ(cell(window.grdClaims, 1, "PostingReason"), QStringLiteral("Chart Number not found."));
    // Two lines means the first claim is the selected one, since the second has a single line.
    ASSERT_EQ(window.grdLines->model()->rowCount(), 2);
    EXPECT_EQ(cell(window.grdLines, 0, "Apply"), QStringLiteral("True"));
    EXPECT_EQ(cell(window.grdLines, 0, "PaymentAmount"), QStringLiteral("70.00"));
    EXPECT_EQ(cell(window.grdAdjustments, 0, "Status"), QStringLiteral("Can be posted"));
    EXPECT_TRUE(window.pcDetail->isTabVisible(0));
    EXPECT_FALSE(window.pcDetail->isTabVisible(1));   // the first line has no remark

    // Selecting the second line must refill the detail grids and swap the visible tab, as that
    // line has a remark and no adjustment.
    window.grdLines->setCurrentIndex(window.grdLines->model()->index(1, 0));
    EXPECT_EQ(cell(window.grdRemarks, 0, "RemarkCode"), QStringLiteral("N130"));
    EXPECT_FALSE(window.pcDetail->isTabVisible(0));
    EXPECT_TRUE(window.pcDetail->isTabVisible(1));
}

TEST(Tfrm835Review, ACarrierThePracticeDoesNotKnowIsRefusedBeforeAnythingIsShown)
{
    WindowFixture f;
    // No callback is given, because the carrier check is expected to end the call first.
    EraReviewSession session = f.session();
    EXPECT_EQ(openEraReview(nullptr, session, QStringLiteral("GONE"), true), EraReview::Choice::Cancel);
    EXPECT_EQ(f.prompter.shown, QStringList{QStringLiteral("Could not find specified insurance code. GONE")});
}

TEST(Tfrm835Review, ReviewAndPostAtOnceLeavesThePostingToTheCaller)
{
    WindowFixture f;
    EraReviewSession session = f.session([] { return EraReview::Choice::ReviewAndPost; });
    // The callback's choice comes back as the result, while the verdict read from `work` shows
    // that the review itself did run and was stored.
    EXPECT_EQ(openEraReview(nullptr, session, QStringLiteral("ACME"), true), EraReview::Choice::ReviewAndPost);
    EXPECT_TRUE(f.verdicts().startsWith(QStringLiteral("claim 1: Can be posted")));
}

}  // namespace
