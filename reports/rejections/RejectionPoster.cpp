/*
 * Applies a plan's postings in order inside one transaction: each claim is looked up, its status
 * is changed only from sent, and the report's lines go in front of its comment unless the comment
 * already names the report. Status and comment are decided apart, so a claim whose status is kept
 * can still get the lines.
 */
#include "reports/rejections/RejectionPoster.h"

#include "platform/db/Query.h"
#include "reports/rejections/ClaimCommentStore.h"

#include <QRegularExpression>
#include <QSet>

using rejections::ClaimPosting;

namespace {

bool namesReport(const QString &comment, const QString &marker)
{
    // Without a marker there is nothing to recognise, so the comment counts as not naming the
    // report.
    if (marker.trimmed().isEmpty())
        return false;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = comment.split(lineEnd);
    for (const QString &line : lines) {
        // Whole lines are compared, so a report name that is merely the start of another does not
        // match.
        if (line.trimmed() == marker.trimmed())
            return true;
    }
    return false;
}

}  // namespace

RejectionPoster::Result &RejectionPoster::Result::operator+=(const Result &other)
{
    statusesChanged += other.statusesChanged;
    commentsChanged += other.commentsChanged;
    skipped += other.skipped;
    return *this;
}

RejectionPoster::Result RejectionPoster::apply(const rejections::RejectionPlan &plan)
{
    Result result;
    if (!plan.error.isEmpty() || plan.postings.isEmpty())
        return result;
    ClaimCommentStore claims(db_);
    // Claims that got this report's lines in this run: a claim named twice in one report gets both.
    QSet<QString> postedNow;
    platform::db::Transaction unit(db_);
    for (const ClaimPosting &posting : plan.postings) {
        // Read afresh for each posting: if an earlier one set "3", a later "1" for the same claim
        // finds "3", not "2", and counts as skipped.
        const std::optional<ClaimCommentStore::Claim> claim = claims.find(posting.claim, posting.chart);
        if (!claim)
            continue;
        if (!posting.status.isEmpty() && posting.status != claim->status) {
            if (claim->status == rejections::status::Sent) {
                claims.setStatus(posting.claim, posting.chart, posting.status);
                ++result.statusesChanged;
            } else {
                ++result.skipped;
            }
        }
        const QString key = QString::number(posting.claim) + QLatin1Char('*') + posting.chart;
        // After a claim's first posting its comment already names the report; postedNow lets a
        // second one through, and its lines land on top.
        if (!posting.comment.isEmpty() && (postedNow.contains(key) || !namesReport(claim->comment, posting.marker))) {
            claims.setComment(posting.claim, posting.chart, posting.comment + claim->comment);
            postedNow.insert(key);
            ++result.commentsChanged;
        }
    }
    unit.commit();
    return result;
}

QString RejectionPoster::skippedNotice(int skipped)
{
    if (skipped <= 0)
        return {};
    return QStringLiteral("%1 claim(s) kept their status: they are no longer marked sent (sent again, paid or "
                          "changed since the report was made).")
        .arg(skipped);
}
