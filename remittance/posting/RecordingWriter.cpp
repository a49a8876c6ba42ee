#include "remittance/posting/RecordingWriter.h"

#include "platform/db/Query.h"
#include "platform/db/Values.h"

#include <QDateTime>

#include <algorithm>

using platform::Money;
using platform::db::Error;
using platform::db::Query;
using platform::db::quoteIdentifier;

namespace posting {

namespace {

// "col" = :k0 AND … over the key; money to four decimals, null as IS NULL.
QString where(const RowKey &key)
{
    QStringList parts;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const QString column = quoteIdentifier(key[i].first);
        const QString param = QStringLiteral(":k%1").arg(i);
        if (key[i].second.isNull())
            parts << column + QStringLiteral(" IS NULL");
        else if (isMoneyColumn(key[i].first))
            parts << QStringLiteral("ABS(%1 - %2) < 0.00005").arg(column, param);
        else
            parts << column + QStringLiteral(" = ") + param;
    }
    return parts.join(QStringLiteral(" AND "));
}

void bindKey(Query &q, const RowKey &key)
{
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (!key[i].second.isNull())
            q.bind(QStringLiteral(":k%1").arg(i), key[i].second);
    }
}

bool flagColumn(const QString &column)
{
    return column.endsWith(QLatin1String(" Paid")) && !column.contains(QLatin1String("Amount"));
}

// Whether a stored value is the value written.
bool same(const QString &column, const QVariant &stored, const QVariant &written)
{
    if (stored.isNull() || written.isNull())
        return stored.isNull() && written.isNull();
    if (isMoneyColumn(column))
        return Money::fromVariant(stored) == Money::fromVariant(written);
    if (flagColumn(column))
        return platform::db::values::flag(stored) == platform::db::values::flag(written);
    if (written.typeId() == QMetaType::QDate)
        return platform::db::values::date(stored) == written.toDate();
    return platform::db::values::text(stored) == platform::db::values::text(written);
}

}  // namespace

int RecordingWriter::count(const QString &table, const RowKey &key)
{
    Query q(db_, QStringLiteral("SELECT COUNT(*) AS \"n\" FROM %1 WHERE %2").arg(quoteIdentifier(table), where(key)));
    bindKey(q, key);
    q.exec();
    return q.next() ? q.integer(QStringLiteral("n")) : 0;
}

QVariant RecordingWriter::current(const QString &table, const RowKey &key, const QString &column, bool *found)
{
    Query q(db_, QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(quoteIdentifier(column), quoteIdentifier(table), where(key)));
    bindKey(q, key);
    q.exec();
    *found = q.next();
    return *found ? q.value(0) : QVariant();
}

int RecordingWriter::insert(const QString &table, const RowKey &values, const QStringList &identity,
                            const QString &numberColumn, PracticeChanges &out)
{
    QStringList columns, params;
    for (std::size_t i = 0; i < values.size(); ++i) {
        columns << quoteIdentifier(values[i].first);
        params << QStringLiteral(":v%1").arg(i);
    }
    // The number the database gives the row comes back with the insert (SQLite and PostgreSQL alike).
    const QString returning = numberColumn.isEmpty() ? QString() : QStringLiteral(" RETURNING ") + quoteIdentifier(numberColumn);
    Query q(db_, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)%4")
                     .arg(quoteIdentifier(table), columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")), returning));
    for (std::size_t i = 0; i < values.size(); ++i)
        q.bind(QStringLiteral(":v%1").arg(i), values[i].second);
    q.exec();

    PracticeChange change;
    change.table = table;
    int number = 0;
    if (!numberColumn.isEmpty()) {
        if (!q.next())
            throw Error(QStringLiteral("%1 gave the new row no number").arg(table));
        number = q.value(0).toInt();
        change.key.emplace_back(numberColumn, number);
    }
    for (const QString &column : identity) {
        for (const auto &[name, value] : values) {
            if (name == column)
                change.key.emplace_back(name, value);
        }
    }
    out.push_back(change);
    return number;
}

void RecordingWriter::add(const QString &table, const RowKey &key, const QString &column, Money amount, PracticeChanges &out)
{
    if (amount.isZero())
        return;
    bool found = false;
    const QVariant before = current(table, key, column, &found);
    if (!found)
        throw Error(QStringLiteral("%1 has no row %2").arg(table, key.front().second.toString()));
    const QString col = quoteIdentifier(column);
    Query q(db_, QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2, 0) + :amount WHERE %3").arg(quoteIdentifier(table), col, where(key)));
    q.bind(QStringLiteral(":amount"), amount);
    bindKey(q, key);
    q.exec();
    PracticeChange change;
    change.action = PracticeChange::Action::Add;
    change.table = table;
    change.key = key;
    change.column = column;
    change.amount = amount;
    change.wasNull = before.isNull();
    out.push_back(change);
}

void RecordingWriter::set(const QString &table, const RowKey &key, const QString &column, const QVariant &value,
                          PracticeChanges &out)
{
    bool found = false;
    const QVariant before = current(table, key, column, &found);
    if (!found)
        throw Error(QStringLiteral("%1 has no row %2").arg(table, key.front().second.toString()));
    if (same(column, before, value))
        return;
    Query q(db_, QStringLiteral("UPDATE %1 SET %2 = :value WHERE %3").arg(quoteIdentifier(table), quoteIdentifier(column), where(key)));
    q.bind(QStringLiteral(":value"), value);
    bindKey(q, key);
    q.exec();
    PracticeChange change;
    change.action = PracticeChange::Action::Set;
    change.table = table;
    change.key = key;
    change.column = column;
    change.before = before;
    change.after = value;
    out.push_back(change);
}

bool RecordingWriter::undo(const PracticeChanges &changes, QString *why)
{
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        const PracticeChange &c = *it;
        const QString table = quoteIdentifier(c.table);
        switch (c.action) {
        case PracticeChange::Action::Insert: {
            if (count(c.table, c.key) != 1) {
                *why = QStringLiteral("%1 %2 was changed or removed in the practice").arg(c.table, c.key.front().second.toString());
                return false;
            }
            // A transaction or deposit that other rows now refer to stays.
            const int number = c.key.front().second.toInt();
            int references = 0;
            if (c.table == QLatin1String("MWTRN"))
                references = count(QStringLiteral("MWPAX"), {{QStringLiteral("Payment Reference"), number}});
            else if (c.table == QLatin1String("MWDEP"))
                references = count(QStringLiteral("MWTRN"), {{QStringLiteral("Deposit ID"), number}})
                    + count(QStringLiteral("MWPAX"), {{QStringLiteral("Deposit ID"), number}});
            if (references > 0) {
                *why = QStringLiteral("%1 %2 is in use by other entries").arg(c.table).arg(number);
                return false;
            }
            Query q(db_, QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where(c.key)));
            bindKey(q, c.key);
            q.exec();
            break;
        }
        case PracticeChange::Action::Add: {
            const QString col = quoteIdentifier(c.column);
            const QString back = c.wasNull
                ? QStringLiteral("CASE WHEN ABS(COALESCE(%1, 0) - :amount) < 0.00005 THEN NULL ELSE COALESCE(%1, 0) - :amount END").arg(col)
                : QStringLiteral("COALESCE(%1, 0) - :amount").arg(col);
            Query q(db_, QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4").arg(table, col, back, where(c.key)));
            q.bind(QStringLiteral(":amount"), c.amount);
            bindKey(q, c.key);
            q.exec();
            break;
        }
        case PracticeChange::Action::Set: {
            bool found = false;
            const QVariant now = current(c.table, c.key, c.column, &found);
            if (!found || !same(c.column, now, c.after))
                break;   // changed since: what is there now stays
            Query q(db_, QStringLiteral("UPDATE %1 SET %2 = :value WHERE %3").arg(table, quoteIdentifier(c.column), where(c.key)));
            q.bind(QStringLiteral(":value"), c.before);
            bindKey(q, c.key);
            q.exec();
            break;
        }
        }
    }
    return true;
}

RecordingWriter::Presence RecordingWriter::presence(const PracticeChanges &changes)
{
    int there = 0, gone = 0;
    const bool inserts = std::any_of(changes.begin(), changes.end(),
                                     [](const PracticeChange &c) { return c.action == PracticeChange::Action::Insert; });
    for (const PracticeChange &c : changes) {
        if (c.action == PracticeChange::Action::Insert) {
            (count(c.table, c.key) > 0 ? there : gone) += 1;
        } else if (c.action == PracticeChange::Action::Set && !inserts) {
            bool found = false;
            const QVariant now = current(c.table, c.key, c.column, &found);
            if (found && same(c.column, now, c.after))
                ++there;
            else if (found && same(c.column, now, c.before))
                ++gone;
        }
    }
    if (there > 0 && gone == 0)
        return Presence::All;
    if (there == 0)
        return Presence::None;
    return Presence::Mixed;
}

}  // namespace posting
