// The exported functions of the utilities library: each takes the caller's window, copies its text
// arguments, runs one operation and writes its text result into the caller's buffer.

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
#include "platform/widgets/QtPrompter.h"

#include <QApplication>

namespace {

// Shows a file operation's messages over the caller's window (when the caller runs a GUI) and adds
// its quiet reports to the library's output text.
void deliver(const FileEncryption::Outcome &outcome)
{
    LibraryOutput::addLines(outcome.outputLines);
    if (outcome.messages.isEmpty() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    platform::QtPrompter prompter(LibraryApplication::callerWindow());
    for (const QString &message : outcome.messages)
        prompter.showMessage(message, platform::Prompter::Icon::Error);
}

// Whether the caller runs a GUI application: the library's windows need one.
bool hasGui()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

extern "C" {

QUILLONUT_EXPORT void dllDoBackupRestore(void *window, const unsigned char *reportsFolder,
                                         const unsigned char *rootDataPath, const unsigned char *productFolder,
                                         const unsigned char *clearinghouseCode, const unsigned char *submitterId)
{
    LibraryApplication::takeCallerWindow(window);
    const QString reports = platform::librarytext::read(reportsFolder);
    const QString root = platform::librarytext::read(rootDataPath);
    const QString product = platform::librarytext::read(productFolder);
    const QString code = platform::librarytext::read(clearinghouseCode);
    const QString submitter = platform::librarytext::read(submitterId);
    // The window needs the caller's GUI application; without one there is nothing to show.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    platform::QtPrompter prompter(LibraryApplication::callerWindow());
    TfrmBackup form(prompter, LibraryApplication::callerWindow());
    prompter.setParent(&form);
    form.DoBackupRestore(reports, root, product, code, submitter);
}

QUILLONUT_EXPORT void dllEncryptpwd(unsigned char *result, void *window, const unsigned char *plainText)
{
    LibraryApplication::takeCallerWindow(window);
    const QString plain = platform::librarytext::read(plainText);
    platform::librarytext::writeResult(result, PasswordCipher().Encryptpwd(plain));
}

QUILLONUT_EXPORT void dllDecryptpwd(unsigned char *result, void *window, const unsigned char *cipherText)
{
    LibraryApplication::takeCallerWindow(window);
    const QString cipher = platform::librarytext::read(cipherText);
    platform::librarytext::writeResult(result, PasswordCipher().Decryptpwd(cipher));
}

QUILLONUT_EXPORT void dllCheckPwd(unsigned char *result, void *window, const unsigned char *cipherText, int32_t mode)
{
    LibraryApplication::takeCallerWindow(window);
    const QString cipher = platform::librarytext::read(cipherText);
    platform::librarytext::writeResult(result, PasswordCipher().CheckPwd(cipher, mode));
}

QUILLONUT_EXPORT int32_t dllExportkeytostr(const unsigned char *keyName, char *text, int32_t maxLength)
{
    const QString key = platform::librarytext::read(keyName);
    QString armored;
    const int result = gpgkeyring::ExportKeyToText(key, armored);
    platform::librarytext::writeOut(text, maxLength, armored.left(platform::librarytext::MaxLength));
    return result;
}

QUILLONUT_EXPORT void dllDoEncryptGPG(unsigned char *result, void *window, const unsigned char *file,
                                      const unsigned char *firstKey, const unsigned char *secondKey)
{
    LibraryApplication::takeCallerWindow(window);
    const QString path = platform::librarytext::read(file);
    const QString first = platform::librarytext::read(firstKey);
    const QString second = platform::librarytext::read(secondKey);
    const FileEncryption::Outcome outcome = FileEncryption().DoEncryptGPG(path, first, second);
    deliver(outcome);
    platform::librarytext::writeResult(result, outcome.result);
}

QUILLONUT_EXPORT void dllDoDecryptGPG(unsigned char *result, void *window, const unsigned char *destinationFolder,
                                      const unsigned char *file, const unsigned char *storedPassPhrase, int32_t quiet,
                                      int32_t deleteSource)
{
    LibraryApplication::takeCallerWindow(window);
    const QString folder = platform::librarytext::read(destinationFolder);
    const QString path = platform::librarytext::read(file);
    const QString stored = platform::librarytext::read(storedPassPhrase);
    const FileEncryption::Outcome outcome =
        FileEncryption().DoDecryptGPG(folder, path, stored, (quiet & 0xFF) != 0, (deleteSource & 0xFF) != 0);
    deliver(outcome);
    platform::librarytext::writeResult(result, outcome.result);
}

QUILLONUT_EXPORT void dllDecryptCopyFile(void *window, const unsigned char *destinationFolder, const unsigned char *file,
                                         int32_t keepExisting)
{
    LibraryApplication::takeCallerWindow(window);
    const QString folder = platform::librarytext::read(destinationFolder);
    const QString path = platform::librarytext::read(file);
    deliver(FileEncryption().DecryptCopyFile(folder, path, (keepExisting & 0xFF) != 0));
}

QUILLONUT_EXPORT void dllChooseKey(unsigned char *result, void *window, char *keyId, int32_t maxLength)
{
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
}

QUILLONUT_EXPORT void dllManageKeys(void *window, const unsigned char *submitterId, const unsigned char *clearinghouseCode,
                                    const unsigned char *rootDataPath, const unsigned char *storedPassPhrase)
{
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
}

QUILLONUT_EXPORT void dllConvertECR(void *window, const unsigned char *dictionaryPath)
{
    LibraryApplication::takeCallerWindow(window);
    const QString path = platform::librarytext::read(dictionaryPath);
    if (!hasGui())
        return;
    platform::QtPrompter prompter(LibraryApplication::callerWindow());
    TfrmECRConv form(prompter, LibraryApplication::callerWindow());
    prompter.setParent(&form);
    form.ConvertECR(path);
}

}
