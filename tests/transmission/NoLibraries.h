#pragma once

// The dial-up and encryption libraries as tests of FTP roads bind them: they offer nothing.

#include "transmission/dispatch/DispatchServices.h"

class NoDialup final : public DialupLibrary {
public:
    std::optional<bool> Cv_EDI(const Call &, int &) override { return std::nullopt; }
    std::optional<bool> Av_EDI(const Call &, int &) override { return std::nullopt; }
    bool Cv_ReceiveOnly(const Call &, int &) override { return false; }
    bool Av_ReceiveOnly(const Call &, int &) override { return false; }
};

class NoEncryption final : public ClaimEncryptor {
public:
    QString DoEncryptGPG(const QString &, const QString &, const QString &) override { return {}; }
};
