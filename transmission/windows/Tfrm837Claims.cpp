/*
 * Runs the dialog that filters, sends and downloads claims. Button1Click checks the receiver and
 * claim type, then SendClaims hands SendRoad the form and a set of callbacks made by roadSteps:
 * the road drives the send, and this window supplies the work behind its steps. Uploads and
 * downloads go through dispatch_, which is given freshly read values by dispatchInputs at each
 * call. The steps of one send share one SendJournal, currentKind_ and the live state of the
 * controls. Sending and settling an unfinished send both take a ClaimRoadLock.
 */
#include "transmission/windows/Tfrm837Claims.h"

#include "core/data/ClaimRoadLock.h"
#include "core/data/TdmQuery.h"
#include "core/data/VerificationTables.h"
#include "core/windows/FixedDialog.h"
#include "core/windows/RadioGroup.h"
#include "core/windows/TfrmMain.h"
#include "core/windows/TfrmOutput.h"
#include "core/windows/TfrmProgress.h"
#include "lookup/Quillonco.h"
#include "platform/LibraryText.h"
#include "platform/Prompter.h"
#include "transmission/road/SendJournal.h"
#include "core/settings/ProgramSetupValues.h"
#include "transmission/windows/TfrmFtp.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <array>

namespace {

// ClearEdits puts these two dates in the pickers, so an untouched date filter asks for claims
// created from 01/01/1980 to 12/31/2050.
const QDate FirstCreated(1980, 1, 1);
const QDate LastCreated(2050, 12, 31);

// A maxLength of 0 means no limit of our own: the field keeps Qt's default. The claim number
// fields use this.
QLineEdit *edit(const char *name, int maxLength, bool upper)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (upper)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &text) {
            // setText moves the cursor to the end, so the position is saved and put back. Typing b
            // between A and C gives AbC with the cursor at 2; the text becomes ABC and the cursor
            // returns to 2 instead of jumping to 3. textEdited is not emitted for setText, so this
            // handler does not call itself.
            if (text != text.toUpper()) {
                const int at = e->cursorPosition();
                e->setText(text.toUpper());
                e->setCursorPosition(at);
            }
        });
    return e;
}

QDateEdit *datePicker(const char *name)
{
    auto *d = new QDateEdit;
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    return d;
}

QPushButton *pushButton(QWidget *owner, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, owner);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A from/to pair in a captioned group, with optional picker buttons.
QGroupBox *range(const QString &caption, QLineEdit *from, QLineEdit *to, QPushButton *pickFrom = nullptr,
                 QPushButton *pickTo = nullptr)
{
    auto *group = new QGroupBox(caption);
    auto *form = new QFormLayout(group);
    // A row without a picker holds just the field; with one, field and button share a horizontal
    // line under the same label.
    const auto row = [&](const QString &label, QLineEdit *e, QPushButton *pick) {
        if (!pick) {
            form->addRow(label, e);
            return;
        }
        auto *line = new QHBoxLayout;
        line->addWidget(e);
        line->addWidget(pick);
        form->addRow(label, line);
    };
    row(QStringLiteral("From"), from, pickFrom);
    row(QStringLiteral("To"), to, pickTo);
    return group;
}

}  // namespace

// The parameter has been moved into s_, so everything below must read s_ and not services. The
// receiver line is passed as a callback, which makes the dispatch query the receiver when it needs
// the line instead of keeping values from construction time.
Tfrm837Claims::Tfrm837Claims(Services services, QWidget *parent) : QDialog(parent), s_(std::move(services))
{
    setObjectName(QStringLiteral("frm837Claims"));
    setWindowTitle(QStringLiteral("Electronic Claims"));
    createControls();
    makeFixedDialog(this);
    dispatch_ = std::make_unique<TransmissionDispatch>(TransmissionDispatch::Services{
        s_.settings, s_.prompter, s_.frmFtp, s_.dialup, s_.encryptor, [this] { return receiverLine(); },
        s_.setEraExportFolder, s_.fileLeftovers});
}

Tfrm837Claims::~Tfrm837Claims() = default;

// Both pages have to be built before the connections are made, because the radio group and the
// picker buttons connected here are created by createSendPage and createFiltersPage.
void Tfrm837Claims::createControls()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(createSendPage(), QStringLiteral("S&end Claims"));
    PageControl1->addTab(createFiltersPage(), QStringLiteral("&Filters"));

    Button1 = pushButton(this, "Button1", QStringLiteral("&Send Claims"));
    btnDownload = pushButton(this, "btnDownload", QStringLiteral("&Download"));
    btnViewReports = pushButton(this, "btnViewReports", QStringLiteral("&View Reports"));
    Button2 = pushButton(this, "Button2", QStringLiteral("&Close"));
    Button3 = pushButton(this, "Button3", QStringLiteral("Primary EOB"));
    // The button is hidden but remains wired, and EnableButtons switches it along with the others.
    Button3->setVisible(false);
    auto *panel = new QVBoxLayout;
    for (QPushButton *b : {Button1, btnDownload, btnViewReports, Button2, Button3})
        panel->addWidget(b);
    panel->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(panel);

    connect(Button1, &QPushButton::clicked, this, &Tfrm837Claims::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tfrm837Claims::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tfrm837Claims::Button3Click);
    connect(btnDownload, &QPushButton::clicked, this, &Tfrm837Claims::btnDownloadClick);
    connect(btnViewReports, &QPushButton::clicked, this, &Tfrm837Claims::btnViewReportsClick);
    connect(rgClaimSeq, &RadioGroup::itemIndexChanged, this, &Tfrm837Claims::rgClaimSeqClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tfrm837Claims::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &Tfrm837Claims::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &Tfrm837Claims::SpeedButton3Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &Tfrm837Claims::SpeedButton4Click);
    // QLineEdit has no signal for gaining focus, so the dialog watches the field's events and
    // eventFilter calls edtClaimToEnter.
    edtClaimTo->installEventFilter(this);
    // Push buttons in a QDialog are auto-default; switching that off keeps Close from becoming the
    // button that Enter presses.
    Button2->setAutoDefault(false);
}

QWidget *Tfrm837Claims::createSendPage()
{
    auto *page = new QWidget;
    rgClaimSeq = new RadioGroup(QStringLiteral("Claim Sequence"), page);
    rgClaimSeq->setObjectName(QStringLiteral("rgClaimSeq"));
    // The order is relied on elsewhere: index 0 is recorded as the primary carrier and anything
    // else as the secondary.
    rgClaimSeq->setItems({QStringLiteral("&Primary"), QStringLiteral("Sec&ondary")});
    rgClaimSeq->setItemIndex(0);
    rgClaimType = new RadioGroup(QStringLiteral("Claim Type"), page);
    rgClaimType->setObjectName(QStringLiteral("rgClaimType"));
    // Button1Click turns index 0 into claim kind P and index 1 into I, so a new entry needs a case
    // there too.
    rgClaimType->setItems({QStringLiteral("P&rofessional (1500)"), QStringLiteral("&Institutional (UB)")});
    rgClaimType->setItemIndex(0);
    chkSendToCV = new QCheckBox(QStringLiteral("Do &not send file. (For diagnostic purposes only)"), page);
    chkSendToCV->setObjectName(QStringLiteral("chkSendToCV"));
    cbProduction = new QCheckBox(QStringLiteral("Assume Production"), page);
    cbProduction->setObjectName(QStringLiteral("cbProduction"));
    cbProduction->setVisible(false);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(rgClaimSeq);
    layout->addWidget(rgClaimType);
    layout->addWidget(chkSendToCV);
    layout->addWidget(cbProduction);
    lblHeld = new QLabel(page);
    lblHeld->setObjectName(QStringLiteral("lblHeld"));
    lblHeld->setWordWrap(true);
    // Stays out of sight until showHeldClaims has a text for it.
    lblHeld->hide();
    layout->addWidget(lblHeld);
    layout->addStretch();
    return page;
}

QWidget *Tfrm837Claims::createFiltersPage()
{
    auto *page = new QWidget;
    edtChartFrm = edit("edtChartFrm", 8, true);
    edtChartTo = edit("edtChartTo", 8, true);
    edtClaimFrm = edit("edtClaimFrm", 0, false);
    edtClaimTo = edit("edtClaimTo", 0, false);
    edtProviderFrm = edit("edtProviderFrm", 5, true);
    edtProviderTo = edit("edtProviderTo", 5, true);
    edtCodeFrm = edit("edtCodeFrm", 2, true);
    edtCodeTo = edit("edtCodeTo", 2, true);
    edtBatch = edit("edtBatch", 9, false);
    edtDCFrom = datePicker("edtDCFrom");
    edtDCTo = datePicker("edtDCTo");
    SpeedButton1 = pushButton(page, "SpeedButton1", QStringLiteral("..."));
    SpeedButton2 = pushButton(page, "SpeedButton2", QStringLiteral("..."));
    SpeedButton3 = pushButton(page, "SpeedButton3", QStringLiteral("..."));
    SpeedButton4 = pushButton(page, "SpeedButton4", QStringLiteral("..."));

    auto *dates = new QGroupBox(QStringLiteral("Claim Date C&reated"));
    auto *dateForm = new QFormLayout(dates);
    dateForm->addRow(QStringLiteral("From"), edtDCFrom);
    dateForm->addRow(QStringLiteral("To"), edtDCTo);
    auto *batch = new QGroupBox(QStringLiteral("&Batch Number (Caution, this will bill regardless of Claim Status)"));
    // Colours the caption, which warns that a batch number overrides the claim status.
    batch->setStyleSheet(QStringLiteral("QGroupBox { color: red; }"));
    auto *batchLayout = new QVBoxLayout(batch);
    batchLayout->addWidget(edtBatch);

    auto *grid = new QVBoxLayout(page);
    grid->addWidget(range(QStringLiteral("C&hart Number"), edtChartFrm, edtChartTo, SpeedButton1, SpeedButton2));
    grid->addWidget(range(QStringLiteral("Cl&aim Number"), edtClaimFrm, edtClaimTo));
    grid->addWidget(range(QStringLiteral("Claim &Provider"), edtProviderFrm, edtProviderTo, SpeedButton3, SpeedButton4));
    grid->addWidget(range(QStringLiteral("Claim Billin&g Code"), edtCodeFrm, edtCodeTo));
    grid->addWidget(dates);
    grid->addWidget(batch);
    return page;
}

void Tfrm837Claims::connectCommands(TfrmMain &frmMain)
{
    frmMain.targets.sendClaims = [this] { exec(); };
    // A send cut short by the last run is settled as soon as the program is ready.
    connect(&frmMain, &TfrmMain::ready, this, [this] {
        // Qt does not support exceptions leaving a slot, so a failure to settle is turned into a
        // warning and the program carries on starting.
        try {
            SettleUnfinishedSends();
        } catch (const std::exception &e) {
            s_.prompter.showMessage(QString::fromLocal8Bit(e.what()), platform::Prompter::Icon::Warning);
        }
    });
    frmMain.targets.receiveOnly = [this] { ReceiveOnly(); };
    // "View Claim Responses" opens the reports window; without one the command stays disabled.
    if (s_.viewReports)
        frmMain.targets.viewClaimResponses = [this] { btnViewReports->click(); };
}

// Each showing starts with empty filters and the default claim type from the Claim Options. The
// claim sequence is not reset here, so it keeps the last choice. The held notice is refreshed
// before the window appears, since claims may have been held or released since the last time.
void Tfrm837Claims::showEvent(QShowEvent *event)
{
    ClearEdits();
    rgClaimType->setItemIndex(s_.claimOptions.claimTypeDefault);
    showHeldClaims();
    QDialog::showEvent(event);
}

void Tfrm837Claims::showHeldClaims()
{
    QString held;
    try {
        // A closed connection and a failed read both leave the text empty, which hides the label
        // below.
        if (s_.dm.connCorvessa.isOpen())
            held = SendJournal::heldNotice(s_.dm.connCorvessa);
    } catch (const platform::db::Error &) {
        // The own tables cannot be read now: the send road says why when it runs.
    }
    lblHeld->setText(held);
    lblHeld->setVisible(!held.isEmpty());
}

bool Tfrm837Claims::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: it still goes to the base class, so the field takes the focus in
    // the normal way.
    if (watched == edtClaimTo && event->type() == QEvent::FocusIn)
        edtClaimToEnter();
    return QDialog::eventFilter(watched, event);
}

void Tfrm837Claims::ClearEdits()
{
    // The search goes through all levels of children and so also reaches the line edits Qt keeps
    // inside the two date pickers. The dates therefore have to be set after this loop; set before
    // it, their text would be wiped.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->clear();
    for (QCheckBox *c : findChildren<QCheckBox *>())
        c->setChecked(false);
    edtDCFrom->setDate(FirstCreated);
    edtDCTo->setDate(LastCreated);
}

// Switches the five command buttons only. The filter fields and their picker buttons stay as they
// are during a send, which works on the filter values copied at its start.
void Tfrm837Claims::EnableButtons(bool enabled)
{
    for (QPushButton *b : {Button1, Button2, Button3, btnDownload, btnViewReports})
        b->setEnabled(enabled);
}

void Tfrm837Claims::rgClaimSeqClick()
{
    // With data version 19 a click on Secondary shows the message and falls back to Primary; with
    // 20 it stands. Going back to index 0 cannot repeat the message, because the test needs index
    // 1.
    if (rgClaimSeq->itemIndex() == 1 && s_.run.medisoftDataVersion < 20) {
        s_.prompter.showMessage(QStringLiteral("Secondary claim submission is not available in this version of the Medisoft."));
        rgClaimSeq->setItemIndex(0);
    }
}

void Tfrm837Claims::edtClaimToEnter()
{
    // Saves typing for a single claim: with 1200 in From and To empty, entering To makes the range
    // 1200 to 1200. A value already in To is left alone.
    if (edtClaimTo->text().isEmpty())
        edtClaimTo->setText(edtClaimFrm->text());
}

QString Tfrm837Claims::pick(bool patient)
{
    // The lookup functions exchange text through raw byte buffers, not QString. The dictionary
    // path is written into one buffer, the choice is read back from the other, and both have the
    // size that librarytext defines.
    std::array<unsigned char, platform::librarytext::ResultBufferSize> result{};
    std::array<unsigned char, platform::librarytext::ResultBufferSize> path{};
    platform::librarytext::writeResult(path.data(), s_.run.dictionaryPath);
    if (patient)
        dllGetPatient(result.data(), this, path.data());
    else
        dllGetProvider(result.data(), this, path.data());
    return platform::librarytext::read(result.data());
}

void Tfrm837Claims::SpeedButton1Click()
{
    edtChartFrm->setText(pick(true));
    // Moves on to the other end of the range, so the user can pick or type it next.
    edtChartTo->setFocus();
}

void Tfrm837Claims::SpeedButton2Click()
{
    edtChartTo->setText(pick(true));
}

void Tfrm837Claims::SpeedButton3Click()
{
    edtProviderFrm->setText(pick(false));
    edtProviderTo->setFocus();
}

void Tfrm837Claims::SpeedButton4Click()
{
    edtProviderTo->setText(pick(false));
}

// The build step receives this list by position, so the order is a contract: 0 and 1 chart, 2 and
// 3 claim, 4 and 5 provider, 6 and 7 billing code, 8 and 9 creation date, 10 batch. Dates are
// written like 01/01/1980 whatever the locale, and empty fields are passed as empty strings.
QStringList Tfrm837Claims::filters() const
{
    const QString format = QStringLiteral("MM/dd/yyyy");
    return {edtChartFrm->text(),    edtChartTo->text(),           edtClaimFrm->text(),
            edtClaimTo->text(),     edtProviderFrm->text(),       edtProviderTo->text(),
            edtCodeFrm->text(),     edtCodeTo->text(),            edtDCFrom->date().toString(format),
            edtDCTo->date().toString(format), edtBatch->text()};
}

ReceiverLine Tfrm837Claims::receiverLine() const
{
    ReceiverLine line;
    platform::db::Query row = s_.dm.receivers.qryEDIReceiver(s_.run.ReceiverCode);
    // A receiver code with no row gives a line with its default values and raises no error here.
    if (!row.next())
        return line;
    line.dataPhone = row.text(QStringLiteral("Data Phone"));
    line.dialingPrefix = row.text(QStringLiteral("Dialing Prefix"));
    line.dialingSuffix = row.text(QStringLiteral("Dialing Suffix"));
    line.ftpAddress = row.text(QStringLiteral("FtpAddress"));
    line.transmissionMode = row.text(QStringLiteral("Transmission Mode"));
    line.submitterPassword1 = row.text(QStringLiteral("Submitter Password 1"));
    return line;
}

// Takes a snapshot by value. Callers must settle the connection type first, because a type chosen
// afterwards does not reach a snapshot already taken. The setup values are read from their saved
// state at each call, so changes saved between two sends are picked up.
DispatchInputs Tfrm837Claims::dispatchInputs() const
{
    const ProgramSetupValues setup = ProgramSetupValues::saved(s_.run);
    DispatchInputs in;
    in.clearinghouseCode = s_.run.ClearinghouseCode;
    in.connectionType = s_.connection.connectionType;
    in.activeMode = s_.connection.activeMode;
    in.recipientKeyId = s_.connection.recipientKeyId;
    in.senderKeyId = s_.connection.senderKeyId;
    in.submitterId = s_.run.submitterId;
    in.submitterPassword = s_.run.submitterPassword;
    in.workingFolder = s_.run.workingFolder;
    in.subOfficeName = setup.subOfficeName;
    in.eraExportFolder = setup.eraExportFolder;
    return in;
}

bool Tfrm837Claims::TransmitClaims(const QString &claimKind, const QString &fileName, int &received)
{
    return dispatch_->TransmitClaims(dispatchInputs(), claimKind, fileName, received);
}

void Tfrm837Claims::chooseDefaultConnectionType()
{
    // Type 0 is a real choice, the dial-up entry of the connection setup, so only a negative value
    // counts as not chosen.
    if (s_.connection.connectionType >= 0)
        return;
    const QString message = s_.connection.chooseType(ConnectionTypeRule::DefaultType, s_.run.ClearinghouseCode);
    if (!message.isEmpty())
        s_.prompter.showMessage(message);
}

void Tfrm837Claims::ReceiveOnly()
{
    // Must come before dispatchInputs, which copies the connection type.
    chooseDefaultConnectionType();
    dispatch_->ReceiveOnly(dispatchInputs());
}

void Tfrm837Claims::ShowReports()
{
    if (s_.viewReports)
        s_.viewReports(s_.run.reportsFolder, ProgramSetupValues::saved(s_.run).eraExportFolder);
}

void Tfrm837Claims::Button1Click()
{
    platform::db::Query row = s_.dm.receivers.qryEDIReceiver(s_.run.ReceiverCode);
    // A missing receiver row and an empty Submitter ID 1 both end as an empty string, and so lead
    // to the same message below.
    const QString submitter = row.next() ? row.text(QStringLiteral("Submitter ID 1")) : QString();
    const QString noSubmitter = QStringLiteral("You do not have a submitter ID 1 for this EMC/EDI Receiver.");
    // Tested before the submitter ID: an institutional send to P2PLINK without a submitter ID gets
    // this message and not the other one.
    if (rgClaimType->itemIndex() == 1 && s_.run.ClearinghouseCode == QLatin1String("P2PLINK")) {
        s_.prompter.showMessage(QStringLiteral("Sending institutional claims to P2PLink are not support in this module."));
        return;
    }
    // Covers a radio group with nothing selected; the click then ends without a message.
    if (rgClaimType->itemIndex() != 0 && rgClaimType->itemIndex() != 1)
        return;
    if (submitter.isEmpty()) {
        s_.prompter.showMessage(noSubmitter);
        return;
    }
    SendClaims(rgClaimType->itemIndex() == 0 ? QStringLiteral("P") : QStringLiteral("I"));
}

// Collects what stays fixed for one send. The choices made on the form travel separately in
// SendRoad::Form.
SendRoad::Options Tfrm837Claims::roadOptions() const
{
    SendRoad::Options options;
    options.clearinghouseCode = s_.run.ClearinghouseCode;
    options.dataVersion = s_.run.medisoftDataVersion;
    options.buildOnly = s_.claimOptions.buildOnly;
    options.claimFacility = s_.claimOptions.claimFacility;
    options.npiOnly = s_.claimOptions.npiOnly;
    options.reportStyle = s_.claimOptions.verificationReportStyle;
    options.exportFolder = ProgramSetupValues::saved(s_.run).exportFolder837;
    options.reportsFolder = s_.run.reportsFolder;
    return options;
}

std::shared_ptr<SendJournal> Tfrm837Claims::makeJournal()
{
    // Lets the journal ask whether a recorded upload arrived. Kind, remote path and size come from
    // the record and not from currentKind_, since the record may stem from an earlier run with
    // another claim kind. The connection values are the present ones.
    return std::make_shared<SendJournal>(s_.dm, s_.clock, s_.prompter, [this](const SendRecord &record, QString *detail) {
        return dispatch_->checkUpload(dispatchInputs(), record.claimKind, record.remotePath, record.size, detail);
    });
}

void Tfrm837Claims::SettleUnfinishedSends()
{
    ClaimRoadLock claims(s_.dm.connCorvessa);
    // The lock object lives until the method returns, so it spans both the settling and the
    // refresh of the notice.
    if (!claims.take())
        return;   // another workstation sends: it settles them itself
    makeJournal()->settle(s_.run.ReceiverCode, s_.frmProgress);
    showHeldClaims();
}

// The callbacks hold the journal through a shared_ptr, so it lives as long as any of them does.
// They hold this window by plain pointer and read its controls when they run, not when they are
// made.
SendRoad::Steps Tfrm837Claims::roadSteps(const std::shared_ptr<SendJournal> &journal)
{
    SendRoad::Steps steps;
    steps.settle = [this, journal] { journal->settle(s_.run.ReceiverCode, s_.frmProgress); };
    steps.recordSend = [this, journal](const QString &path) {
        // The record is begun before the FTP window gets the journal's upload watch, so there is
        // an open record by the time an upload can be reported. The comparison with 0 is true for
        // dial-up (type 0) and also for a type still unset.
        journal->begin(s_.run.ReceiverCode, currentKind_,
                       rgClaimSeq->itemIndex() == 0 ? BillingPlan::Carrier::Primary : BillingPlan::Carrier::Secondary,
                       cbProduction->isChecked(), s_.connection.connectionType <= 0, path);
        s_.frmFtp.watchUploads(journal->uploadWatch());
    };
    steps.notSent = [journal] { journal->notSent(); };
    steps.claimRoad = [this]() -> std::unique_ptr<ClaimRoadLock> {
        auto claims = std::make_unique<ClaimRoadLock>(s_.dm.connCorvessa);
        // Null tells the road that the turn was not obtained. Otherwise ownership passes to the
        // road, which decides how long the lock object lives.
        return claims->take() ? std::move(claims) : nullptr;
    };
    steps.prepareTables = [this] { verificationtables::recreate(s_.dm.connCorvessa); };
    // The buttons go off where the road's guard holds (its `finish` turns them on again), so an
    // error before it (the verification tables) leaves the window as it was.
    steps.build = [this](const QStringList &filters, const QString &clearinghouse, const QString &kind,
                         const QString &sequence, bool diagnostic) {
        EnableButtons(false);
        return s_.build(filters, clearinghouse, kind, sequence, diagnostic);
    };
    steps.showBuildErrors = [this] {
        if (s_.frmOutput)
            s_.frmOutput->exec();
    };
    steps.showFileText = [this](const QString &path) {
        if (!s_.frmOutput)
            return;
        QFile file(path);
        // Latin-1 maps each byte to one character, so no byte of the file is lost or rejected in
        // the display. If the file cannot be opened, the window is still shown, without new text.
        if (file.open(QIODevice::ReadOnly))
            s_.frmOutput->showText(QString::fromLatin1(file.readAll()));
        s_.frmOutput->exec();
    };
    steps.verifiedClaims = [this] {
        platform::db::Query claims = s_.dm.verify.qryVerifyClaims();
        int count = 0;
        // The rows are counted by walking through them; an empty result gives 0.
        while (claims.next())
            ++count;
        return count;
    };
    steps.showVerificationReport = s_.showVerificationReport;
    steps.transmit = [this](const QString &kind, const QString &path, int &received, bool &sentSoFar) {
        try {
            return TransmitClaims(kind, path, received);
        } catch (...) {
            // An exception takes the return value with it, so what the FTP window knows about the
            // upload is saved in sentSoFar before the exception goes on. After a normal return
            // sentSoFar is untouched and the returned value counts.
            sentSoFar = s_.frmFtp.SendResult();
            throw;
        }
    };
    steps.markBilled = [this, journal](int sequence) {
        // The carrier comes from the sequence the road passes in, mapped as in recordSend: 0 is
        // primary, anything else secondary.
        return journal->markBilled(s_.run.ReceiverCode,
                                   sequence == 0 ? BillingPlan::Carrier::Primary : BillingPlan::Carrier::Secondary,
                                   cbProduction->isChecked(), s_.frmProgress);
    };
    steps.receiveOnly = [this] { ReceiveOnly(); };
    steps.showReports = [this] { ShowReports(); };
    steps.heldClaims = [this] { return SendJournal::heldNotice(s_.dm.connCorvessa); };
    steps.finish = [this] {
        showHeldClaims();
        // The FTP window outlives this send, so the journal's watch is taken off it; otherwise
        // later transfers would still be reported to a finished journal.
        s_.frmFtp.watchUploads({});
        EnableButtons(true);
        // The diagnostic tick holds for one send only, so the next one transmits unless it is
        // ticked again.
        chkSendToCV->setChecked(false);
        if (s_.frmProgress)
            s_.frmProgress->close();
    };
    return steps;
}

void Tfrm837Claims::SendClaims(const QString &claimKind)
{
    // The order matters: recordSend reads both the connection type and currentKind_, so they are
    // set before the road runs. The form is copied here, which keeps filters, sequence and
    // diagnostic tick the same from start to end of the send. Each send gets its own journal.
    chooseDefaultConnectionType();
    SendRoad::Form form{filters(), rgClaimSeq->itemIndex(), chkSendToCV->isChecked()};
    currentKind_ = claimKind;
    SendRoad(s_.prompter, roadSteps(makeJournal())).SendClaims(claimKind, form, roadOptions());
}

void Tfrm837Claims::btnDownloadClick()
{
    ReceiveOnly();
}

void Tfrm837Claims::btnViewReportsClick()
{
    ShowReports();
}

void Tfrm837Claims::Button2Click()
{
    close();
}

void Tfrm837Claims::Button3Click()
{
    // The buttons come back on both paths; on an exception they are enabled first and the error
    // then goes on to the caller.
    EnableButtons(false);
    try {
        if (s_.primaryEOB)
            s_.primaryEOB();
    } catch (...) {
        EnableButtons(true);
        throw;
    }
    EnableButtons(true);
}
