#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <functional>

namespace tracker {

// The claim tracker's entry: feeds one file into the tracker tables of the reports folder. Claim
// files and acknowledgments are recognised by their X12 content; Availity reports by their extension
// (IBR, EBR, DPR), CareVu response reports (RSP) only where the clearinghouse is "CAREVU". What a
// file tells is read whole first and then recorded as one unit, so a file that cannot be read leaves
// nothing behind; a report fed again adds nothing twice.
class ClaimTracker {
public:
    // `reports`: the connection on the reports folder's tables (the reports index's own).
    ClaimTracker(platform::db::Connection &reports, QString clearinghouseCode)
        : db_(reports), clearinghouseCode_(std::move(clearinghouseCode)) {}

    struct Outcome {
        enum Kind {
            Recorded,   // the file was read and recorded
            Ignored,    // missing, or not a kind the tracker follows
            Failed,     // not recorded; `message` says why
        };
        Kind kind = Ignored;
        QString message;
    };

    // Feeds the file at `path` (a full path; a missing file is ignored). Creates the tracker tables
    // when missing.
    Outcome feedFile(const QString &path);

private:
    platform::db::Connection &db_;
    QString clearinghouseCode_;
};

// The reports index's hand-off to the tracker (ReportsIndexHandoffs::trackFile) on the index's own
// connection: each file is fed, and a failure's message goes to `tell`.
std::function<void(const QString &path)> trackFileHandoff(platform::db::Connection &reports,
                                                          const QString &clearinghouseCode,
                                                          std::function<void(const QString &message)> tell);

}  // namespace tracker
