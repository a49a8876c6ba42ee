// "Backup Reports" over a scripted prompter: the save and open choices, the restore question, the
// refusal of another receiver's archive and the closing messages.

#include "utilities/windows/TfrmBackup.h"

#include "platform/ShellFolders.h"
#include "platform/widgets/QtPrompter.h"
#include "tests/support/MenuKeyWalk.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString RestoreQuestion = QStringLiteral(
    "This process will delete the current reports and replace them with the contents of the zip file. You will not "
    "be able to recover the current contents, unless you have a back up of the current contents. Continue?");

// The scripted prompter, also noting what each file dialog offers: its proposed name and its filter.
class OfferingPrompter final : public platform::Prompter {
public:
    testsupport::ScriptedPrompter script;
    QStringList offered;

    void showMessage(const QString &text, Icon icon) override { script.showMessage(text, icon); }
    bool askYesNo(const QString &text, Answer defaultAnswer) override { return script.askYesNo(text, defaultAnswer); }
    Answer askYesNoCancel(const QString &text, Answer defaultAnswer) override
    {
        return script.askYesNoCancel(text, defaultAnswer);
    }
    bool askText(const QString &caption, const QString &prompt, QString *value, bool secret) override
    {
        return script.askText(caption, prompt, value, secret);
    }
    QString chooseOpenFile(const QString &caption, const QString &folder, const QString &filter) override
    {
        offered << folder + " | " + filter;
        return script.chooseOpenFile(caption, folder, filter);
    }
    QStringList chooseOpenFiles(const QString &caption, const QString &folder, const QString &filter) override
    {
        offered << folder + " | " + filter;
        return script.chooseOpenFiles(caption, folder, filter);
    }
    QString chooseSaveFile(const QString &caption, const QString &folder, const QString &filter) override
    {
        offered << folder + " | " + filter;
        return script.chooseSaveFile(caption, folder, filter);
    }
    QString chooseFolder(const QString &caption, const QString &folder) override { return script.chooseFolder(caption, folder); }
};

class TfrmBackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::writeFile(reports + "ediFiles.db", "index rows");
        testsupport::writeFile(root + "CorvessaEMC/pubring.kbx", "keys");
    }

    // Shows the window and clicks `button` once it runs; returns whether the window closed by itself.
    bool run(QPushButton *TfrmBackup::*button)
    {
        TfrmBackup form(offering);
        bool closedByItself = true;
        QTimer::singleShot(0, &form, [&] {
            (form.*button)->click();
            if (form.isVisible()) {
                closedByItself = false;
                form.reject();
            }
        });
        form.DoBackupRestore(reports, root, dir.path() + "product", "AVAILITY", "12345");
        return closedByItself;
    }

    testsupport::TempDir dir;
    const QString root = dir.path() + "data/";
    const QString reports = root + "Tessaline/AVAILITY_12345/";
    OfferingPrompter offering;
    testsupport::ScriptedPrompter &prompter = offering.script;
};

}  // namespace

TEST_F(TfrmBackupTest, BackupThenRestoreThroughTheWindow)
{
    // A name chosen without an extension gets the archive's.
    const QString archive = dir.path() + "AVAILITY_12345.zip";
    prompter.queue(dir.path() + "AVAILITY_12345");
    EXPECT_TRUE(run(&TfrmBackup::btnBackup));
    EXPECT_TRUE(QFileInfo::exists(archive));
    EXPECT_EQ(prompter.shown, (QStringList{"Save As", "Backup Complete."}));

    testsupport::writeFile(reports + "ediFiles.db", "changed");
    prompter.shown.clear();
    prompter.queue(true);
    prompter.queue(archive);
    EXPECT_TRUE(run(&TfrmBackup::btnRestore));
    EXPECT_EQ(prompter.shown, (QStringList{RestoreQuestion, "Open", "Restore Complete."}));
    EXPECT_EQ(testsupport::readFile(reports + "ediFiles.db"), "index rows");
    // Both dialogs start in the documents folder and offer what is saved: zip archives; the save dialog
    // proposes the one name a restore accepts.
    const QString documents = platform::shellfolders::startFolder(QString());
    EXPECT_EQ(offering.offered, (QStringList{documents + "AVAILITY_12345.zip | Zip Archives (*.zip)",
                                             documents + " | Zip Archives (*.zip);;All Files (*)"}));
}

// A link in the reports folder is never followed out of it: the closing message says it was left out.
TEST_F(TfrmBackupTest, ABackupSaysWhichLinksItLeftOut)
{
    testsupport::writeFile(dir.path() + "outside.txt", "not a report");
    ASSERT_TRUE(QFile::link(dir.path() + "outside.txt", reports + "R1.TXT"));
    prompter.queue(dir.path() + "AVAILITY_12345.zip");
    EXPECT_TRUE(run(&TfrmBackup::btnBackup));
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_TRUE(prompter.shown[1].startsWith("Backup Complete.\n\n")) << prompter.shown[1].toStdString();
    EXPECT_TRUE(prompter.shown[1].contains("R1.TXT was not backed up: it is a link")) << prompter.shown[1].toStdString();
}

// What a killed restore left beside the reports folder is dealt with first, and said with the outcome.
TEST_F(TfrmBackupTest, ARestoreSaysWhatItFoundOfAKilledOne)
{
    const QString archive = dir.path() + "AVAILITY_12345.zip";
    prompter.queue(archive);
    ASSERT_TRUE(run(&TfrmBackup::btnBackup));
    testsupport::writeFile(root + "Tessaline/AVAILITY_12345.restore-Ab12Cd/ediFiles.db", "partly restored");
    prompter.shown.clear();
    prompter.queue(true);
    prompter.queue(archive);
    EXPECT_TRUE(run(&TfrmBackup::btnRestore));
    EXPECT_EQ(prompter.shown, (QStringList{RestoreQuestion, "Open",
                                           "Restore Complete.\n\nA restore of " + root + "Tessaline/AVAILITY_12345 was cut "
                                           "short before it was finished. It was undone: the folder holds what it held "
                                           "before the restore."}));
    EXPECT_EQ(QDir(root + "Tessaline").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"AVAILITY_12345", "AVAILITY_12345.lock"}));
}

// A restore not confirmed stops at once; an archive of any other name is refused with the name it needs
// and why, and the reports stay as they were.
TEST_F(TfrmBackupTest, RestoreStopsWhenNotConfirmedAndSaysWhichNameItNeeds)
{
    const QString other = dir.path() + "CAREVU_12345.zip";
    testsupport::writeFile(other, "not looked at");
    for (const bool confirm : {false, true}) {
        prompter.shown.clear();
        prompter.queue(confirm);
        prompter.queue(other);
        EXPECT_FALSE(run(&TfrmBackup::btnRestore));
        const QString refusal = QStringLiteral(
            "CAREVU_12345.zip cannot be restored here. Only an archive named AVAILITY_12345.zip is restored: the name "
            "carries the clearinghouse code and the submitter ID, so that the reports of another clearinghouse or "
            "submitter never replace these. The current reports were not changed.");
        EXPECT_EQ(prompter.shown, (confirm ? QStringList{RestoreQuestion, "Open", refusal} : QStringList{RestoreQuestion}));
        EXPECT_EQ(prompter.warnings, (confirm ? QStringList{refusal} : QStringList{}));
        EXPECT_EQ(testsupport::readFile(reports + "ediFiles.db"), "index rows");
        prompter.answers.clear();
        prompter.warnings.clear();
    }
}

// Return on the restore question, in the program's own question box, answers No: the reports stay as
// they were and no archive is asked for. Escape answers No as well.
TEST_F(TfrmBackupTest, ReturnOnTheRestoreQuestionLeavesTheReportsAsTheyWere)
{
    const QString archive = dir.path() + "AVAILITY_12345.zip";
    prompter.queue(archive);
    ASSERT_TRUE(run(&TfrmBackup::btnBackup));
    testsupport::writeFile(reports + "ediFiles.db", "changed");

    // The question in a real box; the archive a Yes would go on to choose comes from the script.
    struct RealQuestions final : platform::Prompter {
        platform::QtPrompter box;
        testsupport::ScriptedPrompter script;
        void showMessage(const QString &text, Icon icon) override { script.showMessage(text, icon); }
        bool askYesNo(const QString &text, Answer defaultAnswer) override
        {
            script.shown << text;
            return box.askYesNo(text, defaultAnswer);
        }
        Answer askYesNoCancel(const QString &text, Answer defaultAnswer) override { return box.askYesNoCancel(text, defaultAnswer); }
        bool askText(const QString &caption, const QString &prompt, QString *value, bool secret) override
        {
            return script.askText(caption, prompt, value, secret);
        }
        QString chooseOpenFile(const QString &caption, const QString &folder, const QString &filter) override
        {
            return script.chooseOpenFile(caption, folder, filter);
        }
        QStringList chooseOpenFiles(const QString &caption, const QString &folder, const QString &filter) override
        {
            return script.chooseOpenFiles(caption, folder, filter);
        }
        QString chooseSaveFile(const QString &caption, const QString &folder, const QString &filter) override
        {
            return script.chooseSaveFile(caption, folder, filter);
        }
        QString chooseFolder(const QString &caption, const QString &folder) override { return script.chooseFolder(caption, folder); }
    } real;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        real.script.shown.clear();
        real.script.queue(archive);
        TfrmBackup form(real);
        real.box.setParent(&form);
        bool answered = false;
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, &form, [&] {
            auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (answered || !question || QApplication::activeWindow() != question)
                return;
            answered = true;
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : question, key);
        });
        press.start(20);
        QTimer::singleShot(0, &form, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
            QTest::keyClick(&form, 'r', Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return answered && !qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); }));
            form.reject();
        });
        form.DoBackupRestore(reports, root, dir.path() + "product", "AVAILITY", "12345");
        EXPECT_TRUE(answered) << key;
        EXPECT_EQ(real.script.shown, QStringList{RestoreQuestion}) << key;
        EXPECT_EQ(testsupport::readFile(reports + "ediFiles.db"), "changed") << key;
    }
}

// The window says, before anything is chosen, that the program closes with it.
TEST_F(TfrmBackupTest, TheWindowSaysThatTheProgramClosesWithIt)
{
    TfrmBackup form(offering);
    QString said;
    QTimer::singleShot(0, &form, [&] {
        said = form.lblEndsProgram->isVisible() ? form.lblEndsProgram->text() : QString();
        form.btnCancel->click();
    });
    form.DoBackupRestore(reports, root, dir.path() + "product", "AVAILITY", "12345");
    EXPECT_EQ(said, "Tessaline closes when this window closes, after Backup, Restore or Cancel. Start it again to go "
                    "on working.");
}

// Each button by its letter: Backup, Restore and Cancel each have one of their own, and Alt+R runs
// Restore (its question comes first).
TEST_F(TfrmBackupTest, EachButtonIsReachedByItsLetter)
{
    TfrmBackup form(offering);
    ASSERT_TRUE(testsupport::showActive(&form));
    QStringList faults;
    const QList<testsupport::FieldKey> keys = testsupport::fieldKeys(&form, &faults);
    EXPECT_EQ(faults, QStringList{});
    EXPECT_EQ(keys.size(), 3);
    testsupport::expectKeysReachEachField(&form, keys);

    prompter.queue(false);
    QTest::keyClick(&form, 'r', Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompter.shown.isEmpty(); }));
    EXPECT_EQ(prompter.shown, QStringList{RestoreQuestion});
    EXPECT_TRUE(form.isVisible());
}
