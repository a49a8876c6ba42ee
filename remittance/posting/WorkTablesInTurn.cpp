#include "remittance/posting/WorkTablesInTurn.h"

#include "remittance/posting/PostingClaim.h"

namespace posting {

OpenedWork openWorkTables(RemittanceList &list, const EobRow &eob, const RemittanceList::Options &options,
                          platform::db::Connection &work, platform::db::Connection &practice, ProgressReporter *progress)
{
    {
        PostingClaim turn(practice);
        if (turn.take())
            return {list.prepareWork(eob, options, work, progress), {}};
    }
    // Another workstation posts, undoes or reads a remittance now: tables it may be building are left
    // to it, and those read before serve as they are.
    if (list.openBuiltWork(eob, options, work))
        return {};
    return {false, PostingClaim::busyMessage()};
}

QString postedTablesKept()
{
    return QStringLiteral("This EOB has been posted. Undo its posting before deleting its working tables: "
                          "they hold the record the undo needs.");
}

DeletedWork deleteWorkTables(RemittanceList &list, const EobRow &eob, const RemittanceList::Options &options,
                             platform::db::Connection &practice)
{
    PostingClaim turn(practice);
    if (!turn.take())
        return {PostingClaim::busyMessage()};
    const std::optional<EobRow> now = list.row(eob.id);
    if (now && now->isPosted())
        return {postedTablesKept()};
    return {{}, list.workFolder(now.value_or(eob), options).deleteTables()};
}

}  // namespace posting
