#pragma once

#include "platform/ProgressReporter.h"
#include "platform/db/Connection.h"
#include "reports/index/EdiFilesStore.h"
#include "reports/index/ReportsIndexHandoffs.h"

#include <QString>
#include <QStringList>

// Registers the files the program sends and receives: each is classified by its name and content,
// X12 files are rewritten one segment per line, claim files and reports go to the claim tracker and
// 835 remittances to the 835 list, and every other file is moved into the reports folder under its
// upper-case name with its row in the reports index (ediFiles), as one unit that a crash never
// leaves half done: the next import finishes it. A report whose name another report has in the folder
// or the index is filed as "<stem>_2.<ext>" (the first free number), never over the other.
class ReportsIndex {
public:
    // `reports` is the connection on the reports folder's tables; `reportsFolder` ends with "/".
    ReportsIndex(platform::db::Connection &reports, QString reportsFolder, QString clearinghouseCode,
                 ReportsIndexHandoffs handoffs);

    // Creates the index table when missing. Throws platform::db::Error.
    void SetupDB();

    // When not empty (upper case, trailing "/"), every 835 met is also copied there.
    void setEraExportFolder(const QString &folder) { ERAExportFolder = folder; }
    const QString &eraExportFolder() const { return ERAExportFolder; }

    struct Outcome {
        enum Kind {
            Registered,   // moved into the reports folder with its row
            Kept,         // 835, eligibility or encrypted file: no row, left where the hand-off put it
            Missing,      // no such file
            Failed,       // not registered; `message` says why
        };
        Kind kind = Missing;
        QString path;      // where the file is now
        QString ext;       // its kind
        QString message;   // why it failed, or a side step that failed (the ERA export copy)
    };

    // Registers one file (its full path). `printed` goes into the row.
    Outcome AddFile(const QString &fileName, bool printed);

    // Registers a list of files in order, after decrypting them when `decrypt` is set. A file that fails
    // does not stop the list; a failed decryption registers nothing. Returns the messages to show.
    QStringList AddFiles(QStringList files, bool printed, bool decrypt, ProgressReporter *progress = nullptr);

    // Registers every file of `sourceFolder` (the working folder). Nothing when the folder is missing.
    QStringList ImportNew(const QString &sourceFolder, ProgressReporter *progress = nullptr);
    // The same, with the rows marked printed.
    QStringList ImportLegacy(const QString &sourceFolder, ProgressReporter *progress = nullptr);

    // Files what a filing cut short left in the reports folder under its filing name: the row is
    // written when it is missing, then the file takes its own name. Both imports run it first; it
    // costs one listing of the reports folder. Returns the messages to show.
    QStringList finishInterruptedFilings();

private:
    QStringList importFolder(const QString &sourceFolder, bool printed, ProgressReporter *progress);
    Outcome registerFile(const QString &path, const QString &ext, bool printed);
    QString nameToFile(const QString &path, const QString &upperName);
    EdiFilesStore::Row rowFor(const QString &path, const QString &ext, bool printed) const;
    bool writeRow(const EdiFilesStore::Row &row, QString *error);
    void removeRow(const QString &fileName);
    bool finishFiling(const QString &staged, const QString &target, QString *error);

    platform::db::Connection &db_;
    QString reportsFolder_;
    QString clearinghouseCode_;
    ReportsIndexHandoffs handoffs_;
    QString ERAExportFolder;
};
