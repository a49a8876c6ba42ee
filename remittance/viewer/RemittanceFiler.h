#pragma once

#include "platform/StoredFiles.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// Registers an arriving 835 file (AddFile): each of its 835 transaction sets becomes a row of the
// remittance list (EOBS) and the file moves into the 835 folder. The file keeps its name there unless
// a different file already has it; then it is stored under the first free name "<name>_<n>.<ext>",
// never over the old one. The file is stored (and written to the disk) before its rows, the rows of
// all its sets are written in one transaction, and the arrived copy is deleted only after that: a
// crash at any moment leaves the file listed whole, or its arrived copy where the next import files
// it again. The file is stored the one way every file of the practice is (platform::storedfiles): no
// link followed, no named pipe waited on, nothing replaced. A stored file of the very same bytes is
// this file stored before (a crash after the rows, or another workstation that imported it at the
// same time): its sets, found listed already, are passed over without a word. A set listed already,
// or one that cannot be read, does not keep the others out, and the file is moved also when no set
// could be added, so that nothing received is lost or read twice; when the list cannot be written (a
// set fails for any other reason), nothing of the file is listed and the arrived copy stays for the
// next import. A set paying what a listed one pays (EobRow::sameRemittanceAs)
// is added marked as a duplicate of the first such row; the posting refuses it while that one is posted.
class RemittanceFiler {
public:
    struct Outcome {
        QString storedPath;     // where the file is now; empty when it could not be stored
        std::vector<int> ids;   // the rows added, in file order
        QStringList problems;   // for the user; empty when every set was added
        QString note;           // the file was stored under another name, and which
        bool ok() const { return !storedPath.isEmpty() && problems.isEmpty(); }
    };

    // `eobs` is the connection on the 835 folder `remittanceFolder` (ends with "/").
    RemittanceFiler(platform::db::Connection &eobs, QString remittanceFolder)
        : db_(eobs), folder_(std::move(remittanceFolder))
    {
    }

    // The 835 folder `remittanceFolder` (reports folder + "835/"), made when missing, opened in the
    // reports folder without following a link. Not open, with `error`, when it is a link or cannot be made.
    static platform::storedfiles::Folder openFolder(const QString &remittanceFolder, QString *error);
    // Opens the list's tables in the 835 folder once openFolder found it a folder of its own; throws
    // platform::db::Error when it is not.
    static void openList(platform::db::Connection &eobs, const QString &remittanceFolder);

    // `path`: the file as it arrived (outside the 835 folder). Throws platform::db::Error only when
    // the list itself cannot be opened; every other failure is in the outcome.
    Outcome AddFile(const QString &path, const QDate &today);

private:
    platform::db::Connection &db_;
    QString folder_;
};
