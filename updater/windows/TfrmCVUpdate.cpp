#include "updater/windows/TfrmCVUpdate.h"

#include "platform/Prompter.h"
#include "updater/FileUpdater.h"
#include "core/windows/TfrmProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

TfrmCVUpdate::TfrmCVUpdate(QString address, TfrmProgress *progress, platform::Prompter *prompter)
    : address_(std::move(address)), progress_(progress), prompter_(prompter)
{
    setObjectName(QStringLiteral("frmCVUpdate"));
    setWindowTitle(QStringLiteral("Tessaline Update"));
    setFixedSize(294, 79);
}

void TfrmCVUpdate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (started_)
        return;
    started_ = true;
    // The work starts once the window is on the screen.
    QTimer::singleShot(0, this, [this] { FormShow(); });
}

void TfrmCVUpdate::FormShow()
{
    progress_->Label1->setText(FileUpdater::targetName(address_));
    progress_->gTotal->hide();
    platform::transfer::HttpClient::Options options;
    options.proxy = platform::transfer::HttpClient::Proxy::System;
    options.progress = [this](qint64 done, qint64 total) {
        // connHTTPProgress: the progress window comes to the front with the download's position.
        progress_->show();
        progress_->raise();
        progress_->downloadProgress(done, total);
        return true;
    };
    const FileUpdater::Report report =
        FileUpdater(QCoreApplication::applicationDirPath(), options).run(address_);
    progress_->close();
    if (!report.message.isEmpty())
        prompter_->showMessage(report.message, platform::Prompter::Icon::Warning);
    QCoreApplication::exit(report.outcome == FileUpdater::Outcome::Replaced ? 0 : 1);
}
