#include "transmission/windows/TfrmFTPSetup.h"

#include "core/settings/SettingsFiles.h"
#include "core/windows/RadioGroup.h"
#include "platform/IniFile.h"
#include "tests/support/MenuKeyWalk.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"
#include "transmission/ConnectionTypeRule.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ConnectionTypeRuleTest, KeepsFallsBackOrRefusesPlainFtp)
{
    struct Case {
        const char *name;
        int chosen;
        const char *code;
        bool ftpReady;
        int kept;
        const char *message;
    };
    const Case cases[] = {
        {"dialup needs no FTP", 0, "ZIRMED", false, 0, ""},
        {"SSL kept when FTP is ready", 3, "INGENIX", true, 3, ""},
        {"an FTP kind without FTP falls back to dial-up", 4, "CAREVU", false, 0, ""},
        {"plain FTP kept for TMHP", 1, "TMHP", true, 1, ""},
        {"plain FTP refused for others", 1, "ZIRMED", true, 2, "FTP without encryption is not supported for ZIRMED"},
        {"plain FTP refused without a code", 1, "", true, 2, "FTP without encryption is not supported for "},
        {"plain FTP without FTP falls back to dial-up", 1, "ZIRMED", false, 0, ""},
        {"no type chosen stays unchosen", -1, "AVAILITY", false, -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = ConnectionTypeRule::check(c.chosen, QString::fromLatin1(c.code), c.ftpReady);
        EXPECT_EQ(outcome.type, c.kept);
        EXPECT_EQ(outcome.message, QString::fromLatin1(c.message));
    }
    EXPECT_TRUE(ConnectionTypeRule::allowsNoDownload(QStringLiteral("CAREVU")));
    EXPECT_FALSE(ConnectionTypeRule::allowsNoDownload(QStringLiteral("ZIRMED")));
    EXPECT_FALSE(ConnectionTypeRule::allowsNoDownload(QString()));
    EXPECT_TRUE(ConnectionTypeRule::offersSftpAccount(QStringLiteral("ENS")));
    EXPECT_FALSE(ConnectionTypeRule::offersSftpAccount(QStringLiteral("AVAILITY")));
}

class TfrmFTPSetupTest : public ::testing::Test {
protected:
    TfrmFTPSetupTest()
    {
        run.ClearinghouseCode = QStringLiteral("ZIRMED");
        run.submitterId = QStringLiteral("SUB01");
        run.productFolder = dir.path();
    }

    // The window of a new run: the program loads the options in force, the window shows them.
    std::unique_ptr<TfrmFTPSetup> open()
    {
        inForce = ConnectionOptions::load(settings::SettingsFiles(run));
        TfrmFTPSetup::Services services{run, prompter, inForce, nullptr, {}, {}};
        services.ftpReady = [this] { return ftpReady; };
        if (installer)
            services.installFtp = [this] {
                ++installs;
                return ftpReady = installWorks;
            };
        return std::make_unique<TfrmFTPSetup>(std::move(services));
    }

    QString iniPath() const { return settings::SettingsFiles(run).submitterIniShared(); }
    QString saved(const char *key) const { return platform::IniFile(iniPath()).readString("frmFTPSetup", key); }
    bool hasSaved(const char *key) const { return platform::IniFile(iniPath()).hasKey("frmFTPSetup", key); }

    testsupport::IsolatedUser user;
    testsupport::TempDir dir;
    RunValues run;
    testsupport::ScriptedPrompter prompter;
    ConnectionOptions inForce;
    bool ftpReady = true;
    bool installer = false;
    bool installWorks = false;
    int installs = 0;
};

TEST_F(TfrmFTPSetupTest, FirstStartHasDefaultsAndOnlyWorkingButtons)
{
    const auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Connection Setup"));
    EXPECT_EQ(form->rgConnectType->itemIndex(), 2);
    EXPECT_EQ(form->rgConnectType->selectedText(), QStringLiteral("FTP with SSH Encryption"));
    EXPECT_FALSE(form->chkPassiveFTP->isChecked());
    EXPECT_FALSE(form->cbNoDownload->isChecked());
    EXPECT_FALSE(form->cbNoDownload->isEnabled());   // ZIRMED
    EXPECT_TRUE(form->lblRecKeyID->text().isEmpty());
    EXPECT_TRUE(form->lblSndKeyID->text().isEmpty());
    EXPECT_TRUE(form->edtP->text().isEmpty());
    EXPECT_EQ(form->edtPwd1->echoMode(), QLineEdit::Password);
    // Nothing to install, no web service: those stay disabled.
    for (QPushButton *button : {form->btnSetupFTP, form->Button7})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    for (QPushButton *button : {form->Button1, form->btnSavePwd, form->SpeedButton5, form->SpeedButton6, form->btnKeyManager,
                                form->Button6, form->btnSave, form->btnCancel})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(TfrmFTPSetupTest, SaveKeepsSettingsAndCancelRestoresThem)
{
    run.ClearinghouseCode = QStringLiteral("AVAILITY");
    {
        const auto form = open();
        EXPECT_TRUE(form->cbNoDownload->isEnabled());
        form->rgConnectType->setItemIndex(3);
        form->chkPassiveFTP->setChecked(true);
        form->cbNoDownload->setChecked(true);
        form->lblRecKeyID->setText(QStringLiteral("0123456789ABCDEF"));
        form->btnSave->click();
        EXPECT_EQ(inForce, form->editedOptions());   // saved and in force at once
    }
    EXPECT_EQ(saved("rgConnectType"), QStringLiteral("3"));
    EXPECT_EQ(saved("chkPassiveFTP"), QStringLiteral("1"));
    EXPECT_EQ(saved("lblRecKeyID"), QStringLiteral("0123456789ABCDEF"));
    EXPECT_TRUE(hasSaved("edtP"));
    EXPECT_FALSE(hasSaved("edtPwd1"));

    const auto again = open();
    EXPECT_EQ(again->rgConnectType->itemIndex(), 3);
    EXPECT_TRUE(again->cbNoDownload->isChecked());
    again->rgConnectType->setItemIndex(0);
    again->chkPassiveFTP->setChecked(false);
    again->btnCancel->click();
    EXPECT_EQ(inForce.connectionType, 3);
    EXPECT_EQ(again->rgConnectType->itemIndex(), 3);
    EXPECT_TRUE(again->chkPassiveFTP->isChecked());
    EXPECT_EQ(saved("rgConnectType"), QStringLiteral("3"));
}

TEST_F(TfrmFTPSetupTest, PlainFtpIsRefusedExceptForTmhp)
{
    const auto form = open();
    form->rgConnectType->setItemIndex(1);
    EXPECT_EQ(form->rgConnectType->itemIndex(), 2);
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("FTP without encryption is not supported for ZIRMED")});

    run.ClearinghouseCode = QStringLiteral("TMHP");
    prompter.shown.clear();
    const auto tmhp = open();
    tmhp->rgConnectType->setItemIndex(1);
    EXPECT_EQ(tmhp->rgConnectType->itemIndex(), 1);
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(TfrmFTPSetupTest, FtpKindWithoutTheFtpComponentRunsSetupAndFallsBack)
{
    platform::IniFile(iniPath()).writeString("frmFTPSetup", "rgConnectType", "3");
    ftpReady = false;
    installer = true;
    const auto form = open();
    // The load at creation asked for the component; it could not be installed.
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(form->rgConnectType->itemIndex(), 0);
    EXPECT_EQ(inForce.connectionType, 0);
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("The FTP component was not setup. This may be caused by not "
                                                         "having permission to install programs on this computer.")});
    EXPECT_EQ(saved("rgConnectType"), QStringLiteral("3"));
    EXPECT_TRUE(form->btnSetupFTP->isEnabled());

    installWorks = true;
    prompter.shown.clear();
    form->rgConnectType->setItemIndex(4);
    EXPECT_EQ(form->rgConnectType->itemIndex(), 4);
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("The FTP component is now setup.")});
}

TEST_F(TfrmFTPSetupTest, SavePwdEnciphersAndWritesOnlyThePassPhrase)
{
    const auto form = open();
    const QString mismatch = QStringLiteral("Your passphrase was either blank or did not match what you typed in the "
                                            "confirmation. Please try again.");
    form->btnSavePwd->click();
    form->edtPwd1->setText(QStringLiteral("secret words"));
    form->edtPwd2->setText(QStringLiteral("secret word"));
    form->btnSavePwd->click();
    EXPECT_EQ(prompter.shown, (QStringList{mismatch, mismatch}));
    EXPECT_FALSE(hasSaved("edtP"));

    form->Button1->click();
    EXPECT_EQ(prompter.shown.last(),
              QStringLiteral("No readable passphrase is saved. Please enter and save your passphrase."));

    form->rgConnectType->setItemIndex(3);
    form->edtPwd2->setText(QStringLiteral("secret words"));
    prompter.shown.clear();
    form->btnSavePwd->click();
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("Password saved.")});
    EXPECT_TRUE(form->edtPwd1->text().isEmpty());
    EXPECT_TRUE(form->edtPwd2->text().isEmpty());
    const QString stored = saved("edtP");
    EXPECT_EQ(stored, form->edtP->text());
    EXPECT_EQ(stored, inForce.passPhrase);
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(QStringLiteral("secret")));
    EXPECT_FALSE(hasSaved("rgConnectType"));   // only "Save" writes the other settings

    form->Button1->click();
    EXPECT_EQ(prompter.shown.last(), QStringLiteral("A passphrase is saved and can be read."));
    EXPECT_FALSE(prompter.shown.join(QLatin1Char('\n')).contains(QStringLiteral("secret")));
}

TEST_F(TfrmFTPSetupTest, PassPhraseTooLongToStoreIsRefused)
{
    const auto form = open();
    const QString longPhrase(200, QLatin1Char('x'));
    form->edtPwd1->setText(longPhrase);
    form->edtPwd2->setText(longPhrase);
    form->btnSavePwd->click();
    EXPECT_TRUE(prompter.shown.last().startsWith(QStringLiteral("Your passphrase could not be saved")));
    EXPECT_TRUE(form->edtP->text().isEmpty());
    EXPECT_FALSE(hasSaved("edtP"));
    EXPECT_EQ(form->edtPwd1->text(), longPhrase);
}

TEST_F(TfrmFTPSetupTest, ClearLastModemTellsTheUser)
{
    const auto form = open();
    form->Button6->click();
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("The default modem has been cleared. The next time you "
                                                         "attempt to dial, you will be prompted to select a modem.")});
}

}  // namespace

// Every page, choice, check box, button and field of the window by its letter, none shared among what
// the window shows at once; the "..." buttons that choose the keys by their labels' letters.
TEST_F(TfrmFTPSetupTest, EveryPageChoiceAndButtonIsReachedByItsLetter)
{
    const auto form = open();
    ASSERT_TRUE(testsupport::showActive(form.get()));
    QStringList faults;
    const QList<testsupport::FieldKey> keys = testsupport::fieldKeys(form.get(), &faults);
    EXPECT_EQ(faults, QStringList{});
    const QList<QWidget *> reached = testsupport::targetsOf(keys);
    for (QWidget *w : std::initializer_list<QWidget *>{form->chkPassiveFTP, form->cbNoDownload, form->SpeedButton5,
                                                       form->SpeedButton6, form->edtPwd1, form->edtPwd2, form->Button6})
        EXPECT_TRUE(reached.contains(w)) << w->objectName().toStdString();
    testsupport::expectKeysReachEachField(form.get(), keys);
}
