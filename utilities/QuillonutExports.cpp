// The exported functions of the utilities library: each takes the caller's window, copies its text
// arguments, runs one operation and writes its text result into the caller's buffer. Each body runs
// inside the export guard: an error that escapes it is shown and the failure result written instead.

#include "utilities/Quillonut.h"

#include "platform/LibraryText.h"
#include "utilities/FileEncryption.h"
#include "utilities/GpgKeyring.h"
#include "utilities/LibraryApplication.h"
#include "utilities/LibraryOutput.h"
#include "utilities/PasswordCipher.h"
#include "utilities/windows/TfrmBackup.h"
#include "utilities/windows/TfrmECRConv.h"
#include "utilities/windows/TfrmKeyManager.h"
#include "utilities/windows/TfrmSelectKey.h"
#include "platform/widgets/ExportGuard.h"
#include "platform/widgets/QtPrompter.h"

#include <QApplication>

namespace {

// Whether the caller runs a GUI application: the library's windows need one.
bool hasGui()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// Shows a file operation's messages over the caller's window (when the caller runs a GUI) and adds
// its quiet reports to the library's output text.
void deliver(const FileEncryption::Outcome &outcome)
{
    LibraryOutput::addLines(outcome.outputLines);
    if (outcome.messages.isEmpty() || !hasGui())
        return;
    platform::QtPrompter prompter(LibraryApplication::callerWindow());
    for (const QString &message : outcome.messages)
        prompter.showMessage(message, platform::Prompter::Icon::Error);
}

// The result of dllExportkeytostr when an error stopped the export before gpg's result was known.
constexpr int32_t ExportFailed = -1;

// The failure result of an export with a text result.
void failWith(unsigned char *result, const QString &text = {})
{
    platform::librarytext::writeResult(result, text);
}

// The failure of an export without a result: the guard's message alone.
void noResult() {}

}  // namespace

extern "C" {

QUILLONUT_EXPORT void dllDoBackupRestore(void *window, const unsigned char *reportsFolder,
                                         const unsigned char *rootDataPath, const unsigned char *productFolder,
                                         const unsigned char *clearinghouseCode, const unsigned char *submitterId)
{
    platform::exportguard::run(window, [&] {
        LibraryApplication::takeCallerWindow(window);
        const QString reports = platform::librarytext::read(reportsFolder);
        const QString root = platform::librarytext::read(rootDataPath);
        const QString product = platform::librarytext::read(productFolder);
        const QString code = platform::librarytext::read(clearinghouseCode);
        const QString submitter = platform::librarytext::read(submitterId);
        // The window needs the caller's GUI application; without one there is nothing to show.
        if (!hasGui())
            return;
        platform::QtPrompter prompter(LibraryApplication::callerWindow());
        TfrmBackup form(prompter, LibraryApplication::callerWindow());
        prompter.setParent(&form);
        form.DoBackupRestore(reports, root, product, code, submitter);
    }, noResult);
}

QUILLONUT_EXPORT void dllEncryptpwd(unsigned char *result, void *window, const unsigned char *plainText)
{
    platform::exportguard::run(window, [&] {
        LibraryApplication::takeCallerWindow(window);
        const QString plain = platform::librarytext::read(plainText);
        platform::librarytext::writeResult(result, PasswordCipher().Encryptpwd(plain));
    }, [&] { failWith(result); });
}

QUILLONUT_EXPORT void dllDecryptpwd(unsigned char *result, void *window, const unsigned char *cipherText)
{
    platform::exportguard::run(window, [&] {
        LibraryApplication::takeCallerWindow(window);
        const QString cipher = platform::librarytext::read(cipherText);
        platform::librarytext::writeResult(result, PasswordCipher().Decryptpwd(cipher));
    }, [&] { failWith(result); });
}

QUILLONUT_EXPORT void dllCheckPwd(unsigned char *result, void *window, const unsigned char *cipherText, int32_t mode)
{
    platform::exportguard::run(window, [&] {
        LibraryApplication::takeCallerWindow(window);
        const QString cipher = platform::librarytext::read(cipherText);
        platform::librarytext::writeResult(result, PasswordCipher().CheckPwd(cipher, mode));
    }, [&] { failWith(result, QStringLiteral("!")); });
}

QUILLONUT_EXPORT int32_t dllExportkeytostr(const unsigned char *keyName, char *text, int32_t maxLength)
{
    int32_t result = ExportFailed;
    platform::exportguard::run(nullptr, [&] {
        const QString key = platform::librarytext::read(keyName);
        QString armored;
        result = gpgkeyring::ExportKeyToText(key, armored);
        platform::librarytext::writeOut(text, maxLength, armored.left(platform::librarytext::MaxLength));
    }, [&] {
        result = ExportFailed;
        platform::librarytext::writeOut(text, maxLength, QString());
    });
    return result;
}

QUILLONUT_EXPORT void dllDoEncryptGPG(unsigned char *result, void *window, const unsigned char *file,
                                      const unsigned char *firstKey, const unsigned char *secondKey)
{
    platform::exportguard::run(window, [&] {
        LibraryApplication::takeCallerWindow(window);
        const QString path = platform::librarytext::read(file);
        const QString first = platform::librarytext::read(firstKey);
        const QString second = platform::librarytext::read(secondKey);
        const FileEncryption::Outcome outcome = FileEncryption().DoEncryptGPG(path, first, second);
        deliver(outcome);
        platform::librarytext::writeResult(result, outcome.result);
    }, [&] { failWith(result); });
}

QUILLONUT_EXPORT void dllDoDecryptGPG(unsigned char *result, void *window, const unsigned char *destinationFolder,
                                      const unsigned char *file, const unsigned char *storedPassPhrase, int32_t quiet,
                                      int32_t deleteSource)
{
    platform::exportguard::run(window, [&] {
        LibraryApplication::takeCallerWindow(window);
        const QString folder = platform::librarytext::read(destinationFolder);
        const QString path = platform::librarytext::read(file);
        const QString stored = platform::librarytext::read(storedPassPhrase);
        const FileEncryption::Outcome outcome =
            FileEncryption().DoDecryptGPG(folder, path, stored, (quiet & 0xFF) != 0, (deleteSource & 0xFF) != 0);
        deliver(outcome);
        platform::librarytext::writeResult(result, outcome.result);
    }, [&] { failWith(result, platform::librarytext::read(file)); });   // the given file: not decrypted
}

QUILLONUT_EXPORT void dllDecryptCopyFile(void *window, const unsigned char *destinationFolder, const unsigned char *file,
                                         int32_t keepExisting)
{
    platform::exportguard::run(window, [&] {
        LibraryApplication::takeCallerWindow(window);
        const QString folder = platform::librarytext::read(destinationFolder);
        const QString path = platform::librarytext::read(file);
        deliver(FileEncryption().DecryptCopyFile(folder, path, (keepExisting & 0xFF) != 0));
    }, noResult);
}

QUILLONUT_EXPORT void dllChooseKey(unsigned char *result, void *window, char *keyId, int32_t maxLength)
{
    platform::exportguard::run(window, [&] {
        LibraryApplication::takeCallerWindow(window);
        QString userId;
        if (hasGui()) {
            platform::QtPrompter prompter(LibraryApplication::callerWindow());
            TfrmSelectKey form(prompter, LibraryApplication::callerWindow());
            prompter.setParent(&form);
            QString chosenKeyId;
            const bool keyRings = TfrmSelectKey::hasKeyRings();
            userId = form.ChooseKey(chosenKeyId);
            if (keyRings)
                platform::librarytext::writeOut(keyId, maxLength, chosenKeyId);
        }
        platform::librarytext::writeResult(result, userId);
    }, [&] { failWith(result); });
}

QUILLONUT_EXPORT void dllManageKeys(void *window, const unsigned char *submitterId, const unsigned char *clearinghouseCode,
                                    const unsigned char *rootDataPath, const unsigned char *storedPassPhrase)
{
    platform::exportguard::run(window, [&] {
        LibraryApplication::takeCallerWindow(window);
        const QString submitter = platform::librarytext::read(submitterId);
        const QString code = platform::librarytext::read(clearinghouseCode);
        const QString root = platform::librarytext::read(rootDataPath);
        const QString stored = platform::librarytext::read(storedPassPhrase);
        if (!hasGui())
            return;
        platform::QtPrompter prompter(LibraryApplication::callerWindow());
        TfrmKeyManager form(prompter, LibraryApplication::callerWindow());
        prompter.setParent(&form);
        form.ManageKeys(submitter, code, root, stored);
    }, noResult);
}

QUILLONUT_EXPORT void dllConvertECR(void *window, const unsigned char *dictionaryPath)
{
    platform::exportguard::run(window, [&] {
        LibraryApplication::takeCallerWindow(window);
        const QString path = platform::librarytext::read(dictionaryPath);
        if (!hasGui())
            return;
        platform::QtPrompter prompter(LibraryApplication::callerWindow());
        TfrmECRConv form(prompter, LibraryApplication::callerWindow());
        prompter.setParent(&form);
        form.ConvertECR(path);
    }, noResult);
}

}
