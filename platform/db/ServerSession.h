#pragma once

#include <QString>

#include <libpq-fe.h>

namespace platform::db {

class Error;

// What the program asks of each session it opens on a database server, whatever the server's own
// settings: quotes in text written as the SQL standard writes them (standard_conforming_strings on),
// and no notices in what the clerk reads (client_min_messages warning; the notices that still come,
// warnings among them, go to the log category "tessaline.server", off unless a developer enables it).
//
// The program holds locks and prepared statements for the life of its session: a connection pool
// that hands the session to other clients between transactions (PgBouncer's pool_mode transaction or
// statement) breaks both. settle() refuses a session that another client has used (statements or
// locks it did not make), and sharedSession() is the refusal for a prepared statement found taken or
// gone from under the program.
namespace serversession {

// Settles a session just opened; throws Error (isServerRefused()) when it is a pooled one.
void settle(PGconn *connection);

// The refusal of a session shared with other clients (SQLSTATE 08004), `detail` what gave it away.
Error sharedSession(const QString &detail);

// `text` as a literal of a statement that takes no parameters (COMMENT, SET), escaped by libpq for
// this connection (PQescapeLiteral). Throws Error when libpq cannot.
QString literal(PGconn *connection, const QString &text);

}  // namespace serversession

}  // namespace platform::db
