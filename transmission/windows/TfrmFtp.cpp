#include "transmission/windows/TfrmFtp.h"

#include "core/windows/TfrmProgress.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

using platform::transfer::FtpClient;

TfrmFtp::TfrmFtp(Services services, QWidget *parent) : QDialog(parent), s_(std::move(services))
{
    setObjectName(QStringLiteral("frmFtp"));
    setWindowTitle(QStringLiteral("FTP session"));
    resize(605, 264);
    GroupBox1 = new QGroupBox(QStringLiteral("FTP Status"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    mmoStatus = new QTextEdit(GroupBox1);
    mmoStatus->setObjectName(QStringLiteral("mmoStatus"));
    mmoStatus->setReadOnly(true);
    auto *groupLayout = new QVBoxLayout(GroupBox1);
    groupLayout->addWidget(mmoStatus);
    Button2 = new QPushButton(QStringLiteral("&Disconnect"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button4 = new QPushButton(QStringLiteral("&Setup"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setVisible(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    connect(Button2, &QPushButton::clicked, this, &TfrmFtp::Button2Click);
    connect(Button4, &QPushButton::clicked, this, &TfrmFtp::Button4Click);
    session_ = std::make_unique<FtpSession>(s_.settings, hooks());
}

TfrmFtp::~TfrmFtp() = default;

FtpSession::Hooks TfrmFtp::hooks()
{
    FtpSession::Hooks h;
    h.caption = [this](const QString &caption) { setWindowTitle(caption); };
    h.routineLine = [this](const QString &line) {
        QTextCursor cursor(mmoStatus->document());
        cursor.movePosition(QTextCursor::Start);
        cursor.insertText(line + QLatin1Char('\n'));
        QCoreApplication::processEvents();
    };
    h.logLine = [this](const QString &line) { mmoStatus->append(line); };
    h.message = [this](const QString &text) { s_.prompter.showMessage(text); };
    h.warning = [this](const QString &text) { s_.prompter.showMessage(text, platform::Prompter::Icon::Warning); };
    h.progress = [this](qint64 done, qint64 total) {
        if (s_.frmProgress && total > 0) {
            if (!s_.frmProgress->isVisible())
                s_.frmProgress->show();
            s_.frmProgress->downloadProgress(done, total);
        }
        QCoreApplication::processEvents();
        return true;
    };
    h.confirmHostKey = [this](const platform::transfer::HostKey &key) {
        const bool trusted = s_.prompter.askYesNo(
            QStringLiteral("The server %1 is not known yet. Its %2 key has the fingerprint %3. Trust this server "
                           "and remember its key?")
                .arg(key.host, key.type, key.fingerprint),
            platform::Prompter::Answer::No);   // trusting a key is a deliberate choice, never a reflex
        return trusted ? FtpClient::HostKeyAnswer::AcceptAndRemember : FtpClient::HostKeyAnswer::Reject;
    };
    h.addFile = [this](const QString &path, bool fetched) {
        if (s_.addFile)
            s_.addFile(path, fetched);
    };
    return h;
}

bool TfrmFtp::runRoutine(const RoutineCall &call)
{
    show();   // FormShow clears the log and the count
    SendResult_ = false;
    FileReceived_ = false;
    Connected_ = false;
    running_ = true;
    FtpSession::Hooks current = hooks();
    current.noDownload = s_.noDownload && s_.noDownload();
    current.upload = uploadWatch_;
    session_ = std::make_unique<FtpSession>(s_.settings, current);
    SessionOutcome outcome;
    try {
        outcome = session_->run(call);
    } catch (...) {
        running_ = false;
        SendResult_ = session_->sentSoFar();
        throw;
    }
    running_ = false;
    if (s_.frmProgress)
        s_.frmProgress->close();
    SendResult_ = outcome.sent;
    FileReceived_ = outcome.fileReceived;
    Connected_ = outcome.connected;
    ReceivedFiles_ = outcome.receivedFiles;
    failedDownloads_ = outcome.failedDownloads;
    hide();
    return SendResult_;
}

UploadCheck TfrmFtp::checkUpload(const RoutineCall &call, const QString &remotePath, qint64 size, QString *detail)
{
    return FtpSession(s_.settings, hooks()).checkUpload(call, remotePath, size, detail);
}

void TfrmFtp::showEvent(QShowEvent *event)
{
    mmoStatus->clear();
    ReceivedFiles_ = 0;
    QDialog::showEvent(event);
}

void TfrmFtp::Button2Click()
{
    if (running_
        && !s_.prompter.askYesNo(QStringLiteral("Disconnecting before this process is through will cause the program "
                                                "to not mark your claims sent. Do you want to continue?"),
                                                platform::Prompter::Answer::No))
        return;
    if (running_)
        session_->requestCancel();
    hide();
}

void TfrmFtp::Button4Click()
{
    SetupFTP();
}
