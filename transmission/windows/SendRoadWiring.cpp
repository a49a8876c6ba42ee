/*
 * Builds the long-lived parts of a transmission and hands them out as callbacks. The constructor
 * opens the reports database and puts the index on it; without a reports folder, or after a
 * database error, index_ stays null and filing is skipped. The callbacks capture this, so the
 * object must outlive whoever holds them.
 */
#include "transmission/windows/SendRoadWiring.h"

#include "platform/Prompter.h"
#include "remittance/viewer/RemittanceHandoff.h"
#include "reports/tracker/ClaimTracker.h"
#include "transmission/road/ReportFiling.h"

SendRoadWiring::SendRoadWiring(const RunValues &run, platform::Prompter &prompter, const ConnectionOptions &connection,
                               QWidget *window)
    : run_(run),
      prompter_(prompter),
      connection_(connection),
      settings_(TransmissionSettings::forProductFolder(run.productFolder)),
      dialup_(window),
      encryptor_(window),
      downloads_([window](const QString &destination, const QString &file,
                          const QString &passPhrase) { return decryptDownloadedFile(window, destination, file, passPhrase); },
                 [&prompter](const QString &text) { prompter.showMessage(text); })
{
    if (run.reportsFolder.isEmpty())
        return;
    ReportsIndexHandoffs handoffs;
    // The tracker records what it follows on the index's own connection, before the index moves the file.
    handoffs.trackFile = tracker::trackFileHandoff(reports_, run.ClearinghouseCode,
                                                   [&prompter](const QString &message) { prompter.showMessage(message); });
    handoffs.addRemittance = remittanceHandoff();   // downloaded 835s join the 835 list
    handoffs.decryptFiles = decryptHandoff();
    try {
        reports_.openFolder(run.reportsFolder);
        // index_ is declared after reports_, so it is destroyed before the connection it works on.
        index_ = std::make_unique<ReportsIndex>(reports_, run.reportsFolder, run.ClearinghouseCode, std::move(handoffs));
        index_->SetupDB();
    } catch (const platform::db::Error &error) {
        // Drops an index whose setup failed partway, so that the null tests below treat it as
        // absent.
        index_.reset();
        prompter.showMessage(error.message());
    }
}

SendRoadWiring::~SendRoadWiring() = default;

std::function<bool(QStringList &files, QString *error)> SendRoadWiring::decryptHandoff()
{
    // The pass phrase is read when a file is decrypted, so one saved later in the session is used
    // without rewiring.
    return reportfiling::decryptHandoff(downloads_, run_.workingFolder, [this] { return connection_.passPhrase; });
}

TfrmFtp::Services SendRoadWiring::ftpServices(TfrmProgress *frmProgress)
{
    TfrmFtp::Services services{settings_, prompter_, frmProgress, {}, {}};
    // Without an index addFile stays empty, while noDownload is set either way.
    if (index_)
        services.addFile = reportfiling::registrar(*index_, [this](const QStringList &messages) {
            for (const QString &message : messages)
                prompter_.showMessage(message);
        });
    services.noDownload = [this] { return connection_.noDownload; };
    return services;
}

std::function<void()> SendRoadWiring::leftoverFiler()
{
    return [this] {
        // The test runs at each call, and a missing index makes the filer a no-op rather than an
        // error.
        if (!index_)
            return;
        for (const QString &message : index_->ImportNew(run_.workingFolder))
            prompter_.showMessage(message);
    };
}

std::function<void(const QString &)> SendRoadWiring::eraExportSetter()
{
    return [this](const QString &folder) {
        if (index_)
            index_->setEraExportFolder(folder);
    };
}
