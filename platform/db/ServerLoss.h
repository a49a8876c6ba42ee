#pragma once

#include <QString>

namespace platform::db {

class Connection;
class Error;

// A server connection lost under the work: told in the clerk's words, and told apart from what the
// work itself found wrong.
namespace serversession {

// The refusal of work on a connection the server dropped (it went away, restarted or ended the
// session; SQLSTATE 08006), in the clerk's words; `detail` says what was cut short.
Error connectionLost(const QString &detail);

// Whether `db` is a server connection that was lost: whatever failed on it since failed for that
// reason. False on SQLite.
bool lost(const Connection &db);

}  // namespace serversession

}  // namespace platform::db
