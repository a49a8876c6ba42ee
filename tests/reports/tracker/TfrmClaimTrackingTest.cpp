#include "TrackerFixture.h"

#include "platform/Clock.h"
#include "platform/report/ReportDocument.h"
#include "reports/index/EdiFilesStore.h"
#include "reports/tracker/windows/TfrmClaimTracking.h"
#include "reports/tracker/windows/TrackerGridModels.h"
#include "tests/support/MenuKeyWalk.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QTableView>
#include <QTimer>

#include "tests/support/GridChecks.h"

#include <gtest/gtest.h>

using tracker::ClaimRow;

namespace {

// The window on a tracker fed with a claim file, its acknowledgments and its initial report, with the
// preview and the output window replaced by recorders.
struct WindowFixture : TrackerFixture {
    testsupport::ScriptedPrompter prompter;
    platform::FixedClock clock{QDateTime(QDate(2024, 4, 1), QTime(9, 0))};
    platform::db::Connection practice;   // closed: the trace prints no patient
    TfrmClaimTracking window{{prompter, clock, practice}};
    std::vector<report::Document> previews;
    QStringList texts;

    explicit WindowFixture(std::initializer_list<const char *> files = {"CLAIMS.837", "ACK1.997", "REPORT1.IBR"})
    {
        for (const char *name : files)
            feedFixture(QString::fromLatin1(name));
        window.preview = [this](const report::Document &document) { previews.push_back(document); };
        window.showText = [this](const QString &title, const QString &text) { texts << title << text; };
    }

    QStringList listed() const
    {
        QStringList rows;
        for (const ClaimRow &row : window.claimsModel().rows())
            rows << QStringLiteral("%1 %2 %3").arg(row.key.chart).arg(row.key.claim).arg(row.key.fileControl);
        return rows;
    }

    void goTo(int claim)
    {
        const auto &rows = window.claimsModel().rows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].key.claim == claim)
                window.grdClaims->setCurrentIndex(window.grdClaims->model()->index(i, 0));
    }
};

}  // namespace

TEST(TfrmClaimTracking, ListsOpenClaimsOnTheLastRowAndTheViewsChangeTheList)
{
    WindowFixture f;
    ASSERT_TRUE(f.window.openTracker(f.reports.path()));
    EXPECT_EQ(f.window.windowTitle(), QStringLiteral("Claims Tracker"));
    EXPECT_TRUE(f.window.ExcludeDoneItems1->isChecked());
    EXPECT_TRUE(f.window.ExcludeHiddenItems1->isChecked());
    EXPECT_FALSE(f.window.ListClaimsMissing997ACK1->isChecked());
    EXPECT_FALSE(f.window.DeleteItem1->isEnabled());
    // Claim 1001 was rejected by the report, 1002 by the 997; 1003 is done.
    EXPECT_EQ(f.listed(), (QStringList{"DOE00001 1001 000000901", "ROE00001 1002 000000901"}));
    EXPECT_EQ(f.window.currentClaim()->key.claim, 1002);

    f.goTo(1001);
    EXPECT_EQ(f.window.grdReports->model()->rowCount(), 1);
    EXPECT_EQ(f.window.grdMessages->model()->index(0, TrackerMessagesModel::MessageText).data().toString(),
              QStringLiteral("Subscriber ID invalid"));

    f.window.ExcludeDoneItems1->setChecked(false);
    EXPECT_EQ(f.listed().size(), 3);
    EXPECT_EQ(f.window.currentClaim()->key.claim, 1001);   // it stays on its row

    // Done and hidden, by command and by ticking the grid; an excluded row leaves the list.
    f.window.ExcludeDoneItems1->setChecked(true);
    f.window.ChangeDoneStatus1->trigger();
    EXPECT_EQ(f.listed(), (QStringList{"ROE00001 1002 000000901"}));
    EXPECT_TRUE(f.store.claim({"DOE00001", 1001, "000000901"})->done);
    f.window.ChangeHideStatus1->trigger();
    EXPECT_TRUE(f.listed().isEmpty());
    EXPECT_TRUE(f.store.claim({"ROE00001", 1002, "000000901"})->hide);
    f.window.ExcludeHiddenItems1->setChecked(false);
    EXPECT_EQ(f.listed(), (QStringList{"ROE00001 1002 000000901"}));
    QAbstractItemModel *model = f.window.grdClaims->model();
    EXPECT_TRUE(model->setData(model->index(0, TrackerClaimsModel::Hide), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(f.store.claim({"ROE00001", 1002, "000000901"})->hide);
    EXPECT_FALSE(model->setData(model->index(0, TrackerClaimsModel::FileName837), QStringLiteral("X"), Qt::EditRole));
}

TEST(TfrmClaimTracking, AllDoneSettlesEveryListedClaim)
{
    WindowFixture f;
    ASSERT_TRUE(f.window.openTracker(f.reports.path()));
    f.window.AllDone1->trigger();
    EXPECT_EQ(f.prompter.shown, QStringList{QStringLiteral("Done")});
    EXPECT_TRUE(f.listed().isEmpty());
    for (const ClaimRow &row : f.store.claims({false, false, false}))
        EXPECT_TRUE(row.done) << row.key.claim;
}

TEST(TfrmClaimTracking, DeletesOnlyAClaimFileThatNoAcknowledgmentAnswered)
{
    WindowFixture f({"CLAIMS.837"});
    EdiFilesStore index(f.db);
    index.ensureTable();
    EdiFilesStore::Row row;
    row.fileName = QStringLiteral("CLAIMS.837");
    row.ext = QStringLiteral("837");
    row.type = 5;
    index.replace(row);
    ASSERT_TRUE(f.window.openTracker(f.reports.path()));
    // Just sent: nothing open, nothing listed until the missing-acknowledgment view.
    EXPECT_TRUE(f.listed().isEmpty());
    f.window.ListClaimsMissing997ACK1->setChecked(true);
    EXPECT_TRUE(f.window.DeleteItem1->isEnabled());
    EXPECT_EQ(f.listed().size(), 2);

    f.prompter.queue(false);
    f.window.DeleteItem1->trigger();
    EXPECT_EQ(f.prompter.shown, QStringList{QStringLiteral("Delete report(s) from report directory?")});
    EXPECT_EQ(f.listed().size(), 2);

    f.prompter.queue(true);
    f.window.DeleteItem1->trigger();
    EXPECT_TRUE(f.listed().isEmpty());
    EXPECT_TRUE(f.store.claims({false, false, false}).isEmpty());
    EXPECT_FALSE(index.find(QStringLiteral("CLAIMS.837")));
    EXPECT_FALSE(QFile::exists(f.reports.file(QStringLiteral("CLAIMS.837"))));

    // A claim whose file was acknowledged is not deleted.
    WindowFixture answered;
    ASSERT_TRUE(answered.window.openTracker(answered.reports.path()));
    answered.window.DeleteItem1Click();
    EXPECT_EQ(answered.prompter.shown,
              QStringList{QStringLiteral("This function only deletes 837 files that are missing the 997 ACK.")});
    EXPECT_EQ(answered.store.claims({false, false, false}).size(), 3);
}

TEST(TfrmClaimTracking, PrintsTheTraceAndOpensTheClaimFile)
{
    WindowFixture f;
    ASSERT_TRUE(f.window.openTracker(f.reports.path()));
    f.goTo(1001);
    f.window.PrintClaimTrace1->trigger();
    ASSERT_EQ(f.previews.size(), 1u);
    EXPECT_EQ(f.previews.front().bandsNamed(QStringLiteral("claim")).size(), 1u);
    EXPECT_TRUE(f.previews.front().texts().contains(QStringLiteral("REPORT1.IBR")));
    EXPECT_TRUE(f.previews.front().texts().contains(QStringLiteral("Date of Birth : ")));

    f.window.Open837File1->trigger();
    ASSERT_EQ(f.texts.size(), 2);
    EXPECT_EQ(f.texts[0], QStringLiteral("CLAIMS.837"));
    EXPECT_TRUE(f.texts[1].contains(QStringLiteral("CLM*DOE00001-1001")));

    // A claim first seen in a report has no claim file to open.
    f.window.ExcludeDoneItems1->setChecked(false);
    f.goTo(1003);
    f.window.Open837File1->trigger();
    EXPECT_EQ(f.prompter.shown, QStringList{QStringLiteral("No 837 file is recorded for this claim.")});
}

TEST(TfrmClaimTracking, ShowCVShowsTheWindowModallyAndClosesTheTables)
{
    WindowFixture f;
    int listedWhileShown = -1;
    QStringList clipped;
    QTimer::singleShot(0, &f.window, [&] {
        listedWhileShown = int(f.listed().size());
        // Every header whole and in words, each grid on its first column.
        for (const QTableView *grid : {f.window.grdClaims, f.window.grdReports, f.window.grdMessages})
            clipped << testsupport::clippedHeaders(*grid);
        f.window.accept();
    });
    f.window.ShowCV(f.reports.path());
    EXPECT_EQ(listedWhileShown, 2);
    EXPECT_EQ(clipped, QStringList{});
    EXPECT_EQ(f.window.grdClaims->model()->headerData(TrackerClaimsModel::FileControl, Qt::Horizontal).toString(),
              QStringLiteral("File Control Number"));
    EXPECT_TRUE(f.listed().isEmpty());
    EXPECT_FALSE(f.window.isVisible());
}

// The list says what the views leave out and the keys that list it. Every command of the pop-up menu is
// in the menu bar with a letter of its own; the views, Mark and Change Done Status by their keys.
TEST(TfrmClaimTracking, SaysWhatTheViewsLeaveOutAndItsKeysListIt)
{
    WindowFixture f;
    ASSERT_TRUE(f.window.openTracker(f.reports.path()));
    ASSERT_TRUE(testsupport::showActive(&f.window));
    QStringList faults;
    const QList<testsupport::KeyPath> paths = testsupport::keyPaths(f.window.menuBar->actions(), &faults);
    EXPECT_EQ(faults, QStringList{});
    EXPECT_EQ(paths.size(), 9);   // all but Delete Item, which only the list of claims missing their 997 offers
    testsupport::expectKeysChooseEachItem(&f.window, f.window.menuBar, paths);
    ASSERT_TRUE(f.window.openTracker(f.reports.path()));   // the views as they open

    const auto press = [&](QAction *item) {
        for (const testsupport::KeyPath &path : paths) {
            QString why;
            if (path.item == item) {
                EXPECT_TRUE(testsupport::pressKeys(&f.window, path, &why)) << why.toStdString();
            }
        }
    };
    const auto said = [&f] { return f.window.lblNotListed->isVisible() ? f.window.lblNotListed->text() : QString(); };
    const QString done = QStringLiteral("1 done claim is not listed: turn off View > Exclude Done Items (Alt+V, then D) to list it.");
    const QString hidden =
        QStringLiteral("1 hidden claim is not listed: turn off View > Exclude Hidden Items (Alt+V, then H) to list it.");
    // Claim 1001 was rejected by the report, 1002 by the 997; 1003 is done.
    EXPECT_EQ(f.listed(), (QStringList{"DOE00001 1001 000000901", "ROE00001 1002 000000901"}));
    EXPECT_EQ(said(), done);
    press(f.window.ExcludeDoneItems1);
    EXPECT_EQ(f.listed().size(), 3);
    EXPECT_EQ(said(), QString());
    press(f.window.ExcludeDoneItems1);
    EXPECT_EQ(f.listed().size(), 2);

    f.goTo(1002);
    press(f.window.ChangeHideStatus1);
    EXPECT_EQ(f.listed(), (QStringList{"DOE00001 1001 000000901"}));
    EXPECT_EQ(said(), done + "\n" + hidden);
    press(f.window.ChangeDoneStatus1);
    EXPECT_TRUE(f.listed().isEmpty());
    EXPECT_EQ(said(), QStringLiteral("2 done claims are not listed: turn off View > Exclude Done Items (Alt+V, then D) to "
                                     "list them.\n")
                          + hidden);
    // A claim done and hidden is listed once both views are off.
    press(f.window.ExcludeDoneItems1);
    f.goTo(1003);
    press(f.window.ChangeHideStatus1);
    press(f.window.ExcludeDoneItems1);
    EXPECT_EQ(said(), QStringLiteral("1 done claim is not listed: turn off View > Exclude Done Items (Alt+V, then D) to "
                                     "list it.\n")
                          + hidden + "\n1 done and hidden claim is not listed: turn off both to list it.");
    EXPECT_FALSE(QApplication::activePopupWidget());
}

namespace {

// Claims held after a send that did not finish are said above the list each time the tracker opens,
// and nothing is said when none is held.
TEST(TfrmClaimTracking, SaysWhatClaimsASendThatDidNotFinishHolds)
{
    WindowFixture f;
    QString held = QStringLiteral("2 claims are on hold since 04/01/2024 08:00: ...");
    TfrmClaimTracking window{{f.prompter, f.clock, f.practice, [&held] { return held; }}};
    ASSERT_TRUE(window.openTracker(f.reports.path()));
    EXPECT_TRUE(window.lblHeld->isVisibleTo(&window));
    EXPECT_EQ(window.lblHeld->text(), held);
    window.closeTracker();
    held.clear();
    ASSERT_TRUE(window.openTracker(f.reports.path()));
    EXPECT_FALSE(window.lblHeld->isVisibleTo(&window));
}

}  // namespace
