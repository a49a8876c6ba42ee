#pragma once

#include <QString>

// The turn of the work that replaces a folder whole or reads it whole (a restore, a backup) and of
// the start-up recovery that puts back or removes what such work left beside the folder: one at a
// time, whichever workstation or process runs it. Without it one workstation's start could remove
// the copy another workstation's restore is still writing.
//
// The turn is a lock on a lock file beside the folder ("<folder>.lock"), on the folder's own disk:
// every workstation that reaches the folder sees it, on a shared folder of a practice in a file and of
// a practice on a database server alike (a workstation's local folders are no one else's to touch).
// It is taken without waiting, held until the object goes, and gone with the process that holds it.
// A lock file that cannot serve (a link, not a regular file, not writable by this user) is never
// taken as held.
namespace platform {

class FolderTurn {
public:
    enum class Outcome {
        Held,       // this object holds the turn
        Busy,       // another process (of this or another workstation) holds it
        Unusable,   // the lock file cannot serve; message() says why and what to do
    };

    // `folder`: the folder the work is about (with or without a trailing "/").
    explicit FolderTurn(const QString &folder);
    ~FolderTurn();
    FolderTurn(const FolderTurn &) = delete;
    FolderTurn &operator=(const FolderTurn &) = delete;

    // Takes the turn without waiting; the folder's parent must exist.
    Outcome take();
    // Why the turn was not taken, in words for the user; empty when it was.
    const QString &message() const { return message_; }

    // The lock file of `folder`.
    static QString lockPath(const QString &folder);

private:
    QString folder_;
    QString path_;
    QString message_;
    int fd_ = -1;
};

}  // namespace platform
