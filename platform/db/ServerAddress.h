#pragma once

#include "platform/Registry.h"

#include <QString>

#include <optional>

namespace platform::db {

// Where a database server is reached: the host (a name, an address, or the folder of a unix
// socket), the port, the database and the user. The password never lives here: it comes from the
// practice-login setting and goes to the driver only.
struct ServerAddress {
    QString host;
    int port = 5432;
    QString database;
    QString user;

    bool isSet() const { return !host.isEmpty() && !database.isEmpty(); }
    // "database on host:port as user", for messages (no password).
    QString describe() const;

    // The registry values under `RegistryKey`: "Server", "Port", "Database", "User" ("user" when
    // empty). Not set (isSet() false) when "Server" or "Database" is empty: the practice then lives
    // in its SQLite file.
    static ServerAddress fromRegistry(const Registry &registry);
    void writeTo(Registry &registry) const;

    // "host=… port=… dbname=… user=…" (the keys of a PostgreSQL connection string; any order,
    // values without blanks). A "password" key is refused: passwords do not go on command lines.
    // Returns nothing and sets `error` when the text is not such a string.
    static std::optional<ServerAddress> parse(const QString &text, QString *error = nullptr);

    static constexpr const char *RegistryKey = "Software\\Tessaline\\Practice Database";
};

}  // namespace platform::db
