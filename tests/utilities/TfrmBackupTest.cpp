// "Backup Reports" over a scripted prompter: the save and open choices, the restore question, the
// silent refusal of another receiver's archive and the closing messages.

#include "utilities/windows/TfrmBackup.h"

#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString RestoreQuestion = QStringLiteral(
    "This process will delete the current reports and replace them with the contents of the zip file. You will not "
    "be able to recover the current contents, unless you have a back up of the current contents. Continue?");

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
        TfrmBackup form(prompter);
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
    testsupport::ScriptedPrompter prompter;
};

}  // namespace

TEST_F(TfrmBackupTest, BackupThenRestoreThroughTheWindow)
{
    const QString archive = dir.path() + "AVAILITY_12345.zip";
    prompter.queue(archive);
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
}

TEST_F(TfrmBackupTest, RestoreStopsSilentlyWhenNotConfirmedOrNamedForAnotherReceiver)
{
    const QString other = dir.path() + "CAREVU_12345.zip";
    testsupport::writeFile(other, "not looked at");
    for (const bool confirm : {false, true}) {
        prompter.shown.clear();
        prompter.queue(confirm);
        prompter.queue(other);
        EXPECT_FALSE(run(&TfrmBackup::btnRestore));
        EXPECT_EQ(prompter.shown, (confirm ? QStringList{RestoreQuestion, "Open"} : QStringList{RestoreQuestion}));
        EXPECT_EQ(testsupport::readFile(reports + "ediFiles.db"), "index rows");
        prompter.answers.clear();
    }
}
