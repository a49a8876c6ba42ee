/*
 * Reads, rewrites and inserts receiver rows of MWECR, found by their "Code". The read copies the
 * columns into a plain struct, so the result no longer depends on the query. The update and the
 * insert take the same set of clearinghouse columns, and the insert adds the identity, login and
 * fixed starting values. No method opens a transaction, so a caller that needs a read and a write
 * to stand as one unit has to provide it.
 */
#include "core/data/ReceiverRowStore.h"

#include "platform/db/Query.h"

using platform::db::Query;

std::optional<ReceiverRow> ReceiverRowStore::read(const QString &code)
{
    Query q(db_, QStringLiteral(
        "SELECT \"Submitter ID 1\", \"Submitter ID 2\", \"Submitter Password 1\", \"Transmission Mode\", "
        "\"Data Phone\", \"FTPAddress\", \"Interchange_SenderID\", \"Interchange_ReceiverID\", "
        "\"Application_Sender_Code\", \"Application_Receiver_Code\" FROM \"MWECR\" WHERE \"Code\" = :cod"));
    q.bind(QStringLiteral(":cod"), code).exec();
    // A missing row gives nullopt, which stays distinct from a row whose fields are all empty.
    if (!q.next())
        return std::nullopt;
    // The struct is filled by position, and every field is a QString. The order here must follow
    // the declaration of ReceiverRow, since two swapped values would still compile.
    return ReceiverRow{q.text(QStringLiteral("Submitter ID 1")), q.text(QStringLiteral("Submitter ID 2")),
                       q.text(QStringLiteral("Submitter Password 1")), q.text(QStringLiteral("Transmission Mode")),
                       q.text(QStringLiteral("Data Phone")), q.text(QStringLiteral("FTPAddress")),
                       q.text(QStringLiteral("Interchange_SenderID")), q.text(QStringLiteral("Interchange_ReceiverID")),
                       q.text(QStringLiteral("Application_Sender_Code")), q.text(QStringLiteral("Application_Receiver_Code"))};
}

int ReceiverRowStore::updatePresets(const QString &code, const ReceiverPresetColumns &c)
{
    // All seven columns are written each time, so an empty field in `c` overwrites what was
    // stored. A value that should survive must be read first and passed back in. Submitter IDs,
    // password and transmission mode are left alone.
    Query q(db_, QStringLiteral(
        "UPDATE \"MWECR\" SET \"Data Phone\" = :dphone, \"Extra 1\" = :e1, \"Interchange_SenderID\" = :isid, "
        "\"Interchange_ReceiverID\" = :irid, \"Application_Sender_Code\" = :ascod, "
        "\"Application_Receiver_Code\" = :arcod, \"FTPAddress\" = :ftp WHERE \"Code\" = :cod"));
    q.bind(QStringLiteral(":dphone"), c.dataPhone)
        .bind(QStringLiteral(":e1"), c.extra1)
        .bind(QStringLiteral(":isid"), c.interchangeSenderId)
        .bind(QStringLiteral(":irid"), c.interchangeReceiverId)
        .bind(QStringLiteral(":ascod"), c.applicationSenderCode)
        .bind(QStringLiteral(":arcod"), c.applicationReceiverCode)
        .bind(QStringLiteral(":ftp"), c.ftpAddress)
        .bind(QStringLiteral(":cod"), code)
        .exec();
    return q.rowsAffected();
}

void ReceiverRowStore::insert5010(const NewReceiverRow &row, const QDateTime &now)
{
    const ReceiverPresetColumns &c = row.columns;
    // Columns and values pair up by position, 21 of each: 17 placeholders and four literal zeros,
    // for "Entity_Type", "Filename ID", "Maximum Transactions" and "Unique_Submission_Number". A
    // new column needs its value at the same place in the second list. "Submitter ID 2" is not set
    // here and gets the table's default.
    Query q(db_, QStringLiteral(
        "INSERT INTO \"MWECR\" (\"Code\", \"Name\", \"Program File\", \"Extra 1\", \"Submitter ID 1\", "
        "\"Submitter Password 1\", \"Transmission Mode\", \"Interchange_SenderID\", \"Interchange_ReceiverID\", "
        "\"Application_Sender_Code\", \"Application_Receiver_Code\", \"Data Phone\", \"FTPAddress\", "
        "\"Date Modified\", \"Code_Match\", \"Entity_Type\", \"Participating\", \"Filename ID\", "
        "\"Maximum Transactions\", \"Date Created\", \"Unique_Submission_Number\") "
        "VALUES (:cod, :nam, :prog, :e1, :sub, :pass, :mode, :isid, :irid, :ascod, :arcod, :dphone, :ftp, "
        ":modified, :match, 0, :participating, 0, 0, :created, 0)"));
    // Both dates come from the one `now`, so they cannot fall on different days around midnight.
    // "Date Modified" keeps the time, "Date Created" only the day.
    q.bind(QStringLiteral(":cod"), row.code)
        .bind(QStringLiteral(":nam"), row.name)
        .bind(QStringLiteral(":prog"), QString::fromLatin1(Program5010))
        .bind(QStringLiteral(":e1"), c.extra1)
        .bind(QStringLiteral(":sub"), row.submitterId1)
        .bind(QStringLiteral(":pass"), row.submitterPassword1)
        .bind(QStringLiteral(":mode"), QStringLiteral("Production"))
        .bind(QStringLiteral(":isid"), c.interchangeSenderId)
        .bind(QStringLiteral(":irid"), c.interchangeReceiverId)
        .bind(QStringLiteral(":ascod"), c.applicationSenderCode)
        .bind(QStringLiteral(":arcod"), c.applicationReceiverCode)
        .bind(QStringLiteral(":dphone"), c.dataPhone)
        .bind(QStringLiteral(":ftp"), c.ftpAddress)
        .bind(QStringLiteral(":modified"), now)
        .bind(QStringLiteral(":match"), false)
        .bind(QStringLiteral(":participating"), true)
        .bind(QStringLiteral(":created"), now.date())
        .exec();
}
