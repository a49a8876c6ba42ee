#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a report asks of the practice's claims, worked out before anything is written: per claim a
// new "Claim Status 1" and lines to put in front of its Comment. RejectionPoster applies a plan in one
// transaction.
namespace rejections {

// "Claim Status 1" values as the practice program keeps them.
namespace status {
inline const QString ReadyToSend = QStringLiteral("1");
inline const QString Sent = QStringLiteral("2");
inline const QString Rejected = QStringLiteral("3");
}  // namespace status

// A number as the reports carry claim numbers and positions: digits only ("0012" is 12); nothing for
// any other text, an empty one or one too large.
std::optional<int> numberOf(const QString &text);

struct ClaimPosting {
    int claim = 0;
    // Empty: the claim is found by its number alone.
    QString chart;
    // Empty: the status stays.
    QString status;
    // Put in front of the claim's Comment; empty: the Comment stays.
    QString comment;
    // A line the comment holds that names the report: a Comment that already holds it has had this
    // report's lines put in front of it before, and does not get them again.
    QString marker;

    bool operator==(const ClaimPosting &) const = default;
};

struct RejectionPlan {
    QList<ClaimPosting> postings;
    // What the user is told on the way ("Could not find ..."); nothing stops for these.
    QStringList notices;
    // Lines the report view gets after the report (the claim map of a 997's claim file).
    QStringList viewLines;
    // A value the report cannot be posted with: when set, nothing of the plan is posted.
    QString error;
};

}  // namespace rejections
