#pragma once

#include "core/data/RunValues.h"
#include "platform/db/Connection.h"
#include "reports/index/ReportsIndex.h"
#include "transmission/ConnectionOptions.h"
#include "transmission/dispatch/LibraryServices.h"
#include "transmission/session/DownloadedFiles.h"
#include "transmission/session/TransmissionSettings.h"
#include "transmission/windows/TfrmFtp.h"

#include <memory>

class QWidget;

namespace platform {
class Prompter;
}

// What the program's send road is made of besides its windows: the transmission settings, the
// reports index on the reports folder (where the sessions file what they send and fetch, decrypting
// downloads with the pass phrase of the connection options in force), and the dial-up and encryption
// libraries.
class SendRoadWiring {
public:
    SendRoadWiring(const RunValues &run, platform::Prompter &prompter, const ConnectionOptions &connection, QWidget *window);
    ~SendRoadWiring();

    const TransmissionSettings &settings() const { return settings_; }
    DialupLibrary &dialup() { return dialup_; }
    ClaimEncryptor &encryptor() { return encryptor_; }
    TfrmFtp::Services ftpServices(TfrmProgress *frmProgress);
    std::function<void(const QString &)> eraExportSetter();
    // Files what an earlier download left in the working folder (the index's import of it), telling
    // the user what it could not file.
    std::function<void()> leftoverFiler();
    // The decryption of downloaded files with the pass phrase in force, as the index uses it.
    std::function<bool(QStringList &files, QString *error)> decryptHandoff();

private:
    const RunValues &run_;
    platform::Prompter &prompter_;
    const ConnectionOptions &connection_;
    TransmissionSettings settings_;
    DialupExports dialup_;
    EncryptExport encryptor_;
    DownloadedFiles downloads_;
    platform::db::Connection reports_;
    std::unique_ptr<ReportsIndex> index_;
};
