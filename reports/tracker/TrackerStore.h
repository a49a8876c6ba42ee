#pragma once

#include "platform/db/Connection.h"
#include "reports/tracker/TrackerFeed.h"
#include "reports/tracker/TrackerRows.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace tracker {

// The claim tracker's tables beside the reports index, in the reports folder's database:
// EDITRACKERCLAIMS (claim and sent file), EDITRACKERREPORTS (claim and report) and EDITRACKERMSG (the
// report's messages about a claim). Every statement of the tracker is here. Throws platform::db::Error.
class TrackerStore {
public:
    explicit TrackerStore(platform::db::Connection &reports) : db_(reports) {}

    // Creates the tables when missing, or brings an older layout up to this one.
    void ensureTables();

    // Records what one file tells, as one unit. A report fed again adds no second report row or message
    // for a claim it was already recorded for, and changes nothing of that claim; an acknowledgment
    // never sets a claim done that a report has rejected.
    void apply(const TrackerFeed &feed);

    std::optional<ClaimRow> claim(const ClaimKey &key);
    // The claim rows the window lists, by claim number.
    QList<ClaimRow> claims(const ClaimFilter &filter);
    // How many claim rows the filter lets through.
    int countClaims(const ClaimFilter &filter);
    // Every row of one claim (chart and claim number), the file sent first first.
    QList<ClaimRow> claimHistory(const QString &chart, int claim);
    QList<ReportRow> reports(const ClaimKey &key);
    QList<MessageRow> messages(const ClaimKey &key, const QString &reportFileName);

    void setDone(const ClaimKey &key, bool done);
    void setHidden(const ClaimKey &key, bool hide);
    // Sets every given claim done, as one unit.
    void setAllDone(const QList<ClaimKey> &keys);

    // Deletes every claim row of a file control number and the reports-index row of the 837's name,
    // as one unit.
    void deleteSentFile(const QString &fileControl, const QString &fileName837);

private:
    void upsertSent(const SentClaim &sent);
    void applyAcknowledgment(const Acknowledgment &ack);
    void insertClaimWhenMissing(const ClaimKey &key, const QDate &dateOf837);
    void insertReport(const QString &fileName, const ReportMention &mention);
    void insertMessage(const QString &fileName, const ReportMessage &message);
    // The claims (as key texts) this report file already has rows for.
    QSet<QString> claimsRecordedFor(const QString &reportFileName);

    platform::db::Connection &db_;
};

}  // namespace tracker
