#include "remittance/posting/FreedCharges.h"

#include "platform/Clock.h"
#include "platform/db/Query.h"
#include "remittance/posting/PostingPlanner.h"
#include "remittance/posting/PostingPracticeStore.h"
#include "remittance/posting/PostingTexts.h"
#include "remittance/viewer/EobWorkFolder.h"
#include "remittance/viewer/EobsStore.h"

#include <QSet>

using platform::db::Query;

namespace posting {

namespace {

// The charges the remittance of `work` names.
QSet<int> chargesOf(platform::db::Connection &work)
{
    Query q(work, QStringLiteral(R"(SELECT DISTINCT "Charge_EntryNumber" FROM "ERA2110" WHERE "Charge_EntryNumber" > 0)"));
    q.exec();
    QSet<int> out;
    while (q.next())
        out.insert(q.value(0).toInt());
    return out;
}

// How many lines of the remittance of `work` the review held back as already paid on one of
// `charges` whose payment is gone now.
int freedLines(platform::db::Connection &work, const QSet<int> &charges, PostingPracticeStore &practice)
{
    if (!work.tableExists(QStringLiteral("ERA2110")) || !work.tableExists(QStringLiteral("ERA2100")))
        return 0;
    Query q(work, QStringLiteral(R"(SELECT c."ClmSeq", c."Status" AS "ClaimStatus", l."Charge_EntryNumber", l."PaymentAmount", )"
                                 R"(l."Payment_EntryNumber", l."PostingReason" FROM "ERA2110" l JOIN "ERA2100" c ON c."ID2100" = l."ID2100" )"
                                 R"(WHERE l."PostingReason" IN (:similar, :complete))"));
    q.bind(QStringLiteral(":similar"), QString::fromLatin1(texts::SimilarPayment))
        .bind(QStringLiteral(":complete"), QString::fromLatin1(texts::CompleteForPayer))
        .exec();
    int count = 0;
    while (q.next()) {
        EraWorkClaim claim;
        claim.clmSeq = q.integer(QStringLiteral("ClmSeq"));
        claim.status = q.text(QStringLiteral("ClaimStatus"));
        EraWorkLine line;
        line.chargeEntry = q.integer(QStringLiteral("Charge_EntryNumber"));
        line.payment = q.money(QStringLiteral("PaymentAmount"));
        line.paymentEntry = q.integer(QStringLiteral("Payment_EntryNumber"));
        line.reason = q.text(QStringLiteral("PostingReason"));
        if (PostingPlanner::postsClaim(claim) && PostingPlanner::heldAsPaid(line) && charges.contains(line.chargeEntry)
            && !PostingPlanner::stillPaid(claim, line, practice.charge(line.chargeEntry)))
            ++count;
    }
    return count;
}

}  // namespace

QStringList FreedCharges::toPostAgain()
{
    QStringList out;
    if (!listing_.isSet())
        return out;
    try {
        const std::optional<EobRow> own = EobWorkFolder::holder(work_);
        if (!own || !listing_.list->tableExists(QStringLiteral("EOBS")))
            return out;
        const QSet<int> charges = chargesOf(work_);
        const platform::SystemClock clock;
        PostingPracticeStore practice(practice_, clock, 0);
        for (const EobRow &row : EobsStore(*listing_.list).all()) {
            if (row.id == own->id || !row.isPosted())
                continue;
            int lines = 0;
            for (const QString &folder : EobWorkFolder::foldersOf(listing_.folder, row.id)) {
                platform::db::Connection other;
                other.openFolder(folder);
                lines += freedLines(other, charges, practice);
            }
            if (lines > 0)
                out << QStringLiteral("EOB %1 (check %2) left %3 line(s) unposted as already paid by payments this undo took "
                                      "out; their charges are unpaid now. Post EOB %1 again (it is reviewed first) so that "
                                      "check %2 pays them.")
                           .arg(row.id)
                           .arg(row.checkEftNumber)
                           .arg(lines);
        }
    } catch (const platform::db::Error &) {
        // The undo is done; this is only advice.
    }
    return out;
}

}  // namespace posting
