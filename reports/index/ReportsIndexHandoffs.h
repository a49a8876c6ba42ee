#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What the reports index hands on to the parts that own other records. The caller fills in what its
// run has; a hand-off left empty is skipped.
struct ReportsIndexHandoffs {
    // An 835 remittance for the 835 list: the list records it in the remittance folder (the reports
    // folder's "835/") and moves the file there.
    struct Remittance {
        QString path;
        QString remittanceFolder;
        char elementSeparator = 0;
        char segmentTerminator = 0;
    };

    // The claim tracker records the file at `path` (which may not exist) in its own tables; the
    // caller binds the practice database, its credentials and the reports folder.
    std::function<void(const QString &path)> trackFile;
    // Returns false with `error` when the remittance could not be recorded or moved.
    std::function<bool(const Remittance &remittance, QString *error)> addRemittance;
    // Moves each file into the working folder, decrypts the encrypted ones there and replaces each entry
    // of `files` by the resulting path. Returns false with `error` when the step failed as a whole.
    std::function<bool(QStringList &files, QString *error)> decryptFiles;
};
