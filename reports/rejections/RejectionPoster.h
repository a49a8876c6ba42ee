#pragma once

#include "platform/db/Connection.h"
#include "reports/rejections/ClaimPosting.h"

// Writes a rejection plan onto the practice's claims in one transaction: it completes, or a database
// error leaves every claim as it was (the error is thrown on).
//
// A status is changed only on a claim that is still waiting for the clearinghouse (status "2",
// sent): a claim sent again or paid since the report keeps its status, so an old report never puts a
// claim back to "ready to send" and bills it twice. A claim gets a report's lines in front of its
// Comment once: a Comment that already names the report (the plan's marker line) is left alone.
class RejectionPoster {
public:
    struct Result {
        int statusesChanged = 0;
        int commentsChanged = 0;
        // Claims whose status the report would change but that are no longer waiting for it.
        int skipped = 0;

        Result &operator+=(const Result &other);
        bool operator==(const Result &) const = default;
    };

    explicit RejectionPoster(platform::db::Connection &practice) : db_(practice) {}

    // Throws platform::db::Error. A plan with an error posts nothing.
    Result apply(const rejections::RejectionPlan &plan);

    // What the user is told of the skipped claims; empty when none was skipped.
    static QString skippedNotice(int skipped);

private:
    platform::db::Connection &db_;
};
