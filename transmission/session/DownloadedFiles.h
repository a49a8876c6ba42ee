#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Puts downloaded report files into a destination folder (the working folder) and decrypts the
// OpenPGP ones there (names ending in ".ASC", ".PGP" or ".GPG", compared without regard to case),
// through the utilities library's decryption with the practice's enciphered pass phrase.
class DownloadedFiles {
public:
    // Decrypts `file` into `destination`; returns the decrypted file's path (the file itself when it
    // was not decrypted). Throws std::exception when the library call fails.
    using Decrypt = std::function<QString(const QString &destination, const QString &file, const QString &passPhrase)>;

    DownloadedFiles(Decrypt decrypt, std::function<void(const QString &)> message)
        : decrypt_(std::move(decrypt)), message_(std::move(message))
    {
    }

    // On return `fileName` is the path to use from now on. A plain file is moved into the folder (an
    // existing file of that name kept when `keepExisting`); an OpenPGP file is decrypted there.
    void DecryptFileGPG(const QString &destination, const QString &passPhrase, QString &fileName, bool keepExisting);
    // The same for each entry; an empty or unreadable file is deleted and its entry left as it was.
    void DecryptFileListGPG(const QString &destination, const QString &passPhrase, QStringList &files, bool keepExisting);

    static bool isOpenPgpName(const QString &fileName);

private:
    Decrypt decrypt_;
    std::function<void(const QString &)> message_;
};
