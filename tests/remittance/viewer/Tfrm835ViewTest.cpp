// The 835 Viewer's commands through the window, with the scripted prompter: the carrier chosen in the
// list, the messages of commands that cannot go on, the hooks of the other windows and the flags they
// set, and Delete Working Tables.

#include "RemittanceFixture.h"

#include "platform/Clock.h"
#include "platform/ProgressReporter.h"
#include "remittance/posting/PostingClaim.h"
#include "remittance/posting/WorkTablesInTurn.h"
#include "remittance/viewer/RemittanceFiler.h"
#include "remittance/viewer/windows/EobsModel.h"
#include "remittance/viewer/windows/Tfrm835View.h"
#include "tests/support/GridChecks.h"
#include "tests/support/MenuKeyWalk.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

using fixture835::Set;

namespace {

// With no carrier chosen, each command says where it is chosen (Apply too, not "a different" one).
const QString choose = QStringLiteral("Select a Medisoft Insurance Code before proceeding: choose the carrier in the "
                                      "Medisoft Insurance Code cell of the remittance's row in the list.");

class Tfrm835ViewTest : public ::testing::Test {
protected:
    Tfrm835ViewTest()
    {
        Set two{QStringLiteral("0002"), QStringLiteral("PAYER2"), QStringLiteral("CHK2")};
        const auto out = RemittanceFiler(f.eobs, f.remittanceFolder())
                             .AddFile(f.arrive(QStringLiteral("ERA.835"),
                                               fixture835::interchange(QStringLiteral("1"), {Set{QStringLiteral("0001")}, two})),
                                      QDate(2024, 3, 20));
        EXPECT_TRUE(out.ok());
        ids = out.ids;
    }

    std::unique_ptr<Tfrm835View> window(Tfrm835View::Hooks hooks = {}, const QString &submitter = QStringLiteral("SUB1"))
    {
        auto w = std::make_unique<Tfrm835View>(
            Tfrm835View::Services{{f.eobs, f.own, f.product, f.practice}, f.reportsFolder(), submitter, prompter, clock},
            std::move(hooks));
        EXPECT_TRUE(w->openList()) << prompter.shown.join(QLatin1Char(10)).toStdString();
        w->selectId(ids.at(0));
        return w;
    }
    void chooseCarrier(Tfrm835View &w, int id, const QString &code)
    {
        ASSERT_TRUE(w.model().setData(w.model().index(w.model().rowOfId(id), EobsModel::MedisoftInsuranceCode), code, Qt::EditRole));
    }
    EobRow row(Tfrm835View &w, int id) { return *w.list().row(id); }

    RemittanceFolders f;
    std::vector<int> ids;
    testsupport::ScriptedPrompter prompter;
    platform::FixedClock clock{QDateTime(QDate(2024, 3, 21), QTime(9, 0))};
};

TEST_F(Tfrm835ViewTest, CommandsStopWithTheirMessagesUntilACarrierIsChosen)
{
    auto w = window();
    ASSERT_EQ(w->model().rowCount(), 2);
    w->Apply();
    w->Record();
    w->Print835(RemittanceList::ClaimFilter::All);
    w->PrintEOBLegend();
    w->DeleteWorkingTables();
    EXPECT_EQ(prompter.shown, (QStringList{choose, choose, choose, choose,
                                           QStringLiteral("Working tables for this EOB do not exists.")}));

    // Without a submitter ID the window does not open.
    prompter.shown.clear();
    auto lost = window({}, QString());
    lost->ViewReports();
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("Submitter ID was not properly identified.")});
}

// The posting window's posting of every line: the posting marks the EOB applied in its 835 list itself.
bool postedWhole(EobCommand &c)
{
    EobsStore(*c.listing.list).setFlag(c.eob.id, EobsStore::Flag::Applied, true);
    return true;
}

TEST_F(Tfrm835ViewTest, TheCommandsHandTheirWorkingTablesToTheOtherWindowsAndSetTheFlags)
{
    int reviews = 0;
    RemittanceList::ClaimFilter printed = RemittanceList::ClaimFilter::Denied;
    bool built = false;
    Tfrm835View::Hooks hooks;
    hooks.apply = [&](EobCommand &c, bool startWithRules) {
        ++reviews;
        EXPECT_TRUE(startWithRules);
        EXPECT_EQ(RemittanceList::claimCount(c.work, RemittanceList::ClaimFilter::All), 1);
        EXPECT_EQ(c.postingDate, clock.today());
        EXPECT_EQ(c.folder, f.remittanceFolder() + QString::number(c.eob.id) + QLatin1Char('/'));
        // The posting's duplicate guard needs the list the remittance is listed in.
        EXPECT_TRUE(c.listing.isSet());
        EXPECT_EQ(c.listing.folder, f.remittanceFolder());
        return postedWhole(c);
    };
    hooks.print = [&](EobCommand &c, RemittanceList::ClaimFilter filter) {
        printed = filter;
        built = c.tablesBuiltNow;
        return true;
    };
    auto w = window(hooks);
    chooseCarrier(*w, ids[0], QStringLiteral("ACME"));

    w->Print835(RemittanceList::ClaimFilter::Denied);
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("There are no claims of this type to be printed.")});
    EXPECT_FALSE(row(*w, ids[0]).printed);
    w->Print835(RemittanceList::ClaimFilter::All);
    EXPECT_EQ(printed, RemittanceList::ClaimFilter::All);
    EXPECT_FALSE(built) << "the denied-claims print built the tables already";
    EXPECT_TRUE(row(*w, ids[0]).printed);

    // Delete Working Tables asks first; the next command reads the file again.
    prompter.queue(false);
    w->DeleteWorkingTables();
    EXPECT_TRUE(w->list().workFolder(row(*w, ids[0]), {}).exists());
    prompter.queue(true);
    w->DeleteWorkingTables();
    EXPECT_EQ(prompter.shown.last(), QStringLiteral("Directory sucessfully deleted"));
    w->Print835(RemittanceList::ClaimFilter::All);
    EXPECT_TRUE(built);

    w->Apply();
    EXPECT_EQ(reviews, 1);
    EXPECT_TRUE(row(*w, ids[0]).applied);
    w->Record();
    EXPECT_EQ(prompter.shown.last(), QStringLiteral("Recording of primary EOBs is not available yet."));

    // The other EOB is another payer's: it gets no carrier by itself.
    w->selectId(ids[1]);
    w->Apply();
    EXPECT_EQ(prompter.shown.last(), choose);

    // A posted EOB keeps its working tables: they hold what the undo takes back.
    w->selectId(ids[0]);
    w->DeleteWorkingTables();
    EXPECT_TRUE(prompter.shown.last().startsWith(QStringLiteral("This EOB has been posted.")));
    EXPECT_TRUE(w->list().workFolder(row(*w, ids[0]), {}).exists());
}

// A remittance whose posting was taken back out whole is no longer shown applied, after Refresh as
// after View, and Apply reviews it again; a posting day alone leaves the Applied mark as it was.
TEST_F(Tfrm835ViewTest, AnUndonePostingIsNoLongerShownApplied)
{
    QList<bool> reviewFirst;
    Tfrm835View::Hooks hooks;
    hooks.apply = [&](EobCommand &c, bool startWithRules) {
        reviewFirst << startWithRules;
        return postedWhole(c);
    };
    auto w = window(hooks);
    chooseCarrier(*w, ids[0], QStringLiteral("ACME"));
    const auto shownApplied = [&w, this] {
        return w->model().data(w->model().index(w->model().rowOfId(ids[0]), EobsModel::Applied), Qt::CheckStateRole)
               == QVariant(Qt::Checked);
    };
    w->Apply();
    EXPECT_TRUE(shownApplied());
    w->list().store().setPostingDays(ids[0], QDate(2024, 3, 21), QDate());
    w->Refresh();
    EXPECT_TRUE(shownApplied());
    // The undo records the day the posting was taken back.
    w->list().store().setPostingDays(ids[0], QDate(2024, 3, 21), QDate(2024, 3, 22));
    w->Refresh();
    EXPECT_FALSE(shownApplied());
    EXPECT_TRUE(row(*w, ids[0]).applied);   // the stored mark stays as the undo left it
    auto reopened = window(hooks);
    EXPECT_FALSE(reopened->model().data(reopened->model().index(reopened->model().rowOfId(ids[0]), EobsModel::Applied),
                                        Qt::CheckStateRole)
                 == QVariant(Qt::Checked));
    w->Apply();
    EXPECT_EQ(reviewFirst, (QList<bool>{true, true}));
}

TEST_F(Tfrm835ViewTest, MarkingArchivedTakesTheRowsTheFilterShows)
{
    auto w = window();
    w->edtFilter->setText(QStringLiteral("CHK2"));
    ASSERT_EQ(w->view().rowCount(), 1);
    w->MarkArchived(true);
    EXPECT_TRUE(row(*w, ids[1]).archived);
    EXPECT_FALSE(row(*w, ids[0]).archived);
    w->edtFilter->clear();
    w->MarkArchived(false);
    EXPECT_FALSE(row(*w, ids[1]).archived);

    prompter.queue(true);
    w->selectId(ids[1]);
    w->DeleteReport();
    EXPECT_EQ(w->model().rowCount(), 1);
    EXPECT_TRUE(QFile::exists(f.remittanceFolder() + QStringLiteral("ERA.835")));
}

// The viewer opens on the list's first columns, the flags, with every header whole and in words.
TEST_F(Tfrm835ViewTest, OpensOnTheFlagsWithEveryHeaderWhole)
{
    auto w = window();
    QStringList clipped{QStringLiteral("not shown")};
    QTimer::singleShot(0, w.get(), [&] {
        clipped = testsupport::clippedHeaders(*w->grdEOBS);
        w->reject();
    });
    w->ViewReports();
    EXPECT_EQ(clipped, QStringList{});
    EXPECT_EQ(w->model().headerData(EobsModel::PaymentAmount, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Payment Amount"));
    EXPECT_EQ(w->model().headerData(EobsModel::Check_EFT_Number, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Check EFT Number"));
}

// "Copy File to..." proposes the remittance's name in the ERA export folder, not in the folder the
// program was started from.
TEST_F(Tfrm835ViewTest, CopyFileToStartsInTheEraExportFolder)
{
    testsupport::TempDir exported;
    Tfrm835View::Hooks hooks;
    hooks.eraExportFolder = [&exported] { return exported.path(); };
    auto w = window(std::move(hooks));
    w->CopyFileTo();   // the choice is cancelled
    ASSERT_EQ(prompter.folders.size(), 1);
    EXPECT_EQ(QFileInfo(prompter.folders[0]).absolutePath(), QDir(exported.path()).absolutePath());
}

// Every command of the viewer has a menu item with its letters, the tool bar's and the list's pop-up
// included; each letter chooses its own item.
TEST_F(Tfrm835ViewTest, EveryCommandIsReachedByItsLetters)
{
    auto w = window();
    QStringList faults;
    const QList<testsupport::KeyPath> paths = testsupport::keyPaths(w->menuBar->actions(), &faults);
    EXPECT_EQ(faults, QStringList{});
    QList<QAction *> reached;
    for (const testsupport::KeyPath &path : paths)
        reached << path.item;
    for (QAction *command : {w->btnApply, w->btnRecord, w->btnPrint, w->btnDelete, w->btnSetup, w->btnClose,
                             w->CopyFileTo1, w->Open835File1, w->Export835File1, w->MarkArchived1,
                             w->MarkNotArchived1, w->Refresh1, w->ViewLog1, w->ClearLog1, w->MarkAllPrinted1,
                             w->FixArchivedStatus1, w->UpdateERASupportData1, w->DeleteWorkingTables1,
                             w->PrintEOBLegend1, w->PrintDeniedClaims1, w->PrintClaimReversals1})
        EXPECT_TRUE(reached.contains(command)) << command->text().toStdString();
    faults.clear();
    testsupport::keyPaths(w->grdEOBS->actions(), &faults);
    EXPECT_EQ(faults, QStringList{});
    ASSERT_TRUE(testsupport::showActive(w.get()));
    testsupport::expectKeysChooseEachItem(w.get(), w->menuBar, paths);
}

// The filter and the list each by a letter of their own, none shared with the menus.
TEST_F(Tfrm835ViewTest, TheFilterAndTheListAreReachedByTheirLetters)
{
    auto w = window();
    ASSERT_TRUE(testsupport::showActive(w.get()));
    QStringList faults;
    const QList<testsupport::FieldKey> keys = testsupport::fieldKeys(w.get(), &faults);
    EXPECT_EQ(faults, QStringList{});
    const QList<QWidget *> reached = testsupport::targetsOf(keys);
    EXPECT_EQ(reached, (QList<QWidget *>{w->edtFilter, w->grdEOBS}));
    testsupport::expectKeysReachEachField(w.get(), keys);
    w->hide();
}

// A clerk posts by keys alone: Tab to the list, the arrows to the carrier's cell, F2 and Down choose
// the carrier, Return keeps it, and Alt+E, A applies the remittance. Tab and Ctrl+Tab leave the list.
TEST_F(Tfrm835ViewTest, ARemittanceIsPostedByKeysAlone)
{
    std::optional<int> posted;
    Tfrm835View::Hooks hooks;
    hooks.apply = [&](EobCommand &c, bool) {
        posted = c.eob.id;
        EXPECT_EQ(RemittanceList::claimCount(c.work, RemittanceList::ClaimFilter::All), 1);
        return postedWhole(c);
    };
    auto w = window(hooks);
    std::optional<int> current;
    QTimer::singleShot(0, w.get(), [&] {
        QWidget *window = w.get();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        QTableView *grid = w->grdEOBS;
        for (int i = 0; i < 4 && QApplication::focusWidget() != grid; ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), grid);
        for (int i = 0; i < EobsModel::MedisoftInsuranceCode && grid->currentIndex().column() != EobsModel::MedisoftInsuranceCode; ++i)
            QTest::keyClick(grid, Qt::Key_Right);
        ASSERT_EQ(grid->currentIndex().column(), int(EobsModel::MedisoftInsuranceCode));
        current = w->model().row(w->view().mapToSource(grid->currentIndex()).row()).id;
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QComboBox *>(editor));
        QTest::keyClick(editor, Qt::Key_Down);
        QTest::keyClick(editor, Qt::Key_Return);   // the list keeps the choice a moment later
        EXPECT_TRUE(QTest::qWaitFor([grid] { return QApplication::focusWidget() == grid; }));
        EXPECT_EQ(row(*w, *current).medisoftInsuranceCode, QStringLiteral("ACME"));

        // Tab and Ctrl+Tab leave the list, forwards and backwards; Shift+Tab comes back.
        for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)})
            for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
                QTest::keyClick(grid, key, key == Qt::Key_Backtab ? modifiers | Qt::ShiftModifier : modifiers);
                EXPECT_NE(QApplication::focusWidget(), grid) << int(modifiers) << key;
                QTest::keyClick(QApplication::focusWidget(), key == Qt::Key_Tab ? Qt::Key_Backtab : Qt::Key_Tab,
                                key == Qt::Key_Tab ? Qt::ShiftModifier : Qt::NoModifier);
                EXPECT_EQ(QApplication::focusWidget(), grid) << int(modifiers) << key;
            }

        QTest::keyClick(window, 'e', Qt::AltModifier);
        QWidget *menu = QApplication::activePopupWidget();
        ASSERT_TRUE(menu);
        QTest::keyClick(menu, 'a');
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Escape);
    });
    w->ViewReports();
    ASSERT_TRUE(current);
    EXPECT_EQ(posted, current);
    EXPECT_TRUE(row(*w, *current).applied);
    EXPECT_FALSE(w->isVisible());
}

// The viewer's questions whose Yes deletes or marks as done answer No to Return: nothing goes unless Yes
// is chosen.
TEST_F(Tfrm835ViewTest, QuestionsThatDeleteOrMarkAnswerNoToReturn)
{
    Tfrm835View::Hooks hooks;
    hooks.print = [](EobCommand &, RemittanceList::ClaimFilter) { return false; };
    auto w = window(hooks);
    chooseCarrier(*w, ids[0], QStringLiteral("ACME"));
    w->Print835(RemittanceList::ClaimFilter::All);   // builds the working tables
    testsupport::writeFile(w->list().autopostLog(), "log");
    prompter.shown.clear();
    w->DeleteWorkingTables();
    w->ClearLog();
    w->MarkAllPrinted();
    w->DeleteReport();
    EXPECT_EQ(prompter.shown.size(), 4) << prompter.shown.join(QLatin1Char(10)).toStdString();
    EXPECT_EQ(prompter.defaults, std::vector<platform::Prompter::Answer>(4, platform::Prompter::Answer::No));
    EXPECT_TRUE(QFile::exists(w->list().autopostLog()));
    EXPECT_EQ(w->model().rowCount(), 2);
}

TEST_F(Tfrm835ViewTest, ARepeatedPaymentIsShownBesideTheFlags)
{
    const auto again = RemittanceFiler(f.eobs, f.remittanceFolder())
                           .AddFile(f.arrive(QStringLiteral("AGAIN.835"), fixture835::interchange(QStringLiteral("7"), {Set{QStringLiteral("0001")}})),
                                    QDate(2024, 3, 21));
    ASSERT_EQ(again.ids.size(), 1u);
    auto w = window();
    const QModelIndex note = w->model().index(w->model().rowOfId(again.ids[0]), EobsModel::Duplicate);
    EXPECT_EQ(w->model().headerData(EobsModel::Duplicate, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Duplicate"));
    EXPECT_EQ(note.data().toString(), QStringLiteral("Duplicate of EOB %1 (received 03/20/2024, not posted)").arg(ids[0]));
    EXPECT_FALSE(w->model().flags(note) & Qt::ItemIsEditable);
}

}  // namespace

// The progress window lets clicks through while a remittance is read: a command clicked then does
// nothing, and the command reading the tables ends as it would have.
TEST_F(Tfrm835ViewTest, ACommandClickedWhileTheTablesAreReadDoesNothing)
{
    struct Clicking final : ProgressReporter {
        std::function<void()> click;   // once, at the first word of progress
        void tick()
        {
            if (click)
                std::exchange(click, nullptr)();
        }
        void beginJob(int) override { tick(); }
        void nextItem(const QString &) override { tick(); }
        void itemProgress(qint64, qint64) override { tick(); }
        void endJob() override { tick(); }
    } clicking;
    int prints = 0;
    bool built = false;
    Tfrm835View::Hooks hooks;
    hooks.print = [&](EobCommand &c, RemittanceList::ClaimFilter) {
        ++prints;
        built = c.tablesBuiltNow;
        return true;
    };
    auto w = std::make_unique<Tfrm835View>(
        Tfrm835View::Services{{f.eobs, f.own, f.product, f.practice}, f.reportsFolder(), QStringLiteral("SUB1"), prompter, clock, &clicking},
        std::move(hooks));
    ASSERT_TRUE(w->openList());
    w->selectId(ids.at(0));
    chooseCarrier(*w, ids[0], QStringLiteral("ACME"));
    // Unanswered questions fail the test: Delete Working Tables would ask one.
    clicking.click = [&] {
        w->DeleteWorkingTables();
        w->Print835(RemittanceList::ClaimFilter::All);
    };

    w->Print835(RemittanceList::ClaimFilter::All);
    EXPECT_FALSE(clicking.click) << "the remittance was read without progress";
    EXPECT_EQ(prints, 1);
    EXPECT_TRUE(built);
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.shown.join(QLatin1Char(10)).toStdString();
    EXPECT_TRUE(w->list().workFolder(row(*w, ids[0]), {}).exists());
}

// While another workstation posts or undoes (it holds the practice's posting turn), a remittance read
// before opens as it is, but none is read from its file and no carrier is stamped on its tables: that
// waits for the turn, with the message to try again. Once the turn is free the same command reads it.
TEST_F(Tfrm835ViewTest, WhileAnotherWorkstationPostsOnlyTablesReadBeforeAreOpened)
{
    int prints = 0;
    bool built = false;
    Tfrm835View::Hooks hooks;
    hooks.print = [&](EobCommand &c, RemittanceList::ClaimFilter) {
        ++prints;
        built = c.tablesBuiltNow;
        return true;
    };
    auto w = window(hooks);
    chooseCarrier(*w, ids[0], QStringLiteral("ACME"));
    chooseCarrier(*w, ids[1], QStringLiteral("ACME"));
    w->Print835(RemittanceList::ClaimFilter::All);
    ASSERT_TRUE(built);
    w->Print835(RemittanceList::ClaimFilter::All);   // its tables settled as every command leaves them
    ASSERT_EQ(prints, 2);

    const QString busy = posting::PostingClaim::busyMessage();
    {
        platform::db::Connection otherWorkstation;
        otherWorkstation.openPractice(f.dir.path() + QStringLiteral("MWDDF.ADD"));
        posting::PostingClaim turn(otherWorkstation);
        ASSERT_TRUE(turn.take());

        w->Print835(RemittanceList::ClaimFilter::All);
        EXPECT_EQ(prints, 3);
        EXPECT_FALSE(built);
        EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.shown.join(QLatin1Char(10)).toStdString();

        w->selectId(ids[1]);
        w->Print835(RemittanceList::ClaimFilter::All);
        EXPECT_EQ(prompter.shown, QStringList{busy});
        EXPECT_EQ(prints, 3);
        EXPECT_FALSE(w->list().workFolder(row(*w, ids[1]), {}).exists());

        // Another carrier for the remittance read before: its tables would be stamped anew.
        prompter.shown.clear();
        w->selectId(ids[0]);
        chooseCarrier(*w, ids[0], QStringLiteral("BARE"));
        w->Print835(RemittanceList::ClaimFilter::All);
        EXPECT_EQ(prompter.shown, QStringList{busy});
        EXPECT_EQ(prints, 3);
    }
    prompter.shown.clear();
    w->selectId(ids[1]);
    w->Print835(RemittanceList::ClaimFilter::All);
    EXPECT_EQ(prints, 4);
    EXPECT_TRUE(built);
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.shown.join(QLatin1Char(10)).toStdString();
}

// Delete Working Tables waits for the practice's posting turn: while another workstation posts or
// undoes, nothing is deleted and the clerk is told to try again. Whether the remittance is posted is
// read again in the turn: a posting that ended while the clerk was asked keeps the tables.
TEST_F(Tfrm835ViewTest, DeleteWorkingTablesWaitsForThePostingTurn)
{
    Tfrm835View::Hooks hooks;
    hooks.print = [](EobCommand &, RemittanceList::ClaimFilter) { return true; };
    auto w = window(hooks);
    chooseCarrier(*w, ids[0], QStringLiteral("ACME"));
    w->Print835(RemittanceList::ClaimFilter::All);
    const EobRow asked = row(*w, ids[0]);
    ASSERT_TRUE(w->list().workFolder(asked, {}).exists());
    {
        platform::db::Connection otherWorkstation;
        otherWorkstation.openPractice(f.dir.path() + QStringLiteral("MWDDF.ADD"));
        posting::PostingClaim turn(otherWorkstation);
        ASSERT_TRUE(turn.take());
        prompter.queue(true);
        w->DeleteWorkingTables();
        EXPECT_EQ(prompter.shown.last(), posting::PostingClaim::busyMessage());
        EXPECT_TRUE(w->list().workFolder(asked, {}).exists());
    }
    w->list().store().setFlag(ids[0], EobsStore::Flag::Applied, true);
    const posting::DeletedWork kept = posting::deleteWorkTables(w->list(), asked, {}, f.practice);
    EXPECT_EQ(kept.refused, posting::postedTablesKept());
    EXPECT_TRUE(w->list().workFolder(asked, {}).exists());
}
