#pragma once

#include <QString>

#include <functional>

namespace platform::transfer {

// The outcome of one request or remote operation. `status` is the HTTP status of the answer, or the
// last reply code of an FTP server (0 when none came); `code` is the transfer library's own error
// number (0 on success) and `error` the message in words, empty on success. Passwords never appear
// in `error`.
struct Result {
    bool ok = false;
    int code = 0;
    long status = 0;
    QString error;

    explicit operator bool() const { return ok; }
};

// Called while data moves: the bytes done so far and the total expected (0 while unknown). Returning
// false cancels the transfer, which then fails with "The transfer was cancelled.".
using Progress = std::function<bool(qint64 done, qint64 total)>;

}  // namespace platform::transfer
