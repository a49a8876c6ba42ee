#pragma once

#include "platform/UpdateServer.h"
#include "platform/db/Connection.h"
#include "platform/transfer/HttpClient.h"

#include <QString>

class ProgressReporter;

// The ERA support tables: ERAadjReasons (the description of each claim adjustment reason code) and
// ERAMOAREMARKS (of each remark code), which the 835 reader looks codes up in. The product folder's
// tables are the working copies. Each table travels as a file of its own, an SQLite database named
// after it ("ERAadjReasons.sqlite", "ERAMOAREMARKS.sqlite") holding that table with at least the
// columns Code and DESCRIPTION: the program ships one beside itself, and the update server serves the
// current ones in the "data/" folder of its update path.
namespace erasupport {

struct Table {
    const char *name;       // the table, as the reader names it
    const char *fileName;   // the file it travels in
};
inline constexpr Table Tables[] = {
    {"ERAadjReasons", "ERAadjReasons.sqlite"},
    {"ERAMOAREMARKS", "ERAMOAREMARKS.sqlite"},
};

// Takes the copies shipped in `programFolder` into the product folder's tables. With `keepExisting`
// a table the product folder already has is kept (a new installation gets the shipped tables, a
// refreshed one keeps its own); without, the shipped copy replaces it. A missing or unusable shipped
// file is passed over. Returns the names of the tables taken.
QStringList copyShipped(const QString &programFolder, platform::db::Connection &productFolder, bool keepExisting);

struct UpdateResult {
    bool updated = false;
    QString message;   // what the menu tells the user
};

// "Update ERA Support Data": downloads every table file from the update server into a temporary
// folder and takes them into the product folder only when each one came with HTTP status 200 and
// holds a usable table; then all of them are replaced in one transaction. Otherwise the tables in use
// stay as they were, and the message says why.
UpdateResult update(const UpdateServer &server, platform::db::Connection &productFolder,
                    platform::transfer::HttpClient::Options http = {}, ProgressReporter *progress = nullptr);

// The menu command: `update` from the program's update server (its settings, and port 80 when Program
// Setup says so, as the caller configured it) into the product folder's tables; returns what to tell
// the user.
QString UpdateERASupport(const QString &productFolder, const UpdateServer &server, ProgressReporter *progress = nullptr);

// The address of a table file on the update server.
QString address(const UpdateServer &server, const Table &table);

}  // namespace erasupport
