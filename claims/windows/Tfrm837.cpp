#include "claims/windows/Tfrm837.h"

#include "claims/builder/ClaimFileBuilder.h"
#include "claims/builder/ClaimOptionsFile.h"
#include "core/settings/SettingsFiles.h"
#include "core/windows/FixedDialog.h"
#include "core/windows/RadioGroup.h"
#include "core/windows/TfrmMain.h"
#include "core/windows/TfrmOutput.h"
#include "core/windows/TfrmProgress.h"
#include "platform/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The data versions from which the window and the statements change.
constexpr int kEdiIdentifierRulesAbove = 26;

// The progress window's gauges as the build drives them.
class ProgressGauges final : public BuildProgress {
public:
    explicit ProgressGauges(TfrmProgress *window) : w_(window) {}
    void show(const QString &label) override
    {
        if (!w_)
            return;
        w_->Label1->setText(label);
        w_->show();
        QCoreApplication::processEvents();
    }
    void setTotalMaximum(int receivers) override { if (w_) { w_->gTotal->setMaximum(receivers); w_->gTotal->setValue(0); } }
    void stepTotal() override { if (w_) w_->gTotal->setValue(w_->gTotal->value() + 1); }
    void resetCurrent() override { if (w_) w_->gCurrent->setValue(0); }
    void setCurrentMaximum(int claims) override { if (w_) w_->gCurrent->setMaximum(claims); }
    void stepCurrent() override { if (w_) w_->gCurrent->setValue(w_->gCurrent->value() + 1); }
    void close() override { if (w_) w_->close(); }

private:
    TfrmProgress *w_;
};

template <typename T>
T *named(T *control, const char *name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption)
{
    return named(new QCheckBox(caption, parent), name);
}

QLineEdit *edit(QWidget *parent, const char *name, int maxLength = 0)
{
    auto *e = named(new QLineEdit(parent), name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

// An edit that turns what is typed into upper case.
void upperCase(QLineEdit *e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &text) {
        const int cursor = e->cursorPosition();
        e->setText(text.toUpper());
        e->setCursorPosition(cursor);
    });
}

RadioGroup *radioGroup(QWidget *parent, const char *name, const QString &caption, const QStringList &items)
{
    auto *group = named(new RadioGroup(caption, parent), name);
    group->setItems(items);
    group->setItemIndex(0);
    return group;
}

// A caption above its edit.
void addLabelled(QVBoxLayout *layout, const QString &caption, QWidget *control)
{
    auto *label = new QLabel(caption);
    label->setWordWrap(true);
    label->setBuddy(control);
    layout->addWidget(label);
    layout->addWidget(control);
}

}  // namespace

Tfrm837::Tfrm837(Services services, QWidget *parent)
    : QDialog(parent), s_(std::move(services))
{
    setObjectName(QStringLiteral("frm837"));
    setWindowTitle(QStringLiteral("Claim Options"));
    createControls();
    makeFixedDialog(this);

    // FormCreate: the options in force, then the adjustments of the practice's data version.
    showOptions(s_.options);
    statements_ = ClaimStatements::forDataVersion(s_.run.medisoftDataVersion);
    adjustToDataVersion();
}

void Tfrm837::createControls()
{
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    TabSheet1 = named(createGeneralTab(), "TabSheet1");
    TabSheet2 = named(createInstitutionalTab(), "TabSheet2");
    TabSheet3 = named(createAmbulanceTab(), "TabSheet3");
    TabSheet4 = named(createAdvancedTab(), "TabSheet4");
    TabSheet5 = named(createVersionsTab(), "TabSheet5");
    PageControl1->addTab(TabSheet1, QStringLiteral("&General Setup"));
    PageControl1->addTab(TabSheet2, QStringLiteral("&Institutional"));
    PageControl1->addTab(TabSheet3, QStringLiteral("A&mbulance"));
    PageControl1->addTab(TabSheet4, QStringLiteral("&Advanced Setup"));
    PageControl1->addTab(TabSheet5, QStringLiteral("&Versions 11 to 15"));

    btnDefaults = named(new QPushButton(QStringLiteral("&Defaults"), this), "btnDefaults");
    btnCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "btnCancel");
    btnSave = named(new QPushButton(QStringLiteral("&Save"), this), "btnSave");
    btnSave->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnDefaults);
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnSave);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(6000);

    connect(btnDefaults, &QPushButton::clicked, this, &Tfrm837::btnDefaultsClick);
    connect(btnCancel, &QPushButton::clicked, this, &Tfrm837::btnCancelClick);
    connect(btnSave, &QPushButton::clicked, this, &Tfrm837::btnSaveClick);
    connect(cbUseClassName, &QCheckBox::clicked, this, &Tfrm837::cbUseClassNameClick);
    connect(cbUseInsClassName, &QCheckBox::clicked, this, &Tfrm837::cbUseInsClassNameClick);
    connect(Timer1, &QTimer::timeout, this, &Tfrm837::Timer1Timer);
}

QWidget *Tfrm837::createGeneralTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    rgClaimTypeDefault = radioGroup(tab, "rgClaimTypeDefault", QStringLiteral("Claim Type Default"),
                                    {QStringLiteral("P&rofessional (1500)"), QStringLiteral("Instit&utional (UB)")});
    rgVerRptStyle = radioGroup(tab, "rgVerRptStyle", QStringLiteral("Verification Report Style"),
                               {QStringLiteral("De&tail"), QStringLiteral("Summar&y")});
    cbShowFilters = checkBox(tab, "cbShowFilters", QStringLiteral("&Prompt for Filters before creating file."));
    layout->addWidget(rgClaimTypeDefault);
    layout->addWidget(rgVerRptStyle);
    layout->addWidget(cbShowFilters);
    layout->addStretch();
    return tab;
}

QWidget *Tfrm837::createInstitutionalTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    // Each code has a letter of its own: a group's letter would reach only the first.
    auto *bundle = new QGroupBox(QStringLiteral("Default Bundle Code"), tab);
    auto *bundleLayout = new QFormLayout(bundle);
    EDTCAREHCPC = edit(bundle, "EDTCAREHCPC", ClaimOptions::BundleCodeLength);
    EDTCAIDHCPC = edit(bundle, "EDTCAIDHCPC", ClaimOptions::BundleCodeLength);
    EDTBLUEHCPC = edit(bundle, "EDTBLUEHCPC", 10);
    upperCase(EDTCAREHCPC);
    upperCase(EDTCAIDHCPC);
    bundleLayout->addRow(QStringLiteral("Medica&re"), EDTCAREHCPC);
    bundleLayout->addRow(QStringLiteral("M&edicaid"), EDTCAIDHCPC);
    auto *blueLabel = new QLabel(QStringLiteral("Blue Cross"), bundle);
    bundleLayout->addRow(blueLabel, EDTBLUEHCPC);
    blueLabel->setVisible(false);
    EDTBLUEHCPC->setVisible(false);
    EDTBLUEHCPC->setEnabled(false);
    edtTypOfBill = edit(tab, "edtTypOfBill", ClaimOptions::TypeOfBillLength);
    cbTHCIC = checkBox(tab, "cbTHCIC", QStringLiteral("T&HCIC Data Collection"));
    layout->addWidget(bundle);
    auto *bill = new QFormLayout;
    bill->addRow(QStringLiteral("Default &Type of Bill"), edtTypOfBill);
    layout->addLayout(bill);
    layout->addWidget(cbTHCIC);
    layout->addStretch();
    return tab;
}

QWidget *Tfrm837::createAmbulanceTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    chkAmbulance = checkBox(tab, "chkAmbulance", QStringLiteral("&Use custom data to send ambulance information."));
    rbAmbulance = radioGroup(tab, "rbAmbulance", QStringLiteral("Custom Tab"),
                             {QStringLiteral("Use Custom Cas&e"), QStringLiteral("Use Custom &Patient")});
    layout->addWidget(chkAmbulance);
    layout->addWidget(rbAmbulance);
    layout->addStretch();
    return tab;
}

QWidget *Tfrm837::createAdvancedTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    cbNPIONLY = checkBox(tab, "cbNPIONLY", QStringLiteral("Send &NPI Only Claims."));
    cbNPIONLY->setStyleSheet(QStringLiteral("color: blue;"));
    cbBuildOnly = checkBox(tab, "cbBuildOnly", QStringLiteral("&Build File and Mark Status Sent and Do Not Send File."));
    cbAdvHeaders = checkBox(tab, "cbAdvHeaders", QStringLiteral("Use advanced &header settings."));
    cmbIQualifier = named(new QComboBox(tab), "cmbIQualifier");
    cmbIQualifier->addItems(ClaimOptions::interchangeQualifiers());
    cbUseClassName = checkBox(tab, "cbUseClassName",
                              QStringLiteral("Send &Provider Class Name as the Billing Provider Name in loop 2010AA."));
    cbUseInsClassName = checkBox(tab, "cbUseInsClassName",
                                 QStringLiteral("Send Ins&urance Class Name as the Billing Provider Name in loop 2010AA."));
    cbIgnorePract = checkBox(tab, "cbIgnorePract",
                             QStringLiteral("Send the A&ttending Provider name and address as the Billing Provider in "
                                            "loop 2010AA. Class NPI will be sent in loop 2010AA."));
    cbSend2010AB = checkBox(tab, "cbSend2010AB", QStringLiteral("Send Practice Information in 2010AB Pa&y to Provider Loop."));
    cbChartOnly = checkBox(tab, "cbChartOnly", QStringLiteral("Send &only Chart Number as primary Claim ID."));
    cbIgnoreProv = checkBox(tab, "cbIgnoreProv",
                            QStringLiteral("Ignore t&ransaction attending provider when it differs from the claim provider."));
    cbClaimFacility = checkBox(tab, "cbClaimFacility", QStringLiteral("Use C&laim Facility instead of Case Facility"));
    edtTaxIDex = edit(tab, "edtTaxIDex");
    edtOveragePayerIds = edit(tab, "edtOveragePayerIds");

    for (QCheckBox *box : {cbNPIONLY, cbBuildOnly, cbAdvHeaders})
        layout->addWidget(box);
    auto *qualifier = new QFormLayout;
    qualifier->addRow(QStringLiteral("Interchange ID &Qualifier (ISA07)"), cmbIQualifier);
    layout->addLayout(qualifier);
    for (QCheckBox *box : {cbUseClassName, cbUseInsClassName, cbIgnorePract, cbSend2010AB, cbChartOnly, cbIgnoreProv,
                           cbClaimFacility})
        layout->addWidget(box);
    addLabelled(layout, QStringLiteral("Send Ta&x ID in loop 2310B for the following Payer IDs."), edtTaxIDex);
    addLabelled(layout, QStringLiteral("Use alternat&e method to calculate primary payment for these payers IDs"),
                edtOveragePayerIds);
    layout->addStretch();
    return tab;
}

QWidget *Tfrm837::createVersionsTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    cbUseGroup = checkBox(tab, "cbUseGroup", QStringLiteral("Use EDI Receiver Group &Practice to determine Group Practice"));
    cbOrderingProv = checkBox(tab, "cbOrderingProv",
                              QStringLiteral("Send Referring Provider as &Ordering Provider. Required for DME Claims."));
    edtLoop2010AATaxonomy = edit(tab, "edtLoop2010AATaxonomy");
    edtGroupEx = edit(tab, "edtGroupEx");
    edtEPSDTPayers2310B = edit(tab, "edtEPSDTPayers2310B");
    edtForce2310B = edit(tab, "edtForce2310B");
    edtForce2310Ex = edit(tab, "edtForce2310Ex");
    layout->addWidget(cbUseGroup);
    layout->addWidget(cbOrderingProv);
    addLabelled(layout, QStringLiteral("Send Billing Provider &Taxonomy for these payers. Taxonomy Code must be placed "
                                       "in Provider Class/Description."), edtLoop2010AATaxonomy);
    addLabelled(layout, QStringLiteral("Use &Legacy Pins when deciding to bill with Group NPI."), edtGroupEx);
    addLabelled(layout, QStringLiteral("Do &not send loop 2310B for these payers when Case/Medicaid/EPSDT is checked."),
                edtEPSDTPayers2310B);
    addLabelled(layout, QStringLiteral("C&reate 2310B Loop when payer is not excluded by other lists."), edtForce2310B);
    addLabelled(layout, QStringLiteral("Send Billing Provider Taxonomy Code when &forcing 2310B loop."), edtForce2310Ex);
    layout->addStretch();
    return tab;
}

void Tfrm837::connectCommands(TfrmMain &frmMain)
{
    frmMain.targets.claimsSetup = [this] { exec(); };
}

void Tfrm837::adjustToDataVersion()
{
    if (s_.run.medisoftDataVersion > kEdiIdentifierRulesAbove) {
        PageControl1->setTabVisible(PageControl1->indexOf(TabSheet5), false);
        cbSend2010AB->setText(QStringLiteral("Send 2010AB Pa&y to Provider Loop."));
    }
}

void Tfrm837::showOptions(const ClaimOptions &o)
{
    rgClaimTypeDefault->setItemIndex(o.claimTypeDefault);
    rgVerRptStyle->setItemIndex(o.verificationReportStyle);
    cbShowFilters->setChecked(o.showFilters);
    EDTCAREHCPC->setText(o.medicareBundleCode);
    EDTCAIDHCPC->setText(o.medicaidBundleCode);
    edtTypOfBill->setText(o.defaultTypeOfBill);
    cbTHCIC->setChecked(o.thcic);
    chkAmbulance->setChecked(o.useAmbulance);
    rbAmbulance->setItemIndex(o.ambulanceSource);
    cbNPIONLY->setChecked(o.npiOnly);
    cbBuildOnly->setChecked(o.buildOnly);
    cbAdvHeaders->setChecked(o.advancedHeaders);
    cmbIQualifier->setCurrentIndex(int(ClaimOptions::interchangeQualifiers().indexOf(o.interchangeQualifier)));
    cbUseClassName->setChecked(o.useClassName);
    cbUseInsClassName->setChecked(o.useInsClassName);
    cbIgnorePract->setChecked(o.ignorePractice);
    cbSend2010AB->setChecked(o.send2010AB);
    cbChartOnly->setChecked(o.chartOnly);
    cbIgnoreProv->setChecked(o.ignoreProvider);
    cbClaimFacility->setChecked(o.claimFacility);
    edtTaxIDex->setText(o.taxIdPayers);
    edtOveragePayerIds->setText(o.overagePayerIds);
    cbUseGroup->setChecked(o.useGroup);
    cbOrderingProv->setChecked(o.orderingProvider);
    edtLoop2010AATaxonomy->setText(o.loop2010AATaxonomyPayers);
    edtGroupEx->setText(o.groupExPayers);
    edtEPSDTPayers2310B->setText(o.epsdtPayers2310B);
    edtForce2310B->setText(o.force2310BPayers);
    edtForce2310Ex->setText(o.force2310ExPayers);
}

void Tfrm837::showEvent(QShowEvent *event)
{
    EDTBLUEHCPC->clear();
    PageControl1->setCurrentIndex(0);
    QDialog::showEvent(event);
}

void Tfrm837::btnSaveClick()
{
    const ClaimOptions edited = editedOptions();
    QString error;
    if (!claimoptions::save(edited, settings::SettingsFiles(s_.run), &error)) {
        s_.prompter.showMessage(error);
        return;
    }
    s_.options = edited;
    accept();
}

void Tfrm837::btnCancelClick()
{
    s_.options = claimoptions::load(settings::SettingsFiles(s_.run));
    showOptions(s_.options);
    QDialog::reject();
}

void Tfrm837::reject()
{
    btnCancelClick();
}

void Tfrm837::btnDefaultsClick()
{
    ClaimOptions edited = editedOptions();
    edited.restoreEmptyPayerLists();
    showOptions(edited);
}

void Tfrm837::cbUseClassNameClick()
{
    if (cbUseClassName->isChecked())
        cbUseInsClassName->setChecked(false);
}

void Tfrm837::cbUseInsClassNameClick()
{
    if (cbUseInsClassName->isChecked())
        cbUseClassName->setChecked(false);
}

void Tfrm837::Timer1Timer()
{
    Timer1->stop();
}

ClaimOptions Tfrm837::editedOptions() const
{
    ClaimOptions o;
    o.claimTypeDefault = rgClaimTypeDefault->itemIndex();
    o.verificationReportStyle = rgVerRptStyle->itemIndex();
    o.showFilters = cbShowFilters->isChecked();
    o.medicareBundleCode = EDTCAREHCPC->text();
    o.medicaidBundleCode = EDTCAIDHCPC->text();
    o.defaultTypeOfBill = edtTypOfBill->text();
    o.thcic = cbTHCIC->isChecked();
    o.useAmbulance = chkAmbulance->isChecked();
    o.ambulanceSource = rbAmbulance->itemIndex();
    o.npiOnly = cbNPIONLY->isChecked();
    o.buildOnly = cbBuildOnly->isChecked();
    o.advancedHeaders = cbAdvHeaders->isChecked();
    o.interchangeQualifier = cmbIQualifier->currentText();
    o.useClassName = cbUseClassName->isChecked();
    o.useInsClassName = cbUseInsClassName->isChecked();
    o.ignorePractice = cbIgnorePract->isChecked();
    o.send2010AB = cbSend2010AB->isChecked();
    o.chartOnly = cbChartOnly->isChecked();
    o.ignoreProvider = cbIgnoreProv->isChecked();
    o.claimFacility = cbClaimFacility->isChecked();
    o.taxIdPayers = edtTaxIDex->text();
    o.overagePayerIds = edtOveragePayerIds->text();
    o.useGroup = cbUseGroup->isChecked();
    o.orderingProvider = cbOrderingProv->isChecked();
    o.loop2010AATaxonomyPayers = edtLoop2010AATaxonomy->text();
    o.groupExPayers = edtGroupEx->text();
    o.epsdtPayers2310B = edtEPSDTPayers2310B->text();
    o.force2310BPayers = edtForce2310B->text();
    o.force2310ExPayers = edtForce2310Ex->text();
    return o;
}

QString Tfrm837::BuildAnsiFile(const QStringList &filters, const QString &clearinghouse, const QString &claimType,
                               const QString &sequence, bool diagnostic)
{
    ClaimFileBuilder builder(s_.dm, s_.run, s_.clock, s_.programVersion, s_.buildSettings, loopWriters_);
    ProgressGauges progress(s_.frmProgress);
    QCoreApplication::processEvents();
    const ClaimFileBuilder::Result result =
        builder.BuildAnsiFile({filters, clearinghouse, claimType, sequence, diagnostic}, s_.options, progress);
    buildFailed_ = result.failed;
    if (result.failed && s_.frmOutput)
        s_.frmOutput->showText(result.replacesOutput ? result.outputText : result.outputText + s_.frmOutput->text());
    else if (!result.warnings.isEmpty() && s_.frmOutput)
        s_.frmOutput->showText(result.warnings + s_.frmOutput->text());
    if (result.waitAfterwards)
        waitForTimer1();
    return result.fileName;
}

void Tfrm837::waitForTimer1()
{
    Timer1->start();
    while (Timer1->isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
