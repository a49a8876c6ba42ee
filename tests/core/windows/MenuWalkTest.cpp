// The whole program started in-process on the demo practice: every command of the main window's menu
// and tool bar either opens its window (or runs its operation) or is disabled with the reason in its
// status tip. With QUILLON_SCREENSHOTS=<folder> every window opened on the way is also saved as a
// picture (each tab of a window with tabs), for a look by eye.
#include "core/data/StartArguments.h"
#include "core/program/ProgramStart.h"
#include "core/windows/TfrmChooseCHouse.h"
#include "core/windows/TfrmLogin.h"
#include "core/windows/TfrmProgress.h"
#include "core/windows/TfrmMain.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "tests/support/MenuKeyWalk.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"
#include "remittance/posting/windows/Tfrm835Autopost.h"
#include "remittance/setup/windows/Tfrm835Adjs.h"
#include "remittance/viewer/RemittanceFiler.h"
#include "remittance/viewer/windows/EobsModel.h"
#include "remittance/viewer/windows/Tfrm835View.h"
#include "tools/make-demo-practice/DemoPractice.h"
#include "tools/make-demo-remittance/DemoRemittance.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <map>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Closes every modal window that comes up while a command runs, noting its caption (and saving its
// picture when asked to).
class ModalCloser {
public:
    explicit ModalCloser(QString pictures) : pictures_(std::move(pictures))
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { closeModal(); });
    }

    QStringList run(const std::function<void()> &command, const QString &name)
    {
        captions_.clear();
        name_ = name;
        clock_.start();
        timer_.start();
        command();
        timer_.stop();
        return captions_;
    }

    void save(QWidget *window, const QString &name, bool eachTab = true) const
    {
        if (pictures_.isEmpty())
            return;
        auto *tabs = eachTab ? window->findChild<QTabWidget *>() : nullptr;
        if (!tabs) {
            window->grab().save(pictures_ + name + ".png");
            return;
        }
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            window->grab().save(pictures_ + name + "-tab" + QString::number(i) + ".png");
        }
        tabs->setCurrentIndex(current);
    }

private:
    void closeModal()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            // A command still waiting when no modal window is up waits on a window shown without
            // modality (or on nothing): the walk fails and closes every dialog, so it never hangs.
            if (clock_.elapsed() > StuckAfterMs) {
                ADD_FAILURE() << name_.toStdString() << " waits without a modal window";
                for (QWidget *window : QApplication::topLevelWidgets())
                    if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
                        dialog->reject();
                clock_.start();
            }
            return;
        }
        captions_ << modal->windowTitle();
        fixedSize_[modal->windowTitle()] = !(modal->windowFlags() & Qt::WindowMaximizeButtonHint)
                                           && modal->minimumSize() == modal->maximumSize();
        QApplication::processEvents();
        save(modal, name_ + "-" + QString::number(captions_.size()));
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

public:
    // Caption: whether the window had a fixed size and no maximise button.
    std::map<QString, bool> fixedSize_;

private:
    static constexpr qint64 StuckAfterMs = 30000;
    QString pictures_;
    QTimer timer_;
    QElapsedTimer clock_;
    QString name_;
    QStringList captions_;
};

// Where the windows' pictures go (QUILLON_SCREENSHOTS), or empty.
QString picturesFolder()
{
    QString pictures = qEnvironmentVariable("QUILLON_SCREENSHOTS");
    if (!pictures.isEmpty()) {
        pictures = QDir(pictures).absolutePath() + "/";
        QDir().mkpath(pictures);
    }
    return pictures;
}

// The whole program started in-process on a fresh demo practice, its start timer run.
struct DemoProgram {
    DemoProgram()
    {
        demo::makeDemoPractice({.dataFolder = data, .claims = 5});
        platform::Registry registry;
        demo::registerDemoPractice(registry, data, dir.path(), "DEMO01");
        // The update server is a closed local port: the update checks fail at once.
        registry.writeString("Software\\Tessaline\\Updates", "UpdateHost", "127.0.0.1");
        registry.writeString("Software\\Tessaline\\Updates", "UpdatePort", "9");
        registry.writeString("Software\\Tessaline\\Updates", "UpdateScheme", "http");
        StartArguments::resolve({}, StartArguments::MedisoftRegistry::current(), values);
        start = std::make_unique<ProgramStart>(values, prompter, clock);
        start->createAll();
        start->frmMain->Timer1Timer();
    }

    testsupport::IsolatedUser user;
    testsupport::TempDir dir;
    const QString data = dir.file("DEMO/");
    RunValues values;
    testsupport::ScriptedPrompter prompter;
    platform::SystemClock clock;
    std::unique_ptr<ProgramStart> start;
};

TEST(MenuWalk, EveryCommandOpensItsWindowOrSaysWhyNot)
{
    DemoProgram program;
    ProgramStart &start = *program.start;
    testsupport::ScriptedPrompter &prompter = program.prompter;
    TfrmMain &main = *start.frmMain;
    QList<QUrl> opened;
    bool browser = true;
    main.openUrl = [&opened, &browser](const QUrl &url) {
        opened << url;
        return browser;
    };
    ASSERT_TRUE(main.isReady());
    EXPECT_EQ(main.windowTitle(), "Tessaline");

    const QString pictures = picturesFolder();
    ModalCloser closer(pictures);
    closer.save(&main, "frmMain", false);
    // The windows that come up on their own (the first start's choice, progress, information).
    if (!pictures.isEmpty()) {
        for (QWidget *window : std::initializer_list<QWidget *>{start.frmChooseCHouse, start.frmProgress, start.frmLogin}) {
            window->adjustSize();
            closer.save(window, window->objectName(), false);
        }
    }

    // What each enabled command does on the demo practice: the captions of the windows it opens,
    // in order. Commands marked "operation" run without a window of their own and are checked below.
    const std::map<QString, QStringList> windows = {
        {"Support1", {"Program Setup"}},
        {"SendClaims1", {"Electronic Claims"}},
        {"ClaimTracking1", {"Claims Tracker"}},
        {"ViewClaimResponses1", {"Post Transmit"}},
        {"ERA835Setup", {"835 Remittance Application Setup"}},
        {"ViewERA8351", {"835 Viewer"}},
        {"PrimaryEOBs1", {"Secondary EDI Claims List"}},
        {"OpenSavedReport1", {}},   // its notice comes through the prompter, then the report's preview
        {"ProgramSetup", {"Program Setup"}},
        {"ClaimsSetup", {"Claim Options"}},
        {"ConnectionSetup", {"Connection Setup"}},
        {"ConvertEDIReceiver1", {"EDI Receiver Conversion"}},
        {"Clearinghouse1", {"frmVendorCH"}},
        {"AboutTessaline1", {"Tessaline"}},
    };
    const QStringList operations = {"Updates1", "DownloadReports1", "UpdateECRtov31", "updatePPN", "OnlineHelp1",
                                    "BackupReports2", "Exit1", "ExitProgram", "FileMaintenace1"};

    // Every menu item is in the command table or is one of the items that carry no command.
    std::map<QAction *, TfrmMain::CommandState> table;
    for (const TfrmMain::CommandState &row : main.commandTable())
        table.emplace(row.action, row);
    QList<QAction *> items;
    const std::function<void(const QList<QAction *> &)> walk = [&](const QList<QAction *> &actions) {
        for (QAction *action : actions) {
            if (action->isSeparator())
                continue;
            if (action->menu())
                walk(action->menu()->actions());
            else
                items << action;
        }
    };
    walk(main.MainMenu1->actions());
    for (QToolButton *button : main.ToolBar1->findChildren<QToolButton *>()) {
        if (button->objectName().startsWith("qt_"))   // the tool bar's own overflow button
            continue;
        ASSERT_TRUE(button->defaultAction()) << button->objectName().toStdString();
        EXPECT_TRUE(items.contains(button->defaultAction())) << button->objectName().toStdString();
    }

    for (QAction *item : items) {
        const std::string name = item->objectName().toStdString();
        if (main.informationItems().contains(item)) {
            EXPECT_FALSE(table.count(item)) << name;
            continue;
        }
        ASSERT_TRUE(table.count(item)) << name << " is in no row of the command table";
        const TfrmMain::CommandState &row = table.at(item);
        EXPECT_EQ(item->isEnabled(), row.enabled) << name;
        if (!row.enabled) {
            EXPECT_FALSE(item->statusTip().isEmpty()) << name << " is disabled without a reason";
            EXPECT_EQ(item->statusTip(), row.reason) << name;
            continue;
        }
        if (operations.contains(item->objectName()))
            continue;
        ASSERT_TRUE(windows.count(item->objectName())) << name << " is enabled but the walk does not know its window";
        prompter.shown.clear();
        const QStringList captions = closer.run([item] { item->trigger(); }, item->objectName());
        if (item->objectName() == "OpenSavedReport1") {
            EXPECT_TRUE(prompter.shown.value(0).startsWith("This function is used to open previously saved EMC verification reports."));
            EXPECT_EQ(captions.size(), 1) << captions.join('|').toStdString();
        } else {
            EXPECT_EQ(captions, windows.at(item->objectName())) << name;
        }
        EXPECT_TRUE(main.isVisible()) << name;
    }

    // The dialogs of a fixed size offer no maximise button.
    for (const char *caption : {"Program Setup", "Claim Options", "Electronic Claims", "frmVendorCH", "Tessaline"}) {
        ASSERT_TRUE(closer.fixedSize_.count(caption)) << caption;
        EXPECT_TRUE(closer.fixedSize_.at(caption)) << caption;
    }

    // The commands on the demo practice that the table of this build leaves to windows still to come.
    for (QAction *waiting : {main.FileMaintenace1, main.PrimaryEOBs1, main.ViewClaimResponses1, main.ClaimTracking1,
                             main.ViewERA8351, main.ERA835Setup}) {
        if (!waiting->isEnabled()) {
            EXPECT_TRUE(waiting->statusTip().endsWith(" is not available yet.")) << waiting->objectName().toStdString();
        }
    }

    // The operations without a window of their own.
    prompter.shown.clear();
    closer.run([&main] { main.Updates1->trigger(); }, "Updates1");
    EXPECT_EQ(prompter.shown.size(), 1) << prompter.shown.join('|').toStdString();
    prompter.shown.clear();
    closer.run([&main] { main.updatePPN->trigger(); }, "updatePPN");
    EXPECT_EQ(prompter.shown, QStringList{"Add \"6F XZCP34\" to Insurance EDI Sub ID?"});
    main.OnlineHelp1->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), "https");
    // With no browser to open it, the help's address is told.
    browser = false;
    prompter.warnings.clear();
    main.OnlineHelp1->trigger();
    EXPECT_EQ(prompter.warnings, QStringList{"No web browser could be opened to show the online help. Open "
                                             + opened[0].toString() + " in a web browser."});
    prompter.shown.clear();
    main.UpdateECRtov31->trigger();
    EXPECT_TRUE(prompter.shown.isEmpty());
    // File maintenance says what it does and asks first; No does nothing, Yes packs the reports
    // folder's tables and says what it did.
    const QString maintenanceQuestion = QStringLiteral(
        "File Maintenance rebuilds the indexes of the reports list and of the 835 list and compacts the reports "
        "folder's tables. No report or remittance is changed or removed. Run it now?");
    const QString maintenanceDone = QStringLiteral(
        "File Maintenance is done: the reports list and the 835 list were re-indexed and the reports folder's "
        "tables compacted.");
    bool maintained = false;
    const auto keep = main.targets.fileMaintenance;
    main.targets.fileMaintenance = [&] { maintained = true; keep(); };
    prompter.queue(false);
    main.FileMaintenace1->trigger();
    EXPECT_EQ(prompter.shown, QStringList{maintenanceQuestion});
    EXPECT_FALSE(maintained);
    prompter.shown.clear();
    prompter.queue(true);
    main.FileMaintenace1->trigger();
    EXPECT_EQ(prompter.shown, (QStringList{maintenanceQuestion, maintenanceDone}));
    EXPECT_TRUE(maintained);

    // "Backup or Restore Reports" opens its window and then ends the program, as "Exit" does.
    const QStringList backup = closer.run([&main] { main.BackupReports2->trigger(); }, "BackupReports2");
    EXPECT_EQ(backup, QStringList{"Backup Reports"});
    EXPECT_FALSE(main.isVisible());
    main.show();
    main.Exit1->trigger();
    EXPECT_FALSE(main.isVisible());
}


// "View ERA 835" on the demo practice with a remittance that answers its sent claims: the viewer lists
// it; Apply, chosen by its keys with the payer's carrier chosen, reviews it through the adjustment list and reaches the
// posting window with "Post" enabled; Record marks it recorded and Print previews its EOB.
TEST(MenuWalk, TheViewerAppliesADemoRemittanceThroughTheReviewToThePostingWindow)
{
    DemoProgram program;
    TfrmMain &main = *program.start->frmMain;
    ASSERT_TRUE(main.ViewERA8351->isEnabled()) << main.ViewERA8351->statusTip().toStdString();
    {
        const demo::DemoRemittance made = demo::makeDemoRemittance({.dataFolder = program.data});
        const QString arrival = program.dir.file("DEMO.835");
        QFile file(arrival);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(made.text);
        file.close();
        platform::db::Connection eobs;
        eobs.openFolder(program.values.remittanceFolder());
        ASSERT_TRUE(RemittanceFiler(eobs, program.values.remittanceFolder()).AddFile(arrival, QDate(2011, 10, 31)).ok());
    }

    // Each window as it comes up. The viewer: first the carrier is chosen and Apply run; once the
    // posting window has been closed, Record and Print; once the EOB's preview has been closed, the
    // viewer is closed. The adjustment list continues to the review; every other window is closed.
    QStringList seen;
    const ModalCloser pictures(picturesFolder());   // only its pictures
    enum { ChooseAndApply, RecordAndPrint, Close, Done } step = ChooseAndApply;
    bool postEnabled = false, previewSeen = false, recorded = false;
    int rows = 0;
    QTimer driver;
    driver.setInterval(20);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (clock.elapsed() > 60000) {
            ADD_FAILURE() << "stuck after " << seen.join('|').toStdString();
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible() && window != &main)
                    dialog->reject();
            return;
        }
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        if (auto *viewer = qobject_cast<Tfrm835View *>(modal)) {
            // Between the windows a command opens, the viewer is the modal window again: left alone.
            if (step == ChooseAndApply) {
                seen << modal->windowTitle();
                pictures.save(modal, "apply-viewer", false);
                rows = viewer->model().rowCount();
                const EobRow eob = viewer->model().row(0);
                QString carrier;
                for (const RemittanceList::Carrier &c : viewer->list().carriers())
                    if (c.name.compare(eob.payerName, Qt::CaseInsensitive) == 0)
                        carrier = c.code;
                EXPECT_FALSE(carrier.isEmpty()) << eob.payerName.toStdString();
                viewer->model().setData(viewer->model().index(0, EobsModel::MedisoftInsuranceCode), carrier, Qt::EditRole);
                viewer->selectId(eob.id);
                // Apply by its keys, as the clerk chooses it (Alt+E, A), from the viewer's own loop, so
                // this driver is free for the windows Apply opens.
                QTimer::singleShot(0, viewer, [viewer] {
                    viewer->activateWindow();
                    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
                    QStringList faults;
                    for (const testsupport::KeyPath &path : testsupport::keyPaths(viewer->menuBar->actions(), &faults))
                        if (path.item == viewer->btnApply) {
                            QString why;
                            EXPECT_TRUE(testsupport::pressKeys(viewer, path, &why)) << why.toStdString();
                        }
                });
                step = RecordAndPrint;
            } else if (step == RecordAndPrint && !seen.contains("835 Autopost")) {
                return;
            } else if (step == RecordAndPrint) {
                QTimer::singleShot(0, viewer, [viewer, &recorded, id = viewer->model().row(0).id] {
                    viewer->Record();
                    recorded = viewer->list().row(id)->recorded;
                    viewer->Print835(RemittanceList::ClaimFilter::All);
                });
                step = Close;
            } else if (step == Close && previewSeen) {
                seen << modal->windowTitle();
                viewer->reject();
                step = Done;
            }
            return;
        }
        seen << modal->windowTitle();
        pictures.save(modal, "apply-" + QString::number(seen.size()), false);
        if (auto *list = qobject_cast<Tfrm835Adjs *>(modal)) {
            list->btnReview->click();
        } else if (auto *posting = qobject_cast<Tfrm835Autopost *>(modal)) {
            postEnabled = posting->tbPost->isEnabled();
            posting->reject();
        } else {
            previewSeen = step == Close;
            modal->reject();
        }
    });
    driver.start();
    main.ViewERA8351->trigger();
    driver.stop();

    EXPECT_GE(rows, 1);
    EXPECT_EQ(seen, (QStringList{"835 Viewer", "ERA Autopost Adjustment List", "835 Autopost", "Tessaline EOB",
                                 "835 Viewer"}))
        << program.prompter.shown.join('|').toStdString();
    EXPECT_TRUE(postEnabled);
    EXPECT_TRUE(recorded);
    // Read with the support tables the program took in at start: nothing to complain about.
    EXPECT_EQ(program.prompter.shown, QStringList{}) << program.prompter.shown.join('|').toStdString();
}

}  // namespace
