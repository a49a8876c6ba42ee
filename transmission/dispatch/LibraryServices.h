#pragma once

#include "transmission/dispatch/DispatchServices.h"

// The dial-up and encryption services as the program has them: the exports of libquillondu.so and
// libquillonut.so, called with the caller's window as owner of the libraries' windows.

// The dial-up library's exports, looked up by name in the running program. An export the library
// does not have yet makes its call answer "not offered".
class DialupExports final : public DialupLibrary {
public:
    explicit DialupExports(void *window) : window_(window) {}
    std::optional<bool> Cv_EDI(const Call &call, int &received) override;
    std::optional<bool> Av_EDI(const Call &call, int &received) override;
    bool Cv_ReceiveOnly(const Call &call, int &received) override;
    bool Av_ReceiveOnly(const Call &call, int &received) override;

private:
    void *window_;
};

// dllDoEncryptGPG of the utilities library.
class EncryptExport final : public ClaimEncryptor {
public:
    explicit EncryptExport(void *window) : window_(window) {}
    QString DoEncryptGPG(const QString &file, const QString &recipientKey, const QString &senderKey) override;

private:
    void *window_;
};

// dllDoDecryptGPG of the utilities library, quiet and deleting the decrypted source: the decrypted
// file's path, or the file itself when it was not decrypted.
QString decryptDownloadedFile(void *window, const QString &destination, const QString &file, const QString &passPhrase);
