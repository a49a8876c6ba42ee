#pragma once

// What one file tells the claim tracker, as plain data: read from the file first, then applied to the
// tracker tables as one unit (TrackerStore::apply).

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace tracker {

// A claim as the tracker keys it: chart number, claim number, and the control number of the file that
// carried it (the 837's ISA13, or the file control number a report names).
struct ClaimKey {
    QString chart;
    int claim = 0;
    QString fileControl;

    bool operator==(const ClaimKey &other) const = default;
};

// Report sequences of the report rows.
namespace sequence {
constexpr int Initial = 2;      // IBR, CareVu initial report
constexpr int Batch = 3;        // EBR, CareVu payer contractor report
constexpr int Status = 4;       // DPR
}  // namespace sequence

// A claim carried by an 837: its row is inserted, or its 837 name, date and payer sequence updated.
struct SentClaim {
    ClaimKey key;
    QString fileName;   // upper case, without folder
    QDate date;         // GS04
    QString batch;      // ST02 of its transaction set
    int payerSequence = 0;   // 1 primary, 2 secondary, 3 tertiary; 0: not given
};

// An acknowledgment of one file (a TA1, or an AK1 of a 997 for claims), with the transaction sets its
// AK5 segments rejected.
struct Acknowledgment {
    QString fileControl;
    QString fileName;   // upper case, without folder
    QDate date;
    bool rejected = false;
    QStringList rejectedBatches;
};

// A claim a report mentions: its report row, and whether the report rejects it.
struct ReportMention {
    ClaimKey key;
    QDate reportDate;
    QString batchId;
    int sequence = 0;
    bool rejected = false;
    // The claim number is above 0: the claim gets its row when it has none, and a rejection reopens it.
    bool tracksClaim = true;
    // DateOf837 of a claim row this inserts (a CareVu claim's submission date); null otherwise.
    QDate submitted;
};

// One message of a report about a claim.
struct ReportMessage {
    ClaimKey key;
    QDate date;
    QString batchId;
    int claimCount = 0;   // position of the claim in the report, from 0
    QString source, type, code, text, loop, segment, element;
};

struct TrackerFeed {
    std::vector<SentClaim> sent;
    std::vector<Acknowledgment> acknowledgments;   // in the order the file gives them
    // The report's file name as its rows carry it (empty for an 837 or a 997).
    QString reportFileName;
    std::vector<ReportMention> mentions;
    std::vector<ReportMessage> messages;

    bool isEmpty() const { return sent.empty() && acknowledgments.empty() && mentions.empty() && messages.empty(); }
};

// A file the tracker cannot read: its message says why, and nothing of the file is recorded.
struct FeedError {
    QString message;
};

}  // namespace tracker
