#pragma once

#include "platform/ProgressReporter.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/db/Connection.h"
#include "reports/maintenance/RemittanceListHooks.h"

#include <QString>
#include <QStringList>

#include <optional>

class TfrmOutput;

// The maintenance and conversion commands of the reports window's Tools menu as the user meets them:
// each runs its command on the reports folder, tells the user what could not be done, and ends with the
// message the command ends with. The reports window calls one per menu item; the X12 touch-ups of the
// selected report give back the text the window displays next.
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

    // "Strip CRLF" on the selected report (`fileName`, its kind `ext`, the lines displayed): after
    // "Are you sure?", an X12 report loses every CR and LF. The file's new text, or nothing when the
    // answer was No, the report is no X12 or the file could not be rewritten (then the user is told).
    std::optional<QStringList> StripCRLF(const QString &fileName, const QString &ext, const QStringList &displayed);
    // "Normalize ANSI File" ("New Normalize" with `unpaddedHeader`): an X12 report rewritten one segment
    // a line; its new text, or nothing.
    std::optional<QStringList> NormalizeAnsiFile(const QString &fileName, const QString &ext, bool unpaddedHeader = false);
    // "Decrypt": an encrypted report goes back to `workingFolder`, where the next opening decrypts it.
    // True when the reports window is to close for that.
    bool Decrypt(const QString &displayedText, const QString &fileName, const QString &workingFolder);

private:
    // Runs a command, shows what it could not do and, when given, the closing message (also after a failure).
    template <typename Command>
    void run(Command command, const QString &closing = {});
    // The file's lines after `rewrite` succeeded on it.
    std::optional<QStringList> rewritten(const QString &fileName, bool (*rewrite)(const QString &, QString *));

    Session s_;
};

// Convert835XMLtoTXT of a saved 835 document: its text in the output window, shown modally. Returns the
// path of that text ("TXT" in place of the document's extension), or empty when the document does not
// exist.
QString ShowEra835XmlText(TfrmOutput &output, const QString &xmlPath);
