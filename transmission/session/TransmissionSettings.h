#pragma once

#include "platform/IniFile.h"
#include "platform/transfer/TransferLimits.h"

#include <QString>

#include <optional>

// The values of the send and receive roads that belong to the clearinghouses or to the machine, kept in
// "transmission.ini": the file shipped beside the program gives the defaults, the file of that name in
// the product folder (shared by the practice's workstations) overrides them key by key.
//
// Sections: one per clearinghouse (its ClearinghouseCode, or "AETNA", "THIN", "IMMTRAC") with
// "Host", "PgpHost", "ProductionHost", "TestHost", "CareVuHosts" and, per connection type t,
// "Protocol<t>" and "Port<t>" in place of the session table's values; "Dispatch" with
// "AvailityKeyId", "CareVuKeyId" and "AetnaHost"; "Connections" with "CaFile" (certificates trusted
// besides the system's), "KnownHostsFile" (SFTP host keys; empty: the program's own) and
// "PrivateKeyFile" (an SFTP login key offered besides the password), and the limits of what a
// server may send: "MaxFileMB", "MaxListingMB", "SlowBytesPerSecond" and "SlowSeconds".
class TransmissionSettings {
public:
    TransmissionSettings() = default;
    // Either path may be empty or name a missing file.
    TransmissionSettings(const QString &shippedFile, const QString &practiceFile);

    // The shipped file beside the running program and the product folder's file.
    static TransmissionSettings forProductFolder(const QString &productFolder);
    static constexpr const char *FileName = "transmission.ini";

    QString text(const QString &section, const QString &key) const;
    std::optional<int> number(const QString &section, const QString &key) const;

    QString caFile() const { return text(QStringLiteral("Connections"), QStringLiteral("CaFile")); }
    QString knownHostsFile() const { return text(QStringLiteral("Connections"), QStringLiteral("KnownHostsFile")); }
    QString privateKeyFile() const { return text(QStringLiteral("Connections"), QStringLiteral("PrivateKeyFile")); }
    // The limits of downloads, listings and slow transfers; the defaults of TransferLimits where a
    // value is missing or not a positive number.
    platform::transfer::TransferLimits limits() const;

private:
    std::optional<platform::IniFile> shipped_;
    std::optional<platform::IniFile> practice_;
};
