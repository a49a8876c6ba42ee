#include "utilities/ReceiverConversionStore.h"

#include "platform/db/Query.h"
#include "platform/db/Values.h"

namespace {

// Each statement sets one receiver column to :toecr where its match column equals :fromecr (the
// receiver conversion) or the carrier column equals :car (the carrier conversion).
struct Assignment {
    const char *table;
    const char *receiverColumn;
    const char *carrierColumn;   // null: not moved with its carrier
};

constexpr Assignment Assignments[] = {
    {"MWINS", "EMC Receiver", "Code"},
    {"MWCLA", "EMC Receiver 1", "Insurance Carrier 1"},
    {"MWCLA", "EMC Receiver 2", "Insurance Carrier 2"},
    {"MWCLA", "EMC Receiver 3", "Insurance Carrier 3"},
    {"MWPHY", "EDI_Receiver", nullptr},
};

QString quoted(const char *name)
{
    return platform::db::quoteIdentifier(QString::fromLatin1(name));
}

}  // namespace

QList<ReceiverConversionStore::Receiver> ReceiverConversionStore::receivers() const
{
    platform::db::Query q(connection_, QStringLiteral("SELECT \"Code\", \"Name\", \"Program File\" FROM \"MWECR\" ORDER BY \"Code\""));
    q.exec();
    QList<Receiver> list;
    while (q.next())
        list << Receiver{q.text(QStringLiteral("Code")), q.text(QStringLiteral("Name")), q.text(QStringLiteral("Program File"))};
    return list;
}

ReceiverConversionStore::Rows ReceiverConversionStore::insurances() const
{
    platform::db::Query q(connection_, QStringLiteral("SELECT * FROM \"MWINS\" ORDER BY \"Name\", \"Code\""));
    q.exec();
    Rows out;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        out.columns << record.fieldName(i);
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < out.columns.size(); ++i)
            row << platform::db::values::text(q.value(i));
        out.rows << row;
    }
    return out;
}

QStringList ReceiverConversionStore::carriersWithPayerNumber(const QString &payerNumber) const
{
    platform::db::Query q(connection_, QStringLiteral("SELECT \"Code\" FROM \"MWINS\" WHERE \"EMC Payor Number\" = :payer ORDER BY \"Name\", \"Code\""));
    q.bind(QStringLiteral(":payer"), payerNumber);
    q.exec();
    QStringList codes;
    while (q.next())
        codes << q.text(QStringLiteral("Code"));
    return codes;
}

void ReceiverConversionStore::convertReceiver(const QString &from, const QString &to)
{
    platform::db::Transaction transaction(connection_);
    for (const Assignment &a : Assignments) {
        platform::db::Query q(connection_, QStringLiteral("UPDATE %1 SET %2 = :toecr WHERE %2 = :fromecr").arg(quoted(a.table), quoted(a.receiverColumn)));
        q.bind(QStringLiteral(":toecr"), to).bind(QStringLiteral(":fromecr"), from).exec();
    }
    transaction.commit();
}

void ReceiverConversionStore::convertCarriers(const QStringList &carrierCodes, const QString &to)
{
    platform::db::Transaction transaction(connection_);
    for (const QString &carrier : carrierCodes) {
        for (const Assignment &a : Assignments) {
            if (!a.carrierColumn)
                continue;
            platform::db::Query q(connection_,
                                  QStringLiteral("UPDATE %1 SET %2 = :toecr WHERE %3 = :car").arg(quoted(a.table), quoted(a.receiverColumn), quoted(a.carrierColumn)));
            q.bind(QStringLiteral(":toecr"), to).bind(QStringLiteral(":car"), carrier).exec();
        }
    }
    transaction.commit();
}
