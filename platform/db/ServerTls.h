#pragma once

#include "platform/Registry.h"

#include <QString>

namespace platform::db {

// How the connections to the process's database server are encrypted: libpq's "sslmode" and
// "sslrootcert", from the registry values "SSL Mode" and "SSL CA File" beside the server's address.
// Without a mode, a TCP connection requires TLS, so the password never travels in clear (an impostor
// offering no TLS gets nothing); a unix socket is asked for nothing. A list of hosts that names any TCP
// host requires TLS for the whole list (libpq ignores the mode on the list's sockets). "verify-ca" and "verify-full" also
// check the server's certificate against the CA file (libpq's own default file when empty); "disable"
// sends everything in clear and is only for a site that chose it. libpq's "allow" and "prefer" are
// refused: they fall back to clear text.
struct ServerTls {
    QString mode;
    QString caFile;

    static ServerTls fromRegistry(const Registry &registry);

    // The driver's connection options for a server at `host` ("sslmode=…;sslrootcert='…'"); empty
    // with `error` set when a setting cannot be used.
    QString driverOptions(const QString &host, QString *error) const;

    // The settings every later server connection of the process uses (also set by
    // Connection::useRegisteredServer from the registry).
    static void useForProcess(const ServerTls &tls);
    static ServerTls process();
};

}  // namespace platform::db
