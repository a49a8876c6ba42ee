#include "claims/windows/Tfrm837.h"
#include "claims/builder/ClaimOptionsFile.h"
#include "core/data/TdmQuery.h"
#include "core/settings/SettingsFiles.h"
#include "core/windows/RadioGroup.h"
#include "core/windows/TfrmMain.h"
#include "core/windows/TfrmOutput.h"
#include "core/windows/TfrmProgress.h"
#include "platform/IniFile.h"
#include "tests/support/BuildFixture.h"
#include "tests/support/MenuKeyWalk.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using testsupport::BuildFixture;

namespace {

class Tfrm837Test : public ::testing::Test {
protected:
    Tfrm837Test()
    {
        run.dataFolder = dir.path();
        run.ReceiverCode = QStringLiteral("EDI01");
        run.medisoftDataVersion = 28;
    }

    // The window of a new run: the program loads the options in force, the window shows them.
    std::unique_ptr<Tfrm837> open()
    {
        inForce = claimoptions::load(settings::SettingsFiles(run));
        return std::make_unique<Tfrm837>(Tfrm837::Services{dm, run, inForce, clock, prompter, nullptr, nullptr, "4.0.0.0", {}});
    }

    QString optionsFile() const { return dir.path() + QStringLiteral("EDI01.ini"); }

    testsupport::TempDir dir;
    RunValues run;
    platform::FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))};
    TdmQuery dm{clock};
    testsupport::ScriptedPrompter prompter;
    ClaimOptions inForce;
};

TEST_F(Tfrm837Test, StartsFromTheDefaultsWithoutAnOptionsFile)
{
    const auto frm837 = open();
    EXPECT_EQ(inForce, ClaimOptions::defaults());
    EXPECT_EQ(frm837->editedOptions(), ClaimOptions::defaults());
    EXPECT_TRUE(frm837->cbNPIONLY->isChecked());
    EXPECT_EQ(frm837->cmbIQualifier->currentText(), QStringLiteral("ZZ"));
    EXPECT_EQ(frm837->windowTitle(), QStringLiteral("Claim Options"));
}

TEST_F(Tfrm837Test, SavedOptionsComeBackInTheNextRun)
{
    {
        const auto frm837 = open();
        frm837->rgClaimTypeDefault->setItemIndex(1);
        frm837->rbAmbulance->setItemIndex(1);
        frm837->chkAmbulance->setChecked(true);
        frm837->cbNPIONLY->setChecked(false);
        frm837->cbTHCIC->setChecked(true);
        frm837->cmbIQualifier->setCurrentIndex(4);
        frm837->EDTCAREHCPC->setText(QStringLiteral("G0001"));
        frm837->edtOveragePayerIds->setText(QStringLiteral(";12345;"));
        frm837->edtGroupEx->clear();
        frm837->btnSave->click();
        EXPECT_EQ(inForce, frm837->editedOptions());   // saved and in force at once
    }
    const platform::IniFile ini(optionsFile());
    EXPECT_EQ(ini.readString("frm837", "cbNPIONLY"), QStringLiteral("0"));
    EXPECT_EQ(ini.readString("frm837", "cmbIQualifier"), QStringLiteral("4"));
    EXPECT_EQ(ini.readString("frm837", "edtGroupEx"), QString());
    EXPECT_FALSE(ini.hasKey("frm837", "EDTBLUEHCPC"));

    const auto again = open();
    const ClaimOptions o = again->editedOptions();
    EXPECT_EQ(o, inForce);
    EXPECT_EQ(o.claimTypeDefault, 1);
    EXPECT_TRUE(o.useAmbulance);
    EXPECT_FALSE(o.ambulanceFromCase());
    EXPECT_FALSE(o.npiOnly);
    EXPECT_TRUE(o.thcic);
    EXPECT_EQ(o.interchangeQualifier, QStringLiteral("27"));
    EXPECT_EQ(o.medicareBundleCode, QStringLiteral("G0001"));
    EXPECT_EQ(o.overagePayerIds, QStringLiteral(";12345;"));
    // A payer list saved empty comes back with its default text.
    EXPECT_EQ(o.groupExPayers, ClaimOptions::defaultGroupExPayers());
}

TEST_F(Tfrm837Test, CancelRestoresTheSavedValuesNotTheDesignDefaults)
{
    const auto frm837 = open();
    frm837->cbChartOnly->setChecked(true);
    frm837->edtTypOfBill->setText(QStringLiteral("131"));
    frm837->btnSave->click();

    frm837->cbChartOnly->setChecked(false);
    frm837->edtTypOfBill->setText(QStringLiteral("999"));
    frm837->edtTaxIDex->clear();
    frm837->btnCancel->click();
    EXPECT_TRUE(inForce.chartOnly);

    EXPECT_TRUE(frm837->cbChartOnly->isChecked());
    EXPECT_EQ(frm837->edtTypOfBill->text(), QStringLiteral("131"));
    EXPECT_EQ(frm837->edtTaxIDex->text(), ClaimOptions::defaultTaxIdPayers());
}

TEST_F(Tfrm837Test, TheTwoClassNameBoxesExcludeEachOther)
{
    const auto frm837 = open();
    frm837->cbUseInsClassName->click();
    frm837->cbUseClassName->click();
    EXPECT_TRUE(frm837->cbUseClassName->isChecked());
    EXPECT_FALSE(frm837->cbUseInsClassName->isChecked());
    frm837->cbUseInsClassName->click();
    EXPECT_FALSE(frm837->cbUseClassName->isChecked());
    EXPECT_TRUE(frm837->cbUseInsClassName->isChecked());
    frm837->cbUseInsClassName->click();   // turning one off leaves the other alone
    EXPECT_FALSE(frm837->cbUseClassName->isChecked());
}

TEST_F(Tfrm837Test, DefaultsRefillOnlyEmptyPayerLists)
{
    const auto frm837 = open();
    frm837->edtForce2310B->setText(QStringLiteral(";AAAAA;"));
    frm837->edtForce2310Ex->clear();
    frm837->btnDefaults->click();
    EXPECT_EQ(frm837->edtForce2310B->text(), QStringLiteral(";AAAAA;"));
    EXPECT_EQ(frm837->edtForce2310Ex->text(), ClaimOptions::defaultForce2310ExPayers());
}

TEST_F(Tfrm837Test, FollowsThePracticeDataVersion)
{
    struct Case {
        int version;
        bool versionsTabShown;
        const char *payToCaption;
    };
    for (const Case &c : {Case{23, true, "Send Practice Information in 2010AB Pay to Provider Loop."},
                          Case{26, true, "Send Practice Information in 2010AB Pay to Provider Loop."},
                          Case{27, false, "Send 2010AB Pay to Provider Loop."}}) {
        SCOPED_TRACE(c.version);
        run.medisoftDataVersion = c.version;
        const auto frm837 = open();
        EXPECT_EQ(frm837->PageControl1->isTabVisible(frm837->PageControl1->indexOf(frm837->TabSheet5)),
                  c.versionsTabShown);
        EXPECT_EQ(frm837->cbSend2010AB->text().remove(QLatin1Char('&')), QString::fromLatin1(c.payToCaption));
        EXPECT_EQ(frm837->statements().mmoClaim, ClaimStatements::forDataVersion(c.version).mmoClaim);
    }
}

// Every page, choice, check box, button and field of Claim Options by its letter, none shared among
// what the window shows at once (a page's letters may repeat on another page); the bundle codes
// through their group's letter. The versions page shows for the older data versions.
TEST_F(Tfrm837Test, EveryPageChoiceAndFieldIsReachedByItsLetter)
{
    run.medisoftDataVersion = 23;
    const auto frm837 = open();
    ASSERT_TRUE(testsupport::showActive(frm837.get()));
    QStringList faults;
    const QList<testsupport::FieldKey> keys = testsupport::fieldKeys(frm837.get(), &faults);
    EXPECT_EQ(faults, QStringList{});
    const QList<QWidget *> reached = testsupport::targetsOf(keys);
    // The Medicare and the Medicaid bundle codes each by a letter of its own, not the first through a group's.
    for (QWidget *w : std::initializer_list<QWidget *>{frm837->btnDefaults, frm837->cbShowFilters, frm837->edtTypOfBill,
                                                       frm837->EDTCAREHCPC, frm837->EDTCAIDHCPC,
                                                       frm837->cmbIQualifier, frm837->edtTaxIDex, frm837->edtForce2310Ex})
        EXPECT_TRUE(reached.contains(w)) << w->objectName().toStdString();
    testsupport::expectKeysReachEachField(frm837.get(), keys);
    frm837->hide();
}

TEST_F(Tfrm837Test, ShowingClearsTheHiddenBlueCrossCodeAndOpensTheFirstTab)
{
    const auto frm837 = open();
    frm837->EDTBLUEHCPC->setText(QStringLiteral("X"));
    frm837->PageControl1->setCurrentIndex(3);
    frm837->show();
    EXPECT_EQ(frm837->EDTBLUEHCPC->text(), QString());
    EXPECT_EQ(frm837->PageControl1->currentIndex(), 0);
}

}  // namespace

namespace {

TEST(Tfrm837Build, PutsTheErrorsOfAFailedBuildAtTheTopOfTheOutputWindow)
{
    BuildFixture f;
    f.addClaim(1, "AAA01", "EDI01");
    f.execute("UPDATE \"MWPRA\" SET \"Phone\" = '8005550100'");
    testsupport::ScriptedPrompter prompter;
    TfrmOutput frmOutput(prompter);
    TfrmProgress frmProgress;
    ClaimOptions options = ClaimOptions::defaults();
    Tfrm837 frm837({f.dm, f.run, options, f.clock, prompter, &frmProgress, &frmOutput, "4.0.0.0", f.settings});
    frm837.setLoopWriters(f.loopWriters());

    const QString fileName = frm837.BuildAnsiFile(BuildFixture::emptyFilters(), "GATEWAYEDI", "P", "P", false);
    EXPECT_TRUE(fileName.isEmpty());
    EXPECT_TRUE(frm837.FBuildFailed());
    EXPECT_TRUE(frmOutput.mmoOutput->toPlainText().startsWith(
        "This practice does not have a phone number in Practice Information. It is a required element.\nISA*"));
    EXPECT_FALSE(frmProgress.isVisible());

    f.execute("UPDATE \"MWPRA\" SET \"Phone\" = '(800)555-0100'");
    EXPECT_EQ(frm837.BuildAnsiFile(BuildFixture::emptyFilters(), "GATEWAYEDI", "P", "P", false),
              f.run.workingFolder + "406550829.837");
    EXPECT_FALSE(frm837.FBuildFailed());
}

TEST(Tfrm837Build, IsTheMainWindowsElectronicClaimsSetup)
{
    BuildFixture f;
    testsupport::ScriptedPrompter prompter;
    RunValues run = f.run;
    TfrmMain frmMain(run, prompter);
    ClaimOptions options = ClaimOptions::defaults();
    Tfrm837 frm837({f.dm, f.run, options, f.clock, prompter, nullptr, nullptr, "4.0.0.0", {}});
    frm837.connectCommands(frmMain);
    ASSERT_TRUE(bool(frmMain.targets.claimsSetup));
    QTimer::singleShot(0, &frm837, [&frm837] { frm837.btnCancel->click(); });
    frmMain.targets.claimsSetup();
    EXPECT_FALSE(frm837.isVisible());
}

}  // namespace
