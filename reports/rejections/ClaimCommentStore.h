#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <optional>

// The claim columns the rejection posting reads and writes in the practice's claims table MWCLA:
// "Claim Status 1" and "Comment", found by claim number, and by chart number too when one is given.
class ClaimCommentStore {
public:
    struct Claim {
        QString status;
        QString comment;
    };

    explicit ClaimCommentStore(platform::db::Connection &practice) : db_(practice) {}

    // Throws platform::db::Error.
    std::optional<Claim> find(int claim, const QString &chart);
    void setStatus(int claim, const QString &chart, const QString &status);
    void setComment(int claim, const QString &chart, const QString &comment);

private:
    platform::db::Connection &db_;
};
