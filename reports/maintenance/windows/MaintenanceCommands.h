#pragma once

#include "core/data/ProgressReporter.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/db/Connection.h"
#include "reports/maintenance/RemittanceListHooks.h"

#include <QString>

class TfrmOutput;

// The maintenance and conversion commands of the reports window's Tools menu as the user meets them:
// each runs its command on the reports folder, tells the user what could not be done, and ends with the
// message the command ends with. The reports window calls one per menu item; none of them touches the
// displayed report.
class MaintenanceCommands {
public:
    struct Session {
        platform::db::Connection &reports;   // the reports folder's tables
        QString reportsFolder;
        QString submitterId;
        const platform::Clock &clock;
        platform::Prompter &prompter;
        ProgressReporter *progress = nullptr;
    };

    explicit MaintenanceCommands(Session session) : s_(std::move(session)) {}

    // "Pack and Index": ends with "Done."; the reports window closes afterwards.
    void PackAndIndex();
    // "Purge 837 files older than 180 days", "Purge 997 files older than 180 days", "Fix Broken links",
    // "Fix File Extensions", "Delete XML 997": no question asked.
    void Purge837();
    void Purge997();
    void FixBrokenLinks();
    void FixFileExtensions();
    void DeleteXml997();
    // "Recover Files Removed from Index": "Done." also after a failure.
    void RecoverFiles();
    // "Convert Legacy 835s" with 30, 60, 90, 180 days or 0 for all: ends with "Conversion Complete.".
    void ConvertLegacy835s(int days, const RemittanceListHooks &hooks);
    // "Convert Legacy DB" on the practice's data folder.
    void ConvertLegacyDB(const QString &dataFolder);

private:
    // Runs a command, shows what it could not do and, when given, the closing message (also after a failure).
    template <typename Command>
    void run(Command command, const QString &closing = {});

    Session s_;
};

// Convert835XMLtoTXT of a saved 835 document: its text in the output window, shown modally. Returns the
// path of that text ("TXT" in place of the document's extension), or empty when the document does not
// exist.
QString ShowEra835XmlText(TfrmOutput &output, const QString &xmlPath);
