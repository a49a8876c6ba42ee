#pragma once

#include "platform/db/Connection.h"

#include <exception>

// The exit statuses every tool gives the same meaning (each tool's README entry names its others).
namespace toolexit {

// Bad arguments: a wrong option, a data folder without a practice.
constexpr int BadArguments = 2;
// The database server refused the work or went away (it cannot be reached or lost the connection,
// refused the login or a right, is read-only or out of space, is shutting down, or is reached through
// a pool that shares the session): the request was sound, try again once the server is set right.
constexpr int ServerRefused = 5;

// A file or folder of the practice this user may not use (another clerk's file or journal without the
// group's access, a folder it cannot write in): the message names it and what to change; the request
// was sound, try again once the files are set right.
constexpr int FilesRefused = 6;

// ServerRefused for a server's refusal, FilesRefused for a file's, else `otherwise`.
inline int statusFor(const std::exception &error, int otherwise)
{
    const auto *db = dynamic_cast<const platform::db::Error *>(&error);
    if (db && db->isServerRefused())
        return ServerRefused;
    return db && db->isFileRefused() ? FilesRefused : otherwise;
}

}  // namespace toolexit
