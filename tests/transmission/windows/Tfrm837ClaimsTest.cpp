// The Electronic Claims window: its defaults, its small handlers and its messages before the road.

#include "transmission/windows/Tfrm837Claims.h"

#include "core/data/ClaimRoadLock.h"
#include "core/data/TdmQuery.h"
#include "core/data/VerificationTables.h"
#include "core/windows/RadioGroup.h"
#include "core/windows/TfrmMain.h"
#include "platform/db/Query.h"
#include "platform/widgets/CommandGuard.h"
#include "tests/support/MenuKeyWalk.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"
#include "tests/transmission/SendTestParts.h"
#include "tools/make-demo-practice/DemoPractice.h"
#include "transmission/road/SendJournal.h"
#include "transmission/windows/TfrmFtp.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTextEdit>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class Tfrm837ClaimsTest : public ::testing::Test {
protected:
    Tfrm837ClaimsTest()
    {
        const QString data = dir.path() + QStringLiteral("DEMO/");
        demo::makeDemoPractice({.dataFolder = data, .claims = 0});
        dm.connDatapath.openFile(data + QStringLiteral("MWDDF.ADD"));
        run.dataFolder = data;
        run.ReceiverCode = QStringLiteral("DEMO01");
        run.ClearinghouseCode = QStringLiteral("AVAILITY");
        run.submitterId = QStringLiteral("SUB1");
        run.productFolder = dir.path();
        run.medisoftDataVersion = 28;
    }

    Tfrm837Claims::Services services()
    {
        return Tfrm837Claims::Services{run,    prompter, clock,    dm,       claimOptions, connection, frmFtp,
                                       nullptr, nullptr, settings, dialup, encryption, {},           {},
                                       {},     {},       {},       {}};
    }
    std::unique_ptr<Tfrm837Claims> open() { return std::make_unique<Tfrm837Claims>(services()); }

    testsupport::IsolatedUser user;
    testsupport::TempDir dir;
    RunValues run;
    testsupport::ScriptedPrompter prompter;
    platform::FixedClock clock{QDateTime(QDate(2011, 11, 2), QTime(9, 30))};
    TdmQuery dm{clock};
    ClaimOptions claimOptions = ClaimOptions::defaults();
    ConnectionOptions connection;
    TransmissionSettings settings;
    TfrmFtp frmFtp{TfrmFtp::Services{settings, prompter, nullptr, {}, {}}};
    NoDialup dialup;
    NoEncryption encryption;
};

TEST_F(Tfrm837ClaimsTest, AFreshShowHasEmptyFiltersTheDateRangeAndTheDefaultClaimType)
{
    const auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Electronic Claims"));
    EXPECT_FALSE(form->Button3->isVisibleTo(form.get()));
    EXPECT_FALSE(form->cbProduction->isVisibleTo(form.get()));
    form->edtChartFrm->setText(QStringLiteral("OLD"));
    form->chkSendToCV->setChecked(true);
    form->cbProduction->setChecked(true);
    claimOptions.claimTypeDefault = 1;
    form->show();
    EXPECT_TRUE(form->edtChartFrm->text().isEmpty());
    EXPECT_FALSE(form->chkSendToCV->isChecked());
    EXPECT_FALSE(form->cbProduction->isChecked());
    EXPECT_EQ(form->rgClaimType->itemIndex(), 1);
    EXPECT_EQ(form->edtChartFrm->maxLength(), 8);
    EXPECT_EQ(form->edtProviderFrm->maxLength(), 5);
    EXPECT_EQ(form->edtCodeFrm->maxLength(), 2);
    EXPECT_EQ(form->edtBatch->maxLength(), 9);
    form->edtClaimFrm->setText(QStringLiteral("12"));
    form->edtBatch->setText(QStringLiteral("7"));
    EXPECT_EQ(form->filters(), (QStringList{"", "", "12", "", "", "", "", "", "01/01/1980", "12/31/2050", "7"}));

    form->edtClaimToEnter();
    EXPECT_EQ(form->edtClaimTo->text(), QStringLiteral("12"));
    form->edtClaimFrm->setText(QStringLiteral("13"));
    form->edtClaimToEnter();
    EXPECT_EQ(form->edtClaimTo->text(), QStringLiteral("12"));
    form->hide();
}

TEST_F(Tfrm837ClaimsTest, SecondaryClaimsNeedDataVersion20)
{
    run.medisoftDataVersion = 19;
    const auto form = open();
    form->rgClaimSeq->setItemIndex(1);
    EXPECT_EQ(form->rgClaimSeq->itemIndex(), 0);
    EXPECT_EQ(prompter.shown,
              QStringList{QStringLiteral("Secondary claim submission is not available in this version of the Medisoft.")});
    run.medisoftDataVersion = 20;
    prompter.shown.clear();
    form->rgClaimSeq->setItemIndex(1);
    EXPECT_EQ(form->rgClaimSeq->itemIndex(), 1);
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(Tfrm837ClaimsTest, NothingIsBuiltWithoutASubmitterOrForInstitutionalP2PLinkClaims)
{
    const auto form = open();
    run.ClearinghouseCode = QStringLiteral("P2PLINK");
    form->rgClaimType->setItemIndex(1);
    form->Button1Click();
    EXPECT_EQ(prompter.shown,
              QStringList{QStringLiteral("Sending institutional claims to P2PLink are not support in this module.")});

    run.ClearinghouseCode = QStringLiteral("AVAILITY");
    run.ReceiverCode = QStringLiteral("NOSUCH");
    prompter.shown.clear();
    form->rgClaimType->setItemIndex(0);
    form->Button1Click();
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("You do not have a submitter ID 1 for this EMC/EDI Receiver.")});
}

// "Send Claims" while another workstation builds or sends the practice's claims: the window says so,
// and neither the verification tables of that build nor anything else is touched.
TEST_F(Tfrm837ClaimsTest, SendClaimsWhileAnotherWorkstationHoldsTheClaimsIsRefused)
{
    const QString own = dir.path() + QStringLiteral("OWN/");
    dm.connCorvessa.openFolder(own);
    dm.connCorvessa.execute(QStringLiteral(R"(CREATE TABLE "CVVerify" ("CLAIM" INTEGER))"));
    dm.connCorvessa.execute(QStringLiteral(R"(INSERT INTO "CVVerify" ("CLAIM") VALUES (7))"));
    platform::db::Connection otherWorkstation;
    otherWorkstation.openFolder(own);
    ClaimRoadLock theirs(otherWorkstation);
    ASSERT_TRUE(theirs.take());

    int builds = 0;
    Tfrm837Claims::Services counting = services();
    counting.build = [&builds](const QStringList &, const QString &, const QString &, const QString &, bool) {
        ++builds;
        return SendRoad::Built{};
    };
    Tfrm837Claims form(std::move(counting));
    form.Button1Click();
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral(
                                  "Claims are being built or sent at another workstation. Try again when it has finished.")});
    EXPECT_EQ(builds, 0);
    platform::db::Query rows(dm.connCorvessa, QStringLiteral(R"(SELECT "CLAIM" FROM "CVVerify")"));
    rows.exec();
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.integer(QStringLiteral("CLAIM")), 7);
    for (QPushButton *b : {form.Button1, form.Button2, form.btnDownload, form.btnViewReports})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(Tfrm837ClaimsTest, TheMainWindowsCommandsReachTheWindow)
{
    const auto form = open();
    TfrmMain frmMain(run, prompter);
    form->connectCommands(frmMain);
    EXPECT_TRUE(frmMain.targets.sendClaims);
    EXPECT_TRUE(frmMain.targets.receiveOnly);
    EXPECT_FALSE(frmMain.targets.viewClaimResponses);   // no reports window is given

    // "Download Reports" with SSH chosen and no server address: the session says so, and nothing more.
    frmMain.targets.receiveOnly();
    ASSERT_EQ(prompter.shown.size(), 1) << prompter.shown.join('|').toStdString();
    EXPECT_EQ(prompter.shown.value(0).left(30), QStringLiteral("No FTP server address is set f"));
}

// A dial-up send of claim 1 that the last run left open is put to the clerk as soon as the program is
// ready; held, the claim is on hold in the practice, and no build takes it.
TEST_F(Tfrm837ClaimsTest, ASendLeftOpenIsSettledWhenTheProgramIsReady)
{
    dm.connCorvessa.openFolder(run.dataFolder + QStringLiteral("Tessaline/"));
    verificationtables::recreate(dm.connCorvessa);
    dm.verify.AddCVVerify({"DEMO01", "0001", "1", "11", "Y", "Y", "MEDIGAP1", "", "", "", "A", "MCR01", "DR1"});
    const QString file = dir.file(QStringLiteral("C.837"));
    testsupport::writeFile(file, "ISA~");
    SendJournal(dm, clock, prompter, {}).begin(run.ReceiverCode, QStringLiteral("P"), BillingPlan::Carrier::Primary,
                                               false, true, file);

    const auto form = open();
    TfrmMain frmMain(run, prompter);
    form->connectCommands(frmMain);
    prompter.queue(QVariant::fromValue(platform::Prompter::Answer::Cancel));
    frmMain.setStartupComplete(true);
    frmMain.Timer1Timer();
    ASSERT_EQ(prompter.shown.size(), 2) << prompter.shown.join('|').toStdString();
    EXPECT_TRUE(prompter.shown[0].startsWith(QStringLiteral("A send did not finish: the file C.837"))) << prompter.shown[0].toStdString();
    platform::db::Query q(dm.connDatapath, QStringLiteral(R"(SELECT "Claim Status 1" FROM "MWCLA" WHERE "Claim Number" = 1)"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("Claim Status 1")), QStringLiteral("0"));
    // Return and Escape hold the claims; the window then says they are held, since when, and how to
    // release them.
    EXPECT_EQ(prompter.defaults, std::vector<platform::Prompter::Answer>{platform::Prompter::Answer::Cancel});
    EXPECT_TRUE(form->lblHeld->isVisibleTo(form.get()));
    EXPECT_TRUE(form->lblHeld->text().startsWith(QStringLiteral("1 claim has been on hold since "))) << form->lblHeld->text().toStdString();
    // The long notice is said once, by the window; the hold itself is confirmed in one line.
    EXPECT_EQ(prompter.shown[1], QStringLiteral("The claim of the file C.837 is now on hold; the next Send Claims asks "
                                                "about that send again."));
    EXPECT_TRUE(form->lblHeld->text().contains(QStringLiteral("choose Send Claims"))) << form->lblHeld->text().toStdString();
}

}  // namespace

namespace {

TEST(TfrmFtpTest, DisconnectWithNothingConnectedClosesWithoutAsking)
{
    testsupport::ScriptedPrompter prompter;
    TransmissionSettings settings;
    TfrmFtp frmFtp(TfrmFtp::Services{settings, prompter, nullptr, {}, {}});
    EXPECT_EQ(frmFtp.GroupBox1->title(), QStringLiteral("FTP Status"));
    EXPECT_FALSE(frmFtp.Button4->isVisibleTo(&frmFtp));
    EXPECT_TRUE(frmFtp.SetupFTP());
    frmFtp.show();
    frmFtp.Button2Click();
    EXPECT_FALSE(frmFtp.isVisible());
    EXPECT_TRUE(prompter.shown.isEmpty());

    // A routine run shows the window, clears the log and the count, and hides it again.
    frmFtp.mmoStatus->setPlainText(QStringLiteral("old"));
    RoutineCall call;
    call.routine = QStringLiteral("ftpAVAILITY");
    call.connectionType = 3;
    EXPECT_FALSE(frmFtp.runRoutine(call));
    EXPECT_FALSE(frmFtp.isVisible());
    EXPECT_FALSE(frmFtp.mmoStatus->toPlainText().contains(QStringLiteral("old")));
    EXPECT_EQ(frmFtp.ReceivedFiles(), 0);
    EXPECT_EQ(frmFtp.windowTitle(), QStringLiteral("ftp.SSL  :21"));
}

// Each command of the window that fails shows its error through the prompter and leaves the window
// usable: every button on again, its modal loop running, and "Close" closing it.
TEST_F(Tfrm837ClaimsTest, AFailingCommandIsShownAndTheWindowStaysUsable)
{
    Tfrm837Claims::Services failing = services();
    failing.build = [](const QStringList &, const QString &, const QString &, const QString &, bool) -> SendRoad::Built {
        throw std::runtime_error("the practice database is locked");
    };
    failing.viewReports = [](const QString &, const QString &) { throw std::runtime_error("no reports window"); };
    failing.setEraExportFolder = [](const QString &) { throw std::runtime_error("no export folder"); };
    failing.primaryEOB = [] { throw std::runtime_error("no claims list"); };
    const auto form = std::make_unique<Tfrm837Claims>(std::move(failing));
    form->Button3->setVisible(true);
    platform::GuardedApplication::setPrompter(&prompter);

    const auto clickAndCheck = [&](QPushButton *button, const QString &error) {
        SCOPED_TRACE(button->objectName().toStdString());
        prompter.shown.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(prompter.shown.value(prompter.shown.size() - 1), error);
        EXPECT_TRUE(form->isVisible());
        for (QPushButton *b : {form->Button1, form->Button2, form->Button3, form->btnDownload, form->btnViewReports})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    };
    bool closed = false;
    QTimer::singleShot(0, form.get(), [&] {
        // The road cannot start (the own tables are not open: no claims lock, no verification tables),
        // then the build fails.
        prompter.shown.clear();
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        EXPECT_EQ(prompter.shown.size(), 1);
        for (QPushButton *b : {form->Button1, form->Button2, form->btnDownload, form->btnViewReports})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        dm.connCorvessa.openFolder(dir.path() + QStringLiteral("OWN/"));
        clickAndCheck(form->Button1, QStringLiteral("the practice database is locked"));
        clickAndCheck(form->btnDownload, QStringLiteral("no export folder"));
        clickAndCheck(form->btnViewReports, QStringLiteral("no reports window"));
        clickAndCheck(form->Button3, QStringLiteral("no claims list"));
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        closed = true;
    });
    form->exec();
    platform::GuardedApplication::setPrompter(nullptr);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(form->isVisible());
}

}  // namespace

// Every button, choice, page and field of the window by its letter, none shared among what the window
// shows at once; the filters' fields through the letters of their groups.
TEST_F(Tfrm837ClaimsTest, EveryButtonChoiceAndFieldIsReachedByItsLetter)
{
    const auto form = open();
    ASSERT_TRUE(testsupport::showActive(form.get()));
    QStringList faults;
    const QList<testsupport::FieldKey> keys = testsupport::fieldKeys(form.get(), &faults);
    EXPECT_EQ(faults, QStringList{});
    QStringList captions;
    for (const testsupport::FieldKey &k : keys)
        captions << k.caption;
    for (const char *caption : {"Download", "View Reports", "Send Claims", "Filters", "Primary", "Secondary",
                                "Professional (1500)", "Institutional (UB)", "Do not send file. (For diagnostic purposes only)",
                                "Chart Number", "Claim Date Created"})
        EXPECT_TRUE(captions.contains(QString::fromLatin1(caption))) << caption;
    testsupport::expectKeysReachEachField(form.get(), keys);
    EXPECT_EQ(form->rgClaimSeq->selectedText(), QStringLiteral("Secondary"));   // the captions read without their marks
    form->hide();
}

// The FTP session window's Disconnect by its letter: a clerk who sees a session hang stops it by keys.
TEST_F(Tfrm837ClaimsTest, TheFtpSessionWindowsDisconnectIsReachedByItsLetter)
{
    ASSERT_TRUE(testsupport::showActive(&frmFtp));
    QStringList faults;
    const QList<testsupport::FieldKey> keys = testsupport::fieldKeys(&frmFtp, &faults);
    EXPECT_EQ(faults, QStringList{});
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0].target, frmFtp.Button2);
    EXPECT_EQ(keys[0].caption, QStringLiteral("Disconnect"));
    testsupport::expectKeysReachEachField(&frmFtp, keys);
    frmFtp.hide();
}
