// The library's key and receiver windows over a scripted prompter: what each dialog hands back, the
// key manager's menus, and the receiver conversion's Convert on both pages.

#include "platform/Registry.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"
#include "tools/make-demo-practice/SqlScript.h"
#include "utilities/GpgSettings.h"
#include "utilities/windows/TfrmECRConv.h"
#include "utilities/windows/TfrmGenKey.h"
#include "utilities/windows/TfrmKeyGenProgress.h"
#include "utilities/windows/TfrmKeyManager.h"
#include "utilities/windows/TfrmSelectKey.h"
#include "utilities/windows/TfrmTrustLevel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `script` once the window is shown modally.
void whenShown(QWidget *window, std::function<void()> script)
{
    QTimer::singleShot(0, window, std::move(script));
}

TEST(KeyDialogs, NewKeyWithDifferentPassPhrasesMakesNoKey)
{
    testsupport::ScriptedPrompter prompter;
    TfrmGenKey form(prompter);
    whenShown(&form, [&form] {
        form.edtName->setText(QStringLiteral("Dr. Test, MD"));
        form.edtEmail->setText(QStringLiteral("dr@example.com"));
        form.edtPwd1->setText(QStringLiteral("one"));
        form.edtPwd2->setText(QStringLiteral("two"));
        form.btnCreate->click();
    });
    EXPECT_TRUE(form.GetNewKey().isEmpty());
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral(
                                  "Your passphrase was either blank or did not match what you typed in the confirmation. Please try again.")});
    EXPECT_EQ(form.edtName->text(), QStringLiteral("Dr Test MD"));   // letters, digits and blanks only
    EXPECT_TRUE(form.btnCreate->isEnabled());
    ASSERT_NE(form.progressWindow(), nullptr);
    EXPECT_EQ(form.progressWindow()->windowTitle(), QStringLiteral("Generating Key"));
}

TEST(KeyDialogs, TrustLevelIsThePositionOfTheChoice)
{
    TfrmTrustLevel form;
    const QList<std::pair<int, QString>> cases = {{3, QStringLiteral("4")}, {0, QStringLiteral("1")}, {-1, QString()}};
    for (const auto &[item, level] : cases) {
        whenShown(&form, [&form, item] {
            if (item >= 0)
                form.trustItems[item]->setChecked(true);
            form.btnOk->click();
        });
        EXPECT_EQ(form.InputTrustLevel(), level);
    }
    whenShown(&form, [&form] {
        form.trustItems[4]->setChecked(true);
        form.btnCancel->click();
    });
    EXPECT_TRUE(form.InputTrustLevel().isEmpty());
}

TEST(KeyDialogs, ChoosingAKeyWithoutKeyRingsLeavesTheKeyIdAsItWas)
{
    testsupport::IsolatedUser user;
    ASSERT_TRUE(gpgsettings::SetupGpgRegistry(QString(), {QStringLiteral("/usr/bin/gpg")}));
    testsupport::ScriptedPrompter prompter;
    TfrmSelectKey form(prompter);
    QString keyId = QStringLiteral("KEEP");
    EXPECT_TRUE(form.ChooseKey(keyId).isEmpty());
    EXPECT_EQ(keyId, QStringLiteral("KEEP"));
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("Key rings have not been properly setup.")});
}

TEST(KeyDialogs, ChoosingAKeyGivesItsUserIdAndKeyIdAndCancelGivesNeither)
{
    testsupport::IsolatedUser user;
    ASSERT_TRUE(gpgsettings::SetupGpgRegistry(QString(), {QStringLiteral("/usr/bin/gpg")}));
    const QString home = gpgsettings::GetGpgHome();
    QProcess gpg;
    gpg.start(QStringLiteral("/usr/bin/gpg"), {QStringLiteral("--homedir"), home, QStringLiteral("--batch"), QStringLiteral("--passphrase"), QString(),
                                               QStringLiteral("--quick-gen-key"), QStringLiteral("Clearing House <ch@example.com>"),
                                               QStringLiteral("future-default"), QStringLiteral("default"), QStringLiteral("never")});
    ASSERT_TRUE(gpg.waitForFinished(60000));
    testsupport::ScriptedPrompter prompter;
    TfrmSelectKey form(prompter);
    QString keyId;
    whenShown(&form, [&form] { form.btnOk->click(); });
    EXPECT_EQ(form.ChooseKey(keyId), QStringLiteral("Clearing House <ch@example.com>"));
    EXPECT_EQ(keyId.size(), 16);
    whenShown(&form, [&form] { form.btnCancel->click(); });
    EXPECT_TRUE(form.ChooseKey(keyId).isEmpty());
    EXPECT_TRUE(keyId.isEmpty());
    EXPECT_TRUE(prompter.shown.isEmpty());
    QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), home, QStringLiteral("--kill"), QStringLiteral("all")});
}

TEST(KeyManagerWindow, HoldsEveryCommandAndCloses)
{
    testsupport::IsolatedUser user;
    ASSERT_TRUE(gpgsettings::SetupGpgRegistry(QString(), {QStringLiteral("/usr/bin/gpg")}));
    testsupport::ScriptedPrompter prompter;
    TfrmKeyManager form(prompter);
    QStringList captions;
    for (QAction *action : form.MainMenu1->actions()) {
        captions << action->text();
        if (action->menu())
            for (QAction *item : action->menu()->actions())
                captions << QStringLiteral("  ") + item->text();
    }
    EXPECT_EQ(captions, (QStringList{"Key", "  New Key Set", "  Sign", "  Change Owner Trust", "  Import", "  Export", "  Delete",
                                     "  Reload Keys", "  Backup Keys", "  Restore Keys", "Setup", "  Setup GNUPG", "  Download GNUPG",
                                     "  Merge Keys", "About GNUGPG", "Exit"}));
    int rows = -1;
    whenShown(&form, [&] {
        rows = form.memKeys->rowCount();
        // "Setup GNUPG" without a submitter ID says so and does nothing else.
        form.SetupGNUPG1->trigger();
        form.Exit1->trigger();
    });
    form.ManageKeys(QString(), QStringLiteral("CAREVU"), QStringLiteral("/nowhere"), QString());
    EXPECT_EQ(rows, 0);
    EXPECT_NE(form.newKeyDialog(), nullptr);
    EXPECT_NE(form.trustLevelDialog(), nullptr);
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("You have not specified a Submitter ID in your EDI Receiver setup.")});
    QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), gpgsettings::GetGpgHome(), QStringLiteral("--kill"), QStringLiteral("all")});
}

class ReceiverConversionWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::db::Connection db;
        db.openFile(path, true);
        demo::createPracticeSchema(db);
        db.execute(QStringLiteral("INSERT INTO \"MWECR\" (\"Code\", \"Name\") VALUES ('A', 'RECEIVER A'), ('B', 'RECEIVER B')"));
        db.execute(QStringLiteral("INSERT INTO \"MWINS\" (\"Code\", \"Name\", \"EMC Payor Number\", \"EMC Receiver\") VALUES "
                                  "('I1', 'FIRST', '', 'A'), ('I2', 'SECOND', 'P2', 'A')"));
        db.execute(QStringLiteral("INSERT INTO \"MWPHY\" (\"Code\", \"EDI_Receiver\") VALUES ('D1', 'A')"));
    }

    QString value(const QString &sql)
    {
        platform::db::Connection db;
        db.openFile(path);
        platform::db::Query q(db, sql);
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    }

    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("MWDDF.ADD"));
    testsupport::ScriptedPrompter prompter;
};

TEST_F(ReceiverConversionWindow, ConvertsOnThePageShown)
{
    TfrmECRConv form(prompter);
    whenShown(&form, [&] {
        EXPECT_EQ(form.PageControl1->currentWidget(), form.tsInsurance);
        // The first carrier has no payer number: "all with the same payer number" is refused.
        form.cbAllSamePayer->setChecked(true);
        form.grdInsuranceTo->selectRow(1);
        form.Button2->click();
        EXPECT_TRUE(form.Button2->isEnabled());

        form.PageControl1->setCurrentWidget(form.tsReceiver);
        form.grdFrom->selectRow(0);
        form.Button2->click();
        form.Button1->click();
    });
    form.ConvertECR(path);
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_TRUE(prompter.shown[0].startsWith(QStringLiteral("The chosen insurance carrier has no payer number")));
    EXPECT_EQ(prompter.shown[1], QStringLiteral("Complete."));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM \"MWINS\" WHERE \"EMC Receiver\" = 'B'")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("SELECT \"EDI_Receiver\" FROM \"MWPHY\"")), QStringLiteral("B"));
}

TEST_F(ReceiverConversionWindow, APracticeThatCannotBeOpenedIsShownAsItsError)
{
    TfrmECRConv form(prompter);
    EXPECT_EQ(form.ConvertECR(dir.file(QStringLiteral("missing/MWDDF.ADD"))), int(QDialog::Rejected));
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_FALSE(prompter.shown[0].isEmpty());
}

}  // namespace
