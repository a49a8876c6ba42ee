/*
 * Exercises the Program Setup window on temporary folders: what it shows from the run values, how
 * Save and Cancel move values between its fields and three settings files, how the remote-support
 * PIN is sent, and how two tools change the practice database. A test hands TfrmSetup a Services
 * bundle holding a scripted prompter, a fixed clock and an opener that records addresses, then
 * calls click methods or sends keys. Outcomes are read back from the files or tables as well as
 * from the widgets. The second fixture adds a practice and an open data module; without a data
 * module the database tools are off.
 */
#include "core/windows/TfrmSetup.h"

#include "core/data/TdmQuery.h"
#include "core/data/TdmWebServices.h"
#include "core/settings/RemoteSupport.h"
#include "core/settings/SettingsFiles.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/db/Query.h"
#include "tests/support/MenuKeyWalk.h"
#include "tests/support/PracticeFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using testsupport::PracticeFixture;

namespace {

// The temporary folder, the prompter and the list of opened addresses are new for each test, so a
// test that needs saved settings has to save them itself.
class ProgramSetup : public ::testing::Test {
protected:
    testsupport::IsolatedUser user;
    testsupport::TempDir dir;
    testsupport::ScriptedPrompter prompter;
    // The window takes its default rebill range from this clock. A fixed 31 May 2024 makes that
    // range 1 May to 31 May whenever the test runs.
    platform::FixedClock clock{QDateTime(QDate(2024, 5, 31), QTime(9, 0))};
    RunValues run;
    QList<QUrl> opened;
    bool browser = true;   // whether opening a page or folder succeeds

    // Folder values end in a slash because file names are appended to them directly, as with
    // MWDDF.ADD below. Only the two product folders are created on disk; the remote-support page
    // is later written into the local one.
    ProgramSetup()
    {
        run.ReceiverCode = "EDI01";
        run.ClearinghouseCode = "ENS";
        run.submitterId = "SUB1";
        run.productFolder = dir.file("product/");
        run.localProductFolder = dir.file("local/");
        run.dataFolder = dir.file("DATA/");
        run.dictionaryPath = run.dataFolder + "MWDDF.ADD";
        run.reportsFolder = dir.file("reports/");
        run.workingFolder = dir.file("work/");
        run.medisoftDataVersion = 27;
        QDir().mkpath(run.productFolder);
        QDir().mkpath(run.localProductFolder);
    }

    // A null dm stands for a start without a practice database. An empty programFolder falls back
    // to one inside the temporary folder, so the real program folder is not touched.
    TfrmSetup::Services services(TdmQuery *dm = nullptr, const QString &programFolder = {})
    {
        // The values are matched by position, so their order must follow the members of Services.
        // The opener captures the fixture, which therefore has to outlive the window.
        return {run, prompter, clock, dm, "4.0.0.0", programFolder.isEmpty() ? dir.file("program/") : programFolder,
                "https://support.example.test/pin", [this](const QUrl &url) {
                    // Recorded before the outcome is returned, so an attempt that fails is in the
                    // list too.
                    opened << url;
                    return browser;
                }};
    }

    // The key's value in the frmSetup section of one settings file; "<none>" when absent.
    QString stored(settings::SettingsFiles::File file, const char *key)
    {
        // The file is opened anew on each call, so the answer is what is on disk at that moment
        // and not what a window holds in its fields.
        const platform::IniFile ini(settings::SettingsFiles(run).path(file));
        return ini.hasKey("frmSetup", key) ? ini.readString("frmSetup", key) : QStringLiteral("<none>");
    }
};

TEST_F(ProgramSetup, FirstStartShowsDefaultsAndRunValues)
{
    // Two codes are enough to see the sub-office field both hidden and shown; the remaining
    // expectations must hold equally for each.
    for (const char *code : {"ENS", "REALMED"}) {
        run.ClearinghouseCode = code;
        TfrmSetup w(services());
        SCOPED_TRACE(code);
        EXPECT_EQ(w.windowTitle(), "Program Setup");
        EXPECT_TRUE(w.cbAutoupdate->isChecked());
        EXPECT_FALSE(w.cbUseProxy->isChecked());
        EXPECT_FALSE(w.cbUse80->isChecked());
        EXPECT_FALSE(w.cbForceUpdate->isChecked());
        EXPECT_EQ(w.edtERAExport->text(), "");
        EXPECT_EQ(w.edt837Export->text(), "");
        // Four underscores are what the label shows while no value is stored for it. Save writes
        // this text out as it stands.
        EXPECT_EQ(w.lblLastMaint->text(), "____");
        // The sub-office name is only for RealMed.
        EXPECT_EQ(!w.edtSubOfficeName->isHidden(), run.ClearinghouseCode == "REALMED");
        // Asks isHidden because the window is not shown in this test: isVisible would be false for
        // each widget, whatever the window had decided about it.
        EXPECT_EQ(!w.Label5->isHidden(), run.ClearinghouseCode == "REALMED");

        auto *rebillText = w.findChild<QLabel *>(QStringLiteral("Label6"));
        ASSERT_TRUE(rebillText);
        EXPECT_TRUE(rebillText->text().startsWith("This function will look at claims whose primary billing date"));
        EXPECT_EQ(w.lblDataVersion->text(), "Data Version: 27");
        EXPECT_EQ(w.lblReceiver->text(), "EDI01");
        EXPECT_EQ(w.lblWorkDir->text(), "Working Directory: " + run.workingFolder);
        EXPECT_EQ(w.lblgReportDir->text(), "EDI Reports Directory: " + run.reportsFolder);
        EXPECT_EQ(w.lblDataDir->text(), "Data Directory: " + run.dataFolder);
        EXPECT_EQ(w.lblDataPath->text(), "Data Path: " + run.dictionaryPath);
        // Derived from the clock: the first day of its month up to its own date.
        EXPECT_EQ(w.dtRebillFrom->date(), QDate(2024, 5, 1));
        EXPECT_EQ(w.dtRebillTo->date(), QDate(2024, 5, 31));
        // The ampersand marks the letter that works with Alt, so "&Export Files" answers to Alt+E
        // and "Ut&ility" to Alt+I.
        const QStringList tabs{w.PageControl1->tabText(0), w.PageControl1->tabText(1), w.PageControl1->tabText(2),
                               w.PageControl1->tabText(3)};
        EXPECT_EQ(tabs, (QStringList{"&General", "Ut&ility", "&Export Files", "&Updates/Support"}));
        // Without the practice database the tools on it are off.
        EXPECT_FALSE(w.Button4->isEnabled());
        // Follows from services() being called without a data module.
        EXPECT_FALSE(w.btn5010->isEnabled());

        // A folder link opens its folder.
        QTest::mouseClick(w.lblgReportDir, Qt::LeftButton);
        // The list keeps growing over both passes of the loop, so the newest entry is the one to
        // compare.
        EXPECT_EQ(opened.last(), QUrl::fromLocalFile(run.reportsFolder));
    }
}

// Every button and field by its letter, each of its own in the window (with RealMed's sub-office name
// shown): the export folders are typed after Alt+R and Alt+D.
TEST_F(ProgramSetup, EveryButtonAndFieldIsReachedByItsLetter)
{
    // RealMed shows one more field, which needs a letter of its own. This is the fuller layout,
    // where a clash of letters would come to light.
    run.ClearinghouseCode = "REALMED";
    TfrmSetup w(services());
    ASSERT_TRUE(testsupport::showActive(&w));
    QStringList faults;
    const QList<testsupport::FieldKey> keys = testsupport::fieldKeys(&w, &faults);
    EXPECT_EQ(faults, QStringList{});
    testsupport::expectKeysReachEachField(&w, keys);

    QTest::keyClick(&w, 'e', Qt::AltModifier);
    EXPECT_EQ(w.PageControl1->currentWidget(), w.tabExport);
    QTest::keyClick(&w, 'r', Qt::AltModifier);
    // The text goes to whichever widget has the focus. That it ends up in the right box is the
    // proof that Alt and the letter moved the focus there.
    QTest::keyClicks(QApplication::focusWidget(), "/srv/era");
    QTest::keyClick(&w, 'd', Qt::AltModifier);
    QTest::keyClicks(QApplication::focusWidget(), "/srv/claims");
    EXPECT_EQ(w.edtERAExport->text(), "/srv/era");
    EXPECT_EQ(w.edt837Export->text(), "/srv/claims");
}

// Follows values out to the files and back: the first window saves, a second one loads, then
// Cancel and closing by the title bar are compared on that second window.
TEST_F(ProgramSetup, SaveAndCancelGoThroughTheThreeFiles)
{
    using File = settings::SettingsFiles::File;
    run.ClearinghouseCode = "REALMED";
    {
        // The inner block destroys this window before the next one is built, so what the second
        // shows cannot come from the first one's widgets.
        TfrmSetup w(services());
        w.cbAutoupdate->setChecked(false);
        w.cbUse80->setChecked(true);
        w.edtSubOfficeName->setText("North");
        w.edtERAExport->setText("/srv/era");
        // Ticked on purpose: its absence from the files, and its cleared state in the next window,
        // would mean nothing if it had been unticked at Save.
        w.cbForceUpdate->setChecked(true);
        w.btnSaveClick();
    }
    // Check boxes are stored as "0" and "1".
    EXPECT_EQ(stored(File::Program, "cbAutoupdate"), "0");
    EXPECT_EQ(stored(File::SubmitterShared, "cbUse80"), "1");
    EXPECT_EQ(stored(File::SubmitterShared, "edtSubOfficeName"), "North");
    EXPECT_EQ(stored(File::SubmitterShared, "lblLastMaint"), "____");
    EXPECT_EQ(stored(File::SubmitterLocal, "edtERAExport"), "/srv/era");
    // Each value in its own file only; "Force Update" is never stored.
    EXPECT_EQ(stored(File::SubmitterShared, "edtERAExport"), "<none>");
    EXPECT_EQ(stored(File::SubmitterLocal, "cbUse80"), "<none>");
    EXPECT_EQ(stored(File::Program, "cbForceUpdate"), "<none>");
    EXPECT_EQ(stored(File::SubmitterShared, "cbForceUpdate"), "<none>");

    TfrmSetup w(services());
    EXPECT_FALSE(w.cbAutoupdate->isChecked());
    EXPECT_TRUE(w.cbUse80->isChecked());
    EXPECT_EQ(w.edtSubOfficeName->text(), "North");
    EXPECT_EQ(w.edtERAExport->text(), "/srv/era");
    EXPECT_FALSE(w.cbForceUpdate->isChecked());

    // Cancel drops what was changed; closing by the title bar keeps it for the run, unsaved.
    w.edt837Export->setText("/srv/claims");
    w.cbUse80->setChecked(false);
    w.btnCancelClick();
    // Cancel loads the stored values again: the export folder was saved empty and the box was
    // saved ticked, so both return to that.
    EXPECT_EQ(w.edt837Export->text(), "");
    EXPECT_TRUE(w.cbUse80->isChecked());
    w.show();
    w.edt837Export->setText("/srv/claims");
    w.close();
    EXPECT_EQ(w.edt837Export->text(), "/srv/claims");
    EXPECT_EQ(stored(File::SubmitterLocal, "edt837Export"), "");
}

TEST_F(ProgramSetup, ExportFolderPickersAndPortRule)
{
    TdmWebServices web({dir.file("program/quillon"), {}, {}, {}, {}});
    TfrmSetup w(services());
    w.setWebServices(&web);
    // With the box unticked the port is 8080; ticking it changes the attached web services to 80
    // at once, without a Save.
    EXPECT_EQ(web.server.UpdatePort, 8080);
    // Uses click() and not setChecked, because click() also emits the clicked signal, as a user's
    // click does.
    w.cbUse80->click();
    EXPECT_EQ(web.server.UpdatePort, 80);
    // Cancel reloads the box but the port stays as clicked.
    w.btnCancelClick();
    EXPECT_FALSE(w.cbUse80->isChecked());
    EXPECT_EQ(web.server.UpdatePort, 80);

    prompter.queue(QStringLiteral("/srv/era/"));
    w.Button2Click();
    // The closing slash of the chosen folder is dropped: "/srv/era/" arrives in the box as
    // "/srv/era".
    EXPECT_EQ(w.edtERAExport->text(), "/srv/era");
    w.Button5Click();   // cancelled: unchanged
    EXPECT_EQ(w.edt837Export->text(), "");

    web.AvailableVersion = "4.1.0.2";
    w.edtLogmein123->setText("123");
    // Showing the window is the step that refreshes it: the version set just above appears in the
    // label, and the PIN typed before is emptied.
    w.show();
    EXPECT_EQ(w.Label4->text(), "Your Current Version: 4.0.0.0");
    EXPECT_EQ(w.Label3->text(), "Available version: 4.1.0.2");
    EXPECT_EQ(w.edtLogmein123->text(), "");
}

// A Claims Export Directory that does not exist is never saved without a word: Save offers to create it;
// No saves nothing, Yes creates it and saves. A file of that name is refused.
TEST_F(ProgramSetup, SaveOffersToCreateAMissingClaimsExportDirectory)
{
    using File = settings::SettingsFiles::File;
    // Neither exports nor claims exists yet, so creating the folder has to make its parent as
    // well.
    const QString folder = dir.file("exports/claims");
    const QString question = QStringLiteral("The Claims Export Directory %1 does not exist. Create it now?\n"
                                            "(No: nothing is saved; choose another folder, or leave the box empty.)")
                                 .arg(folder);
    TfrmSetup w(services());
    w.edt837Export->setText(folder);
    prompter.queue(false);
    // Clicks the button itself instead of calling btnSaveClick, so the connection between the two
    // is tested along with the rule.
    w.btnSave->click();
    EXPECT_EQ(prompter.shown, QStringList{question});
    EXPECT_FALSE(QFileInfo(folder).isDir());
    // The key is absent altogether: a No stops the save before this value is written, rather than
    // storing the box as empty.
    EXPECT_EQ(stored(File::SubmitterLocal, "edt837Export"), "<none>");

    prompter.shown.clear();
    prompter.queue(true);
    w.btnSave->click();
    EXPECT_EQ(prompter.shown, QStringList{question});
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(stored(File::SubmitterLocal, "edt837Export"), folder);

    // An existing folder saves at once; a file is no folder.
    prompter.shown.clear();
    w.btnSave->click();
    EXPECT_EQ(prompter.shown, QStringList{});
    testsupport::writeFile(dir.file("a-file"), "x");
    w.edt837Export->setText(dir.file("a-file"));
    w.btnSave->click();
    EXPECT_EQ(prompter.warnings, QStringList{QStringLiteral("The Claims Export Directory %1 is a file, not a folder. "
                                                            "Choose a folder, or leave the box empty. Nothing was saved.")
                                                 .arg(dir.file("a-file"))});
    // The refused save leaves the last good value in place, so the file still names the folder
    // created above.
    EXPECT_EQ(stored(File::SubmitterLocal, "edt837Export"), folder);
}

TEST_F(ProgramSetup, RemoteSupportPin)
{
    struct Case { const char *pin; bool sent; };
    // The digits decide, not the length: "12 345" has six characters but five digits and is
    // refused, while the hyphen in "12-3456" does no harm. A letter is refused even where six
    // characters are given.
    const Case cases[] = {
        {"123456", true}, {"12345", false}, {"12 345", false}, {"1234567", false},
        {"12a456", false}, {"", false}, {"12-3456", true},
    };
    const RemoteSupport support("https://support.example.test/pin");
    for (const Case &c : cases)
        EXPECT_EQ(support.refusal(c.pin).isEmpty(), c.sent) << c.pin;
    EXPECT_EQ(support.refusal("12345"), "Pin Code was not 6 digits.");
    // The PIN is good here, so the refusal comes from the address alone: a javascript address is
    // not accepted as a web page.
    EXPECT_EQ(RemoteSupport("javascript:alert(1)").refusal("123456"),
              "The remote-support page \"javascript:alert(1)\" is not a web address.");
    // The page carries the address and the PIN as form values, never as markup.
    const QByteArray page = RemoteSupport("https://x.test/p?a=1&b=\"2\"").postingPage("1<2>34\"56");
    // The ampersand and the quotes in the address must be escaped, or the attribute would end
    // early. The PIN in this call would not pass refusal: postingPage does not check it, so the
    // caller has to ask refusal first.
    EXPECT_TRUE(page.contains("action=\"https://x.test/p?a=1&amp;b=&quot;2&quot;\"")) << page.toStdString();
    EXPECT_TRUE(page.contains("name=\"Code\" value=\"1&lt;2&gt;34&quot;56\"")) << page.toStdString();
    // With post the form's values travel in the body of the request, so the PIN does not become
    // part of the address.
    EXPECT_TRUE(page.contains("method=\"post\""));

    // In the window: Enter in the PIN box sends it; a short PIN is refused with the message.
    TfrmSetup w(services());
    w.edtLogmein123->setText("12 345");
    QTest::keyClick(w.edtLogmein123, Qt::Key_Return);
    EXPECT_EQ(prompter.shown, QStringList{"Pin Code was not 6 digits."});
    EXPECT_TRUE(opened.isEmpty());
    w.edtLogmein123->setText("654321");
    // Qt has two codes for this key, Key_Return for the main one and Key_Enter for the keypad.
    // Both must send the PIN, so each is used once before the browser is made to fail.
    QTest::keyClick(w.edtLogmein123, Qt::Key_Enter);
    // Asserted because the lines below index the list. A count of one also shows that the refused
    // PIN opened nothing.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(run.localProductFolder + "remote-support.html"));
    EXPECT_TRUE(testsupport::readFile(opened[0].toLocalFile()).contains("value=\"654321\""));
    // The page holds the PIN in plain text, so neither the group nor other users may have the
    // right to read it.
    EXPECT_EQ(QFile::permissions(opened[0].toLocalFile()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // With no browser to open the page, the user is told where it is.
    browser = false;
    prompter.shown.clear();
    // The PIN is not typed again: the box still holds it after a send, so a second Enter repeats
    // the attempt.
    QTest::keyClick(w.edtLogmein123, Qt::Key_Enter);
    EXPECT_EQ(prompter.warnings, QStringList{"No web browser could be opened to send the PIN to remote support. Open the "
                                             "page " + run.localProductFolder + "remote-support.html in a web browser "
                                             "to send it."});
}

// The base class is constructed first, so the temporary folder and the clock already exist when
// the practice and the data module take them.
class ProgramSetupOnPractice : public ProgramSetup {
protected:
    PracticeFixture practice{dir.path()};
    TdmQuery dm{clock};

    ProgramSetupOnPractice()
    {
        practice.addReceiver("EDI01", "ENS");
        // This receiver row names another program file, which marks its claims as not belonging to
        // this program. The first test below relies on that.
        practice.insert("MWECR", {{"Code", "OTHER"}, {"Program File", "OTHERCLM.EXE"}});
        dm.connDatapath.openPractice(practice.dictionaryPath);
    }

    // A claim billed electronically on `billed` to `receiver`, status `status`, with one charge.
    void addClaim(int number, const QDate &billed, const char *status = "2", const char *method = "E",
                  const char *receiver = "EDI01", const char *type = "A", bool responsible = true, bool paid = false)
    {
        // The default arguments describe a claim that qualifies for being made ready again, so a
        // test can spoil one condition at a time and see which of them counts.
        practice.insert("MWCLA", {{"Claim Number", number}, {"Claim Status 1", status}, {"Primary Billing Date", billed},
                                  {"Primary Billing Method", method}, {"EMC Receiver 1", receiver}});
        // Ten times the claim number keeps entry numbers apart: claim 3 gets entry 30.
        practice.insert("MWTRN", {{"Entry Number", number * 10}, {"Claim Number", number}, {"Transaction Type", type},
                                  {"Insurance 1 Responsible", responsible}, {"Insurance 1 Paid", paid}});
    }

    // Gives every claim as number=status in order of number, so a single comparison also catches a
    // change to a claim that should have been left alone.
    QString statuses()
    {
        QStringList out;
        platform::db::Query q(practice.db, R"(SELECT "Claim Number", "Claim Status 1" FROM "MWCLA" ORDER BY "Claim Number")");
        q.exec();
        while (q.next())
            out << q.text("Claim Number") + "=" + q.text("Claim Status 1");
        return out.join(' ');
    }
};

// Two claims meet all the conditions and nine each miss one. The same set is run with a No, a Yes,
// a reversed range and a missing table.
TEST_F(ProgramSetupOnPractice, PrimaryMakesClaimsOfTheRangeReadyAgain)
{
    const QDate from(2024, 5, 1), to(2024, 5, 31);
    addClaim(1, from);                                        // first day: changed
    addClaim(2, to);                                          // last day: changed
    addClaim(3, from.addDays(-1));                            // before the range
    addClaim(4, to.addDays(1));                               // after the range
    addClaim(5, from, "1");                                   // already ready to send
    addClaim(6, from, "2", "P");                              // billed on paper
    addClaim(7, from, "2", "E", "OTHER");                     // another program's receiver
    addClaim(8, from, "2", "E", "EDI01", "E");                // only a payment-type transaction
    addClaim(9, from, "2", "E", "EDI01", "A", false);         // insurance 1 not responsible
    addClaim(10, from, "2", "E", "EDI01", "A", true, true);   // already paid by insurance 1
    addClaim(11, from, "2", "E", "NOPE");                     // no such receiver
    const QString before = statuses();

    TfrmSetup w(services(&dm));
    w.dtRebillFrom->setDate(from);
    w.dtRebillTo->setDate(to);
    // With no answer queued the scripted prompter's reply counts as No.
    w.Button4Click();   // "No": nothing happens
    EXPECT_EQ(prompter.shown, QStringList{"Are you sure you want to mark claims?"});
    EXPECT_EQ(statuses(), before);

    prompter.queue(true);
    w.Button4Click();
    // Claims 1 and 2 lie on the first and last day, so both ends belong to the range. Claim 5
    // already had status 1 and is not counted.
    EXPECT_EQ(prompter.shown.last(), "2 claims changed");
    EXPECT_EQ(statuses(), "1=1 2=1 3=2 4=2 5=1 6=2 7=2 8=2 9=2 10=2 11=2");
    EXPECT_TRUE(w.Button4->isEnabled());

    // From after To changes nothing.
    practice.db.execute(R"(UPDATE "MWCLA" SET "Claim Status 1" = '2')");
    // The statuses were put back to 2 first, so a wrong change would show. No date is both on or
    // after 31 May and on or before 1 May, and the two ends are not swapped.
    w.dtRebillFrom->setDate(to);
    w.dtRebillTo->setDate(from);
    prompter.queue(true);
    w.Button4Click();
    EXPECT_EQ(prompter.shown.last(), "0 claims changed");

    // A database that fails says so, and the button comes back.
    practice.db.execute(R"(DROP TABLE "MWTRN")");
    prompter.queue(true);
    w.Button4Click();
    // The database's own message names the missing table, and the user is shown that text instead
    // of a count.
    EXPECT_TRUE(prompter.shown.last().contains("MWTRN")) << prompter.shown.last().toStdString();
    EXPECT_TRUE(w.Button4->isEnabled());
}

TEST_F(ProgramSetupOnPractice, Upgrade5010AddsTheReceiverRowOnce)
{
    // Counts the rows by program file. COUNT yields one row even when nothing matches, so next()
    // needs no check before the value is read.
    const auto rows5010 = [this] {
        platform::db::Query q(practice.db, R"(SELECT COUNT(*) FROM "MWECR" WHERE "Program File" = 'VARDEN.EXE')");
        q.exec();
        q.next();
        return q.value(0).toInt();
    };
    const QString programFolder = dir.file("program/");
    QDir().mkpath(programFolder);
    TfrmSetup w(services(&dm, programFolder));
    // The program folder is still empty here. The first message reports that the program cannot be
    // fetched, yet the receiver row is added and the setup is reported complete.
    w.btn5010Click();
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_TRUE(prompter.shown[0].contains("cannot be downloaded on this system"));
    EXPECT_EQ(prompter.shown[1], "Setup Complete. To start sending 5010 claims, choose the 5010 receiver next time you send claims.");
    EXPECT_EQ(rows5010(), 1);
    EXPECT_TRUE(w.btn5010->isEnabled());

    // With the 5010 program in place (any case of its name) only the row is added, and a second
    // run adds nothing.
    testsupport::writeFile(programFolder + "varden.exe", "MZ");
    prompter.shown.clear();
    w.btn5010Click();
    EXPECT_EQ(prompter.shown, QStringList{"Setup Complete. To start sending 5010 claims, choose the 5010 receiver next time you send claims."});
    EXPECT_EQ(rows5010(), 1);

    // A row that cannot be written is not reported as a complete setup.
    practice.db.execute(R"(DROP TABLE "MWECR")");
    prompter.shown.clear();
    w.btn5010Click();
    // One message and no second: the error takes the place of "Setup Complete".
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_TRUE(prompter.shown[0].contains("MWECR")) << prompter.shown[0].toStdString();

    // The context menu's "Upgrade 5010" shows the button.
    w.btn5010->setVisible(false);
    // Triggers the menu's action directly, so the context menu need not be opened for its effect
    // to be seen.
    w.Upgrade50101->trigger();
    EXPECT_FALSE(w.btn5010->isHidden());
}

}  // namespace
