#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class Registry;
}
namespace platform::transfer {
class HttpClient;
}

// The public keys of the clearinghouses that publish one for their customers (CAREVU, CLAIMSNET,
// THIN): where each is downloaded from and the key it must be. Settings of the registry key
// SettingKey: "<code> Key ID" (the expected key: its 16-digit key ID or its 40-digit fingerprint) and
// "THIN Key Server" (the clearinghouse's own web server, "http[s]://host[:port]"). CAREVU and
// CLAIMSNET publish theirs on the update server.
namespace clearinghousekeys {

inline constexpr const char *SettingKey = "Software\\Tessaline\\Clearinghouse Keys";
inline constexpr const char *ThinServerValue = "THIN Key Server";
inline constexpr const char *DefaultThinServer = "https://www.thin.invalid";

struct ClearinghouseKey {
    QString code;            // "CAREVU", "CLAIMSNET", "THIN"
    QString expectedKeyId;   // upper-case hexadecimal; empty when the setting is not made
    QString url;             // where the key file is downloaded from
    QString fileName;        // its name in the GnuPG home ("CareVu.asc" ...)
};

// The key of the clearinghouse family `code`; nothing for a family that publishes none.
std::optional<ClearinghouseKey> keyFor(const QString &code, const platform::Registry &registry);

// The expected keys of every clearinghouse whose setting is made: the only keys besides the
// practice's own that the set-up signs and trusts.
QStringList configuredKeyIds(const platform::Registry &registry);

// Whether a key with this fingerprint is the expected key (a key ID is the end of the fingerprint).
bool isExpectedKey(const QString &fingerprint, const QString &expectedKeyId);

struct FetchResult {
    bool imported = false;
    QString message;   // why the key was not imported; empty when it was
};

// Downloads the key file into the GnuPG home `home` and imports it, but only when the file holds
// exactly one key and that key is the expected one; a refused file is removed again.
FetchResult FetchKey(const ClearinghouseKey &key, const QString &home, platform::transfer::HttpClient &client);

}  // namespace clearinghousekeys
