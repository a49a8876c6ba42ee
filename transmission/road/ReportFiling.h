#pragma once

#include "reports/index/ReportsIndex.h"
#include "transmission/session/DownloadedFiles.h"

#include <QString>
#include <QStringList>

#include <functional>

// How the clearinghouse sessions file what they send and fetch in the reports index: a sent file is
// registered as it is; a fetched file first goes through the downloaded-file step (decrypted into
// the working folder when it is an OpenPGP file), then is registered.
namespace reportfiling {

// The reports index's decryption hand-off: the downloaded files put into (and decrypted in) the
// working folder with the practice's enciphered pass phrase, read when the hand-off runs.
std::function<bool(QStringList &files, QString *error)> decryptHandoff(DownloadedFiles &downloads, QString workingFolder,
                                                                       std::function<QString()> passPhrase);

// The sessions' registration; `messages` hears what the index could not do.
std::function<void(const QString &path, bool fetched)> registrar(ReportsIndex &index,
                                                                 std::function<void(const QStringList &)> messages);

}  // namespace reportfiling
