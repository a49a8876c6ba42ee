#include "core/windows/FormSettings.h"
#include "core/windows/RadioGroup.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// An option window with one control of every stored kind in group `group`, and an edit of another group.
struct OptionWindow {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QCheckBox *check = new QCheckBox(window.get());
    QLineEdit *edit = new QLineEdit(window.get());
    QLabel *label = new QLabel(window.get());
    QComboBox *combo = new QComboBox(window.get());
    RadioGroup *radio = new RadioGroup("Radio", window.get());
    QTextEdit *rich = new QTextEdit(window.get());
    QAction *menuItem = new QAction("Auto print", window.get());
    QLineEdit *otherGroup = new QLineEdit(window.get());

    OptionWindow(const QString &name, int group)
    {
        window->setObjectName(name);
        const std::pair<QObject *, const char *> controls[] = {
            {check, "cbA"}, {edit, "edtA"}, {label, "lblA"}, {combo, "cmbA"}, {radio, "rgA"}, {rich, "reA"},
            {menuItem, "actA"}};
        for (const auto &[control, key] : controls) {
            control->setObjectName(key);
            FormSettings::setTag(control, group);
        }
        otherGroup->setObjectName("edtOther");
        FormSettings::setTag(otherGroup, group + 1);
        combo->addItems({"ZZ", "01", "14"});
        radio->setItems({"x", "y", "z"});
        menuItem->setCheckable(true);
    }

    QTextDocument *doc() const { return rich->document(); }
};

QFont fontOf(const QString &family, int size)
{
    QFont font;
    font.setFamily(family);
    font.setPointSize(size);
    return font;
}

TEST(FormSettings, RoundTripsEveryControlKind)
{
    testsupport::TempDir dir;
    const QString path = dir.file("s.ini");
    OptionWindow saved("frmSetup", 100);
    saved.check->setChecked(true);
    saved.edit->setText(QString::fromUtf8("Café = \"x\" ; y"));
    saved.label->setText("KEY1234");
    saved.combo->setCurrentIndex(2);
    saved.radio->setItemIndex(1);
    saved.doc()->setDefaultFont(fontOf("Courier New", 11));
    saved.menuItem->setChecked(true);
    saved.otherGroup->setText("not in group 100");
    QString error;
    ASSERT_TRUE(FormSettings::SaveINI(saved.window.get(), path, "frmSetup", 100, true, &error)) << error.toStdString();
    EXPECT_FALSE(testsupport::readFile(path).contains("edtOther"));

    OptionWindow loaded("frmSetup", 100);
    FormSettings::LoadINI(loaded.window.get(), path, "frmSetup", 100, 100, true);
    EXPECT_TRUE(loaded.check->isChecked());
    EXPECT_EQ(loaded.edit->text(), QString::fromUtf8("Café = \"x\" ; y"));
    EXPECT_EQ(loaded.label->text(), "KEY1234");
    EXPECT_EQ(loaded.combo->currentIndex(), 2);
    EXPECT_EQ(loaded.radio->itemIndex(), 1);
    EXPECT_EQ(loaded.doc()->defaultFont().family(), "Courier New");
    EXPECT_EQ(loaded.doc()->defaultFont().pointSize(), 11);
    EXPECT_EQ(loaded.rich->font().family(), "Courier New");   // the box itself, not only its text
    EXPECT_EQ(loaded.rich->font().pointSize(), 11);
    EXPECT_TRUE(loaded.menuItem->isChecked());

    // "None chosen" is stored as -1 and comes back as none.
    saved.radio->setItemIndex(-1);
    saved.combo->setCurrentIndex(-1);
    ASSERT_TRUE(FormSettings::SaveINI(saved.window.get(), path, "frmSetup", 100, true));
    FormSettings::LoadINI(loaded.window.get(), path, "frmSetup", 100, 100, true);
    EXPECT_EQ(loaded.radio->itemIndex(), -1);
    EXPECT_EQ(loaded.combo->currentIndex(), -1);
}

TEST(FormSettings, MissingKeysGiveTheDefaultsOfGroupAndBase)
{
    struct Case {
        int group, base;
        bool checked;
        int index;   // of a three-item list; an index beyond the items selects none
    };
    const Case cases[] = {{100, 100, false, 0}, {101, 100, true, 1}, {102, 100, true, 2},
                          {200, 200, false, 0}, {301, 300, true, 1}, {200, 100, true, -1}};
    testsupport::TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.group);
        OptionWindow w("frmSetup", c.group);
        w.check->setChecked(!c.checked);
        w.edit->setText("old");
        w.label->setText("old");
        w.menuItem->setChecked(true);
        w.doc()->setDefaultFont(fontOf("Courier New", 13));
        FormSettings::LoadINI(w.window.get(), dir.file("missing.ini"), "frmSetup", c.group, c.base, true);
        EXPECT_EQ(w.check->isChecked(), c.checked);
        EXPECT_EQ(w.radio->itemIndex(), c.index);
        EXPECT_EQ(w.combo->currentIndex(), c.index);
        EXPECT_EQ(w.edit->text(), "");
        EXPECT_EQ(w.label->text(), "");
        EXPECT_FALSE(w.menuItem->isChecked());
        EXPECT_EQ(w.doc()->defaultFont().family(), "Courier New");   // the box keeps its font
        EXPECT_EQ(w.doc()->defaultFont().pointSize(), 13);
    }
}

TEST(FormSettings, WritesTheWindowsFormByteForByte)
{
    testsupport::TempDir dir;
    QWidget setup;
    setup.setObjectName("frmSetup");
    auto *proxy = new QCheckBox(&setup);
    auto *use80 = new QCheckBox(&setup);
    auto *office = new QLineEdit(&setup);
    auto *maint = new QLabel(&setup);
    proxy->setObjectName("cbUseProxy");
    use80->setObjectName("cbUse80");
    office->setObjectName("edtSubOfficeName");
    maint->setObjectName("lblLastMaint");
    for (QObject *control : {static_cast<QObject *>(proxy), static_cast<QObject *>(use80),
                             static_cast<QObject *>(office), static_cast<QObject *>(maint)})
        FormSettings::setTag(control, 100);
    proxy->setChecked(true);
    office->setText(QString::fromUtf8("Café Ünd €"));
    maint->setText("01/02/2026");
    ASSERT_TRUE(FormSettings::SaveINI(&setup, dir.file("a.ini"), "frmSetup", 100, true));
    EXPECT_EQ(testsupport::readFile(dir.file("a.ini")),
              QByteArray("[frmSetup]\r\ncbUseProxy=1\r\ncbUse80=0\r\nedtSubOfficeName=Caf\xE9 \xDCnd \x80\r\n"
                         "lblLastMaint=01/02/2026\r\n"));

    OptionWindow reports("frmPostTransmitDB", 100);
    reports.doc()->setDefaultFont(fontOf("Courier New", 10));
    reports.menuItem->setObjectName("cbAutoPrint");
    reports.menuItem->setChecked(true);
    for (QObject *control : {static_cast<QObject *>(reports.check), static_cast<QObject *>(reports.edit),
                             static_cast<QObject *>(reports.label), static_cast<QObject *>(reports.combo),
                             static_cast<QObject *>(reports.radio)})
        control->setProperty(FormSettings::TagProperty, QVariant());
    reports.rich->setObjectName("reFile");
    ASSERT_TRUE(FormSettings::SaveINI(reports.window.get(), dir.file("a.ini"), "frmPostTransmitDB", 100, false));
    EXPECT_EQ(testsupport::readFile(dir.file("a.ini")),
              QByteArray("[frmSetup]\r\ncbUseProxy=1\r\ncbUse80=0\r\nedtSubOfficeName=Caf\xE9 \xDCnd \x80\r\n"
                         "lblLastMaint=01/02/2026\r\n\r\n[frmPostTransmitDB]\r\nreFile.Font.Name=Courier New\r\n"
                         "reFile.Font.Size=10\r\ncbAutoPrint.Checked=1\r\n"));
}

TEST(FormSettings, ReadsAFileWrittenTheWindowsWay)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("w.ini"),
                           "[FRMSETUP]\r\n  CBA = 1 \r\nedta = \"Jos\xE9 M\x80\"\r\nLBLA=' quoted '\r\n"
                           "CmbA=  2\r\nrga=bad\r\nREA.FONT.NAME = Arial \r\nrea.font.size=abc\r\nACTA.CHECKED=1\r\n");
    OptionWindow w("frmSetup", 100);
    w.radio->setItemIndex(2);
    w.doc()->setDefaultFont(fontOf("Courier New", 12));
    FormSettings::LoadINI(w.window.get(), dir.file("w.ini"), "frmSetup", 100, 100, true);
    EXPECT_TRUE(w.check->isChecked());
    EXPECT_EQ(w.edit->text(), QString::fromUtf8("José M€"));
    EXPECT_EQ(w.label->text(), " quoted ");
    EXPECT_EQ(w.combo->currentIndex(), 2);
    EXPECT_EQ(w.radio->itemIndex(), 0);   // not a number: the default index
    EXPECT_EQ(w.doc()->defaultFont().family(), "Arial");
    EXPECT_EQ(w.doc()->defaultFont().pointSize(), 12);   // not a number: the box's own size
    EXPECT_TRUE(w.menuItem->isChecked());
}

TEST(FormSettings, WindowsSaveAndLoadTheirGroupsInTheirFiles)
{
    testsupport::TempDir dir;
    RunValues run;
    run.ReceiverCode = "EDI01";
    run.ClearinghouseCode = "TMHP";
    run.submitterId = "S1";
    run.dataFolder = dir.path() + "data/";
    run.productFolder = dir.path() + "product/";
    run.localProductFolder = dir.path() + "local/";
    for (const QString &folder : {run.dataFolder, run.productFolder, run.localProductFolder})
        QDir().mkpath(folder);
    const settings::SettingsFiles files(run, "4.0.0.0");

    // Program Setup: 100 shared, 200 local, 301 in the program file; a first start ticks only cbAutoupdate.
    QWidget setup;
    setup.setObjectName("frmSetup");
    auto *proxy = new QCheckBox(&setup);
    auto *era = new QLineEdit(&setup);
    auto *update = new QCheckBox(&setup);
    auto *maint = new QLabel(&setup);
    proxy->setObjectName("cbUseProxy");
    era->setObjectName("edtERAExport");
    update->setObjectName("cbAutoupdate");
    maint->setObjectName("lblLastMaint");
    FormSettings::setTag(proxy, 100);
    FormSettings::setTag(era, 200);
    FormSettings::setTag(update, 301);
    FormSettings::setTag(maint, 100);
    FormSettings::loadWindow(&setup, files);
    EXPECT_FALSE(proxy->isChecked());
    EXPECT_EQ(era->text(), "");
    EXPECT_TRUE(update->isChecked());

    proxy->setChecked(true);
    era->setText("/exports/era/");
    update->setChecked(false);
    maint->setText("03/04/2026");
    QString error;
    ASSERT_TRUE(FormSettings::saveWindow(&setup, files, &error)) << error.toStdString();
    EXPECT_EQ(testsupport::readFile(files.submitterIniShared()),
              QByteArray("[frmSetup]\r\ncbUseProxy=1\r\nlblLastMaint=03/04/2026\r\n"));
    EXPECT_EQ(testsupport::readFile(files.submitterIniLocal()), QByteArray("[frmSetup]\r\nedtERAExport=/exports/era/\r\n"));
    EXPECT_EQ(testsupport::readFile(files.programIni()), QByteArray("[frmSetup]\r\ncbAutoupdate=0\r\n"));
    proxy->setChecked(false);
    era->clear();
    update->setChecked(true);
    maint->clear();
    FormSettings::loadWindow(&setup, files);   // Cancel: back to the stored values
    EXPECT_TRUE(proxy->isChecked());
    EXPECT_EQ(era->text(), "/exports/era/");
    EXPECT_FALSE(update->isChecked());
    EXPECT_EQ(maint->text(), "03/04/2026");

    // Connection Setup's pass phrase (group 200) is saved to and loaded from the shared file.
    QWidget ftp;
    ftp.setObjectName("frmFTPSetup");
    auto *passPhrase = new QLineEdit(&ftp);
    passPhrase->setObjectName("edtP");
    FormSettings::setTag(passPhrase, 200);
    passPhrase->setText("enciphered");
    ASSERT_TRUE(FormSettings::saveWindow(&ftp, files));
    EXPECT_TRUE(testsupport::readFile(files.submitterIniShared()).contains("[frmFTPSetup]\r\nedtP=enciphered\r\n"));
    passPhrase->clear();
    FormSettings::loadWindow(&ftp, files);
    EXPECT_EQ(passPhrase->text(), "enciphered");

    // ERA 835 Setup loads the older section "frm835" but never writes it; Claim Options keeps no labels.
    testsupport::writeFile(files.receiverOptionsIni(), "[frm835]\r\nedtCOAdj=CO45\r\n");
    QWidget era835;
    era835.setObjectName("frm835Setup");
    auto *coAdj = new QLineEdit(&era835);
    coAdj->setObjectName("edtCOAdj");
    FormSettings::setTag(coAdj, 200);
    FormSettings::loadWindow(&era835, files);
    EXPECT_EQ(coAdj->text(), "CO45");
    coAdj->setText("changed");
    ASSERT_TRUE(FormSettings::saveWindow(&era835, files));
    EXPECT_EQ(testsupport::readFile(files.receiverOptionsIni()), QByteArray("[frm835]\r\nedtCOAdj=CO45\r\n"));

    QWidget claimOptions;
    claimOptions.setObjectName("frm837");
    auto *caption = new QLabel("caption", &claimOptions);
    caption->setObjectName("lblCaption");
    FormSettings::setTag(caption, 100);
    ASSERT_TRUE(FormSettings::saveWindow(&claimOptions, files));
    EXPECT_FALSE(testsupport::readFile(files.receiverOptionsIni()).contains("lblCaption"));
}

TEST(FormSettings, SaveFailureIsReported)
{
    RunValues run;
    run.ReceiverCode = "EDI01";
    run.dataFolder = "/nonexistent-folder/";
    QWidget claimOptions;
    claimOptions.setObjectName("frm837");
    auto *box = new QCheckBox(&claimOptions);
    box->setObjectName("cbTHCIC");
    FormSettings::setTag(box, 100);
    QString error;
    EXPECT_FALSE(FormSettings::saveWindow(&claimOptions, settings::SettingsFiles(run, "4.0.0.0"), &error));
    EXPECT_TRUE(error.contains("/nonexistent-folder/EDI01.ini"));

    run.ReceiverCode = "../EDI01";
    EXPECT_FALSE(FormSettings::saveWindow(&claimOptions, settings::SettingsFiles(run, "4.0.0.0"), &error));
    EXPECT_TRUE(error.contains("receiver code"));
}

}  // namespace
