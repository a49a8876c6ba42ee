#include "utilities/FileEncryption.h"

#include "platform/Paths.h"
#include "platform/PrivateFiles.h"
#include "utilities/TGpgFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>

namespace {

// A hidden temporary file beside `target` for gpg (or a copy) to write into; renamed into place when
// complete, removed otherwise. It is made readable by its owner only, and takes its final mode just
// before the rename: the library runs under its caller's file-creation mask, which may let everyone
// read new files, and what it writes holds practice data.
class PartFile {
public:
    explicit PartFile(const QString &target)
        : file_(QFileInfo(target).absolutePath() + QStringLiteral("/.quillon-XXXXXX.part"))
    {
        if (!file_.open())
            throw std::runtime_error("no temporary file beside the target");
        file_.close();
    }

    QString path() const { return file_.fileName(); }

    // Writes `data` into the file; throws when the disk does not take all of it.
    void fill(const QByteArray &data)
    {
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
            throw std::runtime_error(file.errorString().toStdString());
        file.close();
        if (file.error() != QFileDevice::NoError)
            throw std::runtime_error(file.errorString().toStdString());
    }

    // Renames the file over `target`. It keeps the permissions of a file it replaces, other users'
    // taken away; a new file gets those of a file of practice data.
    void moveTo(const QString &target)
    {
        struct stat replaced {};
        const mode_t mode = ::stat(QFile::encodeName(target).constData(), &replaced) == 0
            ? replaced.st_mode & 0777 & ~S_IRWXO
            : platform::privateMode(0666);
        if (::chmod(QFile::encodeName(path()).constData(), mode) != 0
            || std::rename(QFile::encodeName(path()).constData(), QFile::encodeName(target).constData()) != 0)
            throw std::runtime_error(std::strerror(errno));
        file_.setAutoRemove(false);
    }

private:
    QTemporaryFile file_;
};

// The upper-cased last three characters of a name whose fourth-last character is "."; else empty.
QString extension3(const QString &fileName)
{
    if (fileName.size() < 4 || fileName.at(fileName.size() - 4) != QLatin1Char('.'))
        return {};
    return fileName.right(3).toUpper();
}

// Waits with pending events processed (the caller's windows stay responsive).
void pause(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

// What gpg said about a failed run; when it said nothing (it could not be started), a message that
// says so instead of an empty box.
QString gpgMessage(const TGpgFile &gpg)
{
    if (!gpg.statusMessage().isEmpty())
        return gpg.statusMessage();
    if (!gpg.errorText().trimmed().isEmpty())
        return gpg.errorText();
    return QStringLiteral("GnuPG could not be run. Please check that GnuPG is installed.");
}

}  // namespace

QString FileEncryption::DecryptedName(const QString &file)
{
    const QString name = QFileInfo(file).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name.left(3) : name.left(dot + 4);
}

FileEncryption::Outcome FileEncryption::DoEncryptGPG(const QString &file, const QString &firstKey,
                                                     const QString &secondKey) const
{
    Outcome outcome;
    const QString output = file + QStringLiteral(".pgp");
    try {
        const QString list = QLatin1Char('"') + firstKey + QStringLiteral("\",\"") + secondKey + QLatin1Char('"');
        PartFile part(output);
        TGpgFile gpg;
        if (gpg.Encrypt(file, part.path(), TGpgFile::recipientsFromList(list)) != TGpgFile::Encrypted) {
            outcome.messages << gpgMessage(gpg);
            return outcome;
        }
        part.moveTo(output);
        outcome.result = output;
    } catch (const std::exception &) {
        outcome.messages << QStringLiteral("Error occured while encrypting file: ") + file + QLatin1Char('.');
    }
    return outcome;
}

FileEncryption::Outcome FileEncryption::DoDecryptGPG(const QString &destinationFolder, const QString &file,
                                                     const QString &storedPassPhrase, bool quiet,
                                                     bool deleteSource) const
{
    Outcome outcome;
    const auto report = [&](const QString &text) { (quiet ? outcome.outputLines : outcome.messages) << text; };
    const QString failed = QStringLiteral("Could not decrypt file ") + file;
    const QString name = DecryptedName(file);
    const QString output = platform::paths::withTrailingSlash(destinationFolder) + name;
    bool decrypted = false;
    try {
        if (!platform::paths::isSafeComponent(name))
            throw std::runtime_error("the decrypted file's name is not a file name");
        PartFile part(output);
        TGpgFile first;
        const TGpgFile *run = &first;
        int status = first.Decrypt(cipher_.Decryptpwd(storedPassPhrase), file, part.path());
        TGpgFile second;
        if (status != TGpgFile::Decrypted) {
            pause(RetryPauseMs);
            run = &second;
            status = second.Decrypt(cipher_.Decryptpwd(secondStoredPassPhrase_), file, part.path());
        }
        if (status == TGpgFile::Decrypted) {
            part.moveTo(output);
            decrypted = true;
            // When the file was decrypted in place of itself, the input is the result.
            if (deleteSource && !sameFile(file, output))
                QFile::remove(file);
        } else {
            report(gpgMessage(*run));
        }
    } catch (const std::exception &) {
        report(failed);
    }
    if (decrypted) {
        outcome.result = output;
    } else {
        report(failed);
        outcome.result = file;
    }
    return outcome;
}

FileEncryption::Outcome FileEncryption::DecryptCopyFile(const QString &destinationFolder, const QString &file,
                                                        bool keepExisting) const
{
    Outcome outcome;
    const QFileInfo info(file);
    if (!info.isFile() || info.size() <= 0 || !info.isReadable()) {
        QFile::remove(file);
        return outcome;
    }
    const QString extension = extension3(info.fileName());
    if (extension == QLatin1String("ASC") || extension == QLatin1String("PGP") || extension == QLatin1String("GPG")) {
        try {
            outcome = DoDecryptGPG(destinationFolder, file, passPhrase_, true, true);
        } catch (const std::exception &) {
            outcome.messages << QStringLiteral("There was a problem decoding the file ") + file
                                    + QStringLiteral(". It is possible that the file that is encoded already exists.");
        }
        return outcome;
    }

    const QString target = platform::paths::withTrailingSlash(destinationFolder) + info.fileName();
    if (target.compare(file, Qt::CaseInsensitive) == 0 || sameFile(file, target))
        return outcome;
    if (!(keepExisting && QFile::exists(target))) {
        QFile source(file);
        try {
            if (!source.open(QIODevice::ReadOnly))
                throw std::runtime_error(source.errorString().toStdString());
            PartFile part(target);
            part.fill(source.readAll());
            part.moveTo(target);
        } catch (const std::exception &) {
            // The downloaded file stays where it is rather than being lost.
            outcome.messages << QStringLiteral("Could not copy the file ") + file + QStringLiteral(" to ")
                                    + destinationFolder + QLatin1Char('.');
            return outcome;
        }
    }
    QFile::remove(file);
    return outcome;
}
