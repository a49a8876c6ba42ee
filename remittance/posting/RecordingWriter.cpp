#include "remittance/posting/RecordingWriter.h"

#include "platform/db/Query.h"
#include "platform/db/Values.h"
#include "platform/db/RowsStatement.h"

#include <QDateTime>

#include <algorithm>

using platform::Money;
using platform::db::Error;
using platform::db::Query;
using platform::db::quoteIdentifier;
namespace rows = platform::db::rows;

namespace posting {

namespace {

// "col" = ? AND … over the key; money to four decimals, null as IS NULL.
QString where(const RowKey &key)
{
    QStringList parts;
    for (const auto &[name, value] : key) {
        const QString column = quoteIdentifier(name);
        if (value.isNull())
            parts << column + QStringLiteral(" IS NULL");
        else if (isMoneyColumn(name))
            parts << QStringLiteral("ABS(%1 - ?) < 0.00005").arg(column);
        else
            parts << column + QStringLiteral(" = ?");
    }
    return parts.join(QStringLiteral(" AND "));
}

// Binds the key's values from position `first` on (a null is no parameter); returns the position after.
int bindKey(Query &q, const RowKey &key, int first = 0)
{
    for (const auto &[name, value] : key) {
        if (!value.isNull())
            q.bindAt(first++, value);
    }
    return first;
}

const QVariant *valueIn(const RowKey &key, const QString &column)
{
    for (const auto &[name, value] : key) {
        if (name == column)
            return &value;
    }
    return nullptr;
}

bool wholeNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return true;
    default: return false;
    }
}

// A column of the rows' keys holding a different whole number in each (the entry number of a
// transaction, the payment an application belongs to): the rows a statement deletes are told apart by
// it. Empty when there is none.
QString distinguishingColumn(const std::vector<const PracticeChange *> &rows)
{
    for (const auto &entry : rows.front()->key) {
        const QString &column = entry.first;
        std::vector<qlonglong> values;
        for (const PracticeChange *c : rows) {
            const QVariant *v = valueIn(c->key, column);
            if (!v || !wholeNumber(*v))
                break;
            values.push_back(v->toLongLong());
        }
        std::sort(values.begin(), values.end());
        if (values.size() == rows.size() && std::adjacent_find(values.begin(), values.end()) == values.end())
            return column;
    }
    return QString();
}

// An amount computed in SQL, stored rounded to the cent: floating-point arithmetic (SQLite adds
// numbers as doubles) leaves no residue such as 1040.0000000000002 in a row.
QString cents(const QString &expression)
{
    return QStringLiteral("ROUND(CAST(%1 AS NUMERIC), 2)").arg(expression);
}

// A value bound for a money column, rounded to the cent.
QVariant inCents(const QString &column, const QVariant &value)
{
    if (value.isNull() || !isMoneyColumn(column))
        return value;
    return Money::fromVariant(value).roundedToCents().toVariant();
}

// The amount of a change subtracted from the quoted column, rounded to the cent; with `toNull`, a
// column that comes back to zero is null again (it was null before the change).
QString subtraction(const QString &column, bool toNull)
{
    const QString less = cents(QStringLiteral("COALESCE(%1, 0) - ?").arg(column));
    return toNull ? QStringLiteral("CASE WHEN ABS(COALESCE(%1, 0) - ?) < 0.00005 THEN NULL ELSE %2 END").arg(column, less) : less;
}

// The key's columns and which of them are null, for the name of a statement made once.
void appendKeyShape(QString &id, const RowKey &key)
{
    for (const auto &[name, value] : key) {
        id += QChar(0x1e);
        id += name;
        id += value.isNull() ? u'0' : u'1';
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
    // Exactly: a remainder such as -2.24e-13 is not the 0 written over it.
    if (isMoneyColumn(column))
        return stored.toDouble() == written.toDouble();
    if (flagColumn(column))
        return platform::db::values::flag(stored) == platform::db::values::flag(written);
    if (written.typeId() == QMetaType::QDate)
        return platform::db::values::date(stored) == written.toDate();
    return platform::db::values::text(stored) == platform::db::values::text(written);
}

// The rows that refer to a row the posting inserted, by its number (the first column of its key): a
// transaction or deposit they use is not taken back.
struct Reference {
    const char *table;         // of the row inserted
    const char *referrer;      // the table that refers to it
    const char *column;        // the referrer's column holding the number
};
constexpr Reference References[] = {
    {"MWTRN", "MWPAX", "Payment Reference"},
    {"MWDEP", "MWTRN", "Deposit ID"},
    {"MWDEP", "MWPAX", "Deposit ID"},
};

// " AND NOT EXISTS (…)" for each kind of row that may refer to a row of `table` numbered in `column`.
QString unused(const QString &table, const QString &column)
{
    QString out;
    for (const Reference &r : References) {
        if (table != QLatin1String(r.table))
            continue;
        const QString referrer = quoteIdentifier(QString::fromLatin1(r.referrer));
        out += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 WHERE %1.%2 = %3.%4)")
                   .arg(referrer, quoteIdentifier(QString::fromLatin1(r.column)), quoteIdentifier(table), quoteIdentifier(column));
    }
    return out;
}

bool sameRow(const PracticeChange &a, const PracticeChange &b)
{
    return a.table == b.table && a.key == b.key;
}

}  // namespace

const QString &RecordingWriter::statement(Shape shape, const QString &table, const QStringList &columns, const RowKey &key,
                                          qsizetype adds)
{
    QString id;
    id.reserve(96);
    id += QChar(u'A' + char16_t(shape));
    id += table;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        id += QChar(0x1f);
        id += columns.at(i);
        id += i < adds ? u'+' : u'=';
    }
    appendKeyShape(id, key);
    const auto known = statements_.constFind(id);
    if (known != statements_.cend())
        return *known;

    QStringList quoted;
    for (const QString &column : columns)
        quoted << quoteIdentifier(column);
    const QString t = quoteIdentifier(table), c = quoted.value(0), w = where(key);
    QString sql;
    switch (shape) {
    case Shape::Count: sql = QStringLiteral("SELECT COUNT(*) AS \"n\" FROM %1 WHERE %2").arg(t, w); break;
    case Shape::Current: sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(quoted.join(QStringLiteral(", ")), t, w); break;
    case Shape::AddToValue: sql = QStringLiteral("UPDATE %1 SET %2 = %4 WHERE %3 AND %2 IS NOT NULL").arg(t, c, w, cents(c + QStringLiteral(" + ?"))); break;
    case Shape::AddToNull: sql = QStringLiteral("UPDATE %1 SET %2 = %4 WHERE %3 AND %2 IS NULL").arg(t, c, w, cents(QStringLiteral("COALESCE(%1, 0) + ?").arg(c))); break;
    case Shape::Change: {
        QStringList parts;
        for (qsizetype i = 0; i < quoted.size(); ++i)
            parts << quoted.at(i) + QStringLiteral(" = ") + (i < adds ? cents(QStringLiteral("COALESCE(%1, 0) + ?").arg(quoted.at(i))) : QStringLiteral("?"));
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(t, parts.join(QStringLiteral(", ")), w);
        break;
    }
    case Shape::Delete: sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(t, w); break;
    case Shape::DeleteUnused: sql = QStringLiteral("DELETE FROM %1 WHERE %2%3").arg(t, w, unused(table, key.front().first)); break;
    case Shape::Subtract:
    case Shape::SubtractToNull:
        sql = QStringLiteral("UPDATE %1 SET %2 = %4 WHERE %3").arg(t, c, w, subtraction(c, shape == Shape::SubtractToNull));
        break;
    }
    return *statements_.insert(id, sql);
}

int RecordingWriter::count(const QString &table, const RowKey &key)
{
    Query q(db_, statement(Shape::Count, table, {}, key));
    bindKey(q, key);
    q.exec();
    return q.next() ? q.value(0).toInt() : 0;
}

QVariant RecordingWriter::current(const QString &table, const RowKey &key, const QString &column, bool *found)
{
    Query q(db_, statement(Shape::Current, table, {column}, key));
    bindKey(q, key);
    q.exec();
    *found = q.next();
    return *found ? q.value(0) : QVariant();
}

const QString &RecordingWriter::insertStatement(const QString &table, const RowKey &values, const QString &numberColumn, int rowCount)
{
    for (const InsertStatement &s : inserts_) {
        if (s.rows != rowCount || s.table != table || s.numberColumn != numberColumn || s.columns.size() != qsizetype(values.size()))
            continue;
        bool same = true;
        for (std::size_t i = 0; same && i < values.size(); ++i)
            same = s.columns.at(qsizetype(i)) == values[i].first;
        if (same)
            return s.sql;
    }
    InsertStatement s{table, numberColumn, rowCount, {}, {}};
    QStringList columns;
    for (const auto &[column, value] : values) {
        s.columns << column;
        columns << quoteIdentifier(column);
    }
    // The numbers the database gives the rows come back with the insert (SQLite and PostgreSQL alike).
    const QString returning = numberColumn.isEmpty() ? QString() : QStringLiteral(" RETURNING ") + quoteIdentifier(numberColumn);
    s.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3%4")
                .arg(quoteIdentifier(table), columns.join(QStringLiteral(", ")),
                     rows::placeholders(int(values.size()), rowCount), returning);
    inserts_.push_back(std::move(s));
    return inserts_.back().sql;
}

int RecordingWriter::insert(const QString &table, const RowKey &values, const QStringList &identity,
                            const QString &numberColumn, PracticeChanges &out)
{
    const std::vector<int> numbers = insert(table, std::vector<RowKey>{values}, identity, numberColumn, out);
    return numbers.empty() ? 0 : numbers.front();
}

std::vector<int> RecordingWriter::insert(const QString &table, const std::vector<RowKey> &given, const QStringList &identity,
                                         const QString &numberColumn, PracticeChanges &out)
{
    std::vector<int> numbers;
    if (given.empty())
        return numbers;
    const std::size_t columns = given.front().size();
    rows::inStatements(given.size(), int(columns), [&](std::size_t from, std::size_t n) {
        Query q(db_, insertStatement(table, given[from], numberColumn, int(n)));
        int p = 0;
        for (std::size_t r = from; r < from + n; ++r) {
            if (given[r].size() != columns)
                throw Error(QStringLiteral("%1: rows of one insert differ in their columns").arg(table));
            for (const auto &[column, value] : given[r])
                q.bindAt(p++, inCents(column, value));
        }
        q.exec();
        if (numberColumn.isEmpty())
            return;
        // The database numbers the rows in the order written; the order it returns them in is its own.
        std::vector<int> made;
        while (q.next())
            made.push_back(q.value(0).toInt());
        if (made.size() != n)
            throw Error(QStringLiteral("%1 gave the new row no number").arg(table));
        std::sort(made.begin(), made.end());
        numbers.insert(numbers.end(), made.begin(), made.end());
    });
    for (std::size_t r = 0; r < given.size(); ++r) {
        PracticeChange change;
        change.table = table;
        if (!numberColumn.isEmpty())
            change.key.emplace_back(numberColumn, numbers[r]);
        for (const QString &column : identity) {
            for (const auto &[name, value] : given[r]) {
                if (name == column)
                    change.key.emplace_back(name, inCents(name, value));
            }
        }
        out.push_back(std::move(change));
    }
    return numbers;
}

void RecordingWriter::add(const QString &table, const RowKey &key, const QString &column, Money given, PracticeChanges &out)
{
    const Money amount = given.roundedToCents();
    if (amount.isZero())
        return;
    // Added in place, and whether the column was null is known from which statement found the row: one
    // statement for the usual column that holds a value. Another writer can fill a null column between
    // the two; the first is then tried again.
    bool wasNull = false;
    for (int attempt = 0;; ++attempt) {
        Query q(db_, statement(wasNull ? Shape::AddToNull : Shape::AddToValue, table, {column}, key));
        q.bindAt(0, amount.toVariant());
        bindKey(q, key, 1);
        q.exec();
        if (q.rowsAffected() > 0)
            break;
        if (attempt == 2)
            throw Error(QStringLiteral("%1 has no row %2").arg(table, key.front().second.toString()));
        wasNull = !wasNull;
    }
    PracticeChange change;
    change.action = PracticeChange::Action::Add;
    change.table = table;
    change.key = key;
    change.column = column;
    change.amount = amount;
    change.wasNull = wasNull;
    out.push_back(std::move(change));
}

void RecordingWriter::set(const QString &table, const RowKey &key, const QString &column, const QVariant &given,
                          PracticeChanges &out)
{
    const QVariant value = inCents(column, given);
    bool found = false;
    const QVariant before = current(table, key, column, &found);
    if (!found)
        throw Error(QStringLiteral("%1 has no row %2").arg(table, key.front().second.toString()));
    if (same(column, before, value))
        return;
    Query q(db_, statement(Shape::Change, table, {column}, key));
    q.bindAt(0, value);
    bindKey(q, key, 1);
    q.exec();
    PracticeChange change;
    change.action = PracticeChange::Action::Set;
    change.table = table;
    change.key = key;
    change.column = column;
    change.before = before;
    change.after = value;
    out.push_back(std::move(change));
}

void RecordingWriter::change(const QString &table, const RowKey &key, const RowChange &row, PracticeChanges &out)
{
    std::vector<std::pair<QString, Money>> adds;
    for (const auto &[column, amount] : row.adds) {
        if (!amount.roundedToCents().isZero())
            adds.emplace_back(column, amount.roundedToCents());
    }
    if (row.sets.empty()) {
        for (const auto &[column, amount] : adds)
            add(table, key, column, amount, out);
        return;
    }
    // One read of every column the row's changes touch.
    QStringList columns;
    for (const auto &a : adds)
        columns << a.first;
    for (const auto &s : row.sets)
        columns << s.first;
    std::vector<bool> wasNull;
    std::vector<std::pair<QString, QVariant>> sets;
    std::vector<QVariant> before;
    {
        Query read(db_, statement(Shape::Current, table, columns, key));
        bindKey(read, key);
        read.exec();
        if (!read.next())
            throw Error(QStringLiteral("%1 has no row %2").arg(table, key.front().second.toString()));
        for (std::size_t i = 0; i < adds.size(); ++i)
            wasNull.push_back(read.value(int(i)).isNull());
        for (std::size_t i = 0; i < row.sets.size(); ++i) {
            const QVariant now = read.value(int(adds.size() + i));
            const QVariant value = inCents(row.sets[i].first, row.sets[i].second);
            if (same(row.sets[i].first, now, value))
                continue;
            sets.emplace_back(row.sets[i].first, value);
            before.push_back(now);
        }
    }
    if (adds.empty() && sets.empty())
        return;
    // And one statement for all of them.
    columns.clear();
    for (const auto &a : adds)
        columns << a.first;
    for (const auto &s : sets)
        columns << s.first;
    Query update(db_, statement(Shape::Change, table, columns, key, qsizetype(adds.size())));
    int next = 0;
    for (const auto &a : adds)
        update.bindAt(next++, a.second.toVariant());
    for (const auto &s : sets)
        update.bindAt(next++, s.second);
    bindKey(update, key, next);
    update.exec();

    for (std::size_t i = 0; i < adds.size(); ++i) {
        PracticeChange c;
        c.action = PracticeChange::Action::Add;
        c.table = table;
        c.key = key;
        c.column = adds[i].first;
        c.amount = adds[i].second;
        c.wasNull = wasNull[i];
        out.push_back(std::move(c));
    }
    for (std::size_t i = 0; i < sets.size(); ++i) {
        PracticeChange c;
        c.action = PracticeChange::Action::Set;
        c.table = table;
        c.key = key;
        c.column = sets[i].first;
        c.before = before[i];
        c.after = sets[i].second;
        out.push_back(std::move(c));
    }
}

bool RecordingWriter::undo(const PracticeChanges &changes, QString *why)
{
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        const PracticeChange &c = *it;
        switch (c.action) {
        case PracticeChange::Action::Insert: {
            if (count(c.table, c.key) != 1) {
                *why = QStringLiteral("%1 %2 was changed or removed in the practice").arg(c.table, c.key.front().second.toString());
                return false;
            }
            // A transaction or deposit that other rows now refer to stays.
            const int number = c.key.front().second.toInt();
            int references = 0;
            for (const Reference &r : References) {
                if (c.table == QLatin1String(r.table))
                    references += count(QString::fromLatin1(r.referrer), {{QString::fromLatin1(r.column), number}});
            }
            if (references > 0) {
                *why = QStringLiteral("%1 %2 is in use by other entries").arg(c.table).arg(number);
                return false;
            }
            Query q(db_, statement(Shape::Delete, c.table, {}, c.key));
            bindKey(q, c.key);
            q.exec();
            break;
        }
        case PracticeChange::Action::Add: {
            // A column that was null is null again when it comes back to zero.
            Query q(db_, statement(c.wasNull ? Shape::SubtractToNull : Shape::Subtract, c.table, {c.column}, c.key));
            int next = 0;
            q.bindAt(next++, c.amount.toVariant());
            if (c.wasNull)
                q.bindAt(next++, c.amount.toVariant());
            bindKey(q, c.key, next);
            q.exec();
            break;
        }
        case PracticeChange::Action::Set: {
            bool found = false;
            const QVariant now = current(c.table, c.key, c.column, &found);
            if (!found || !same(c.column, now, c.after))
                break;   // changed since: what is there now stays
            Query q(db_, statement(Shape::Change, c.table, {c.column}, c.key));
            q.bindAt(0, c.before);
            bindKey(q, c.key, 1);
            q.exec();
            break;
        }
        }
    }
    return true;
}

bool RecordingWriter::deleteInserted(const std::vector<const PracticeChange *> &rows)
{
    const QString by = rows.size() > 1 ? distinguishingColumn(rows) : QString();
    if (by.isEmpty()) {
        for (const PracticeChange *c : rows) {
            Query q(db_, statement(Shape::DeleteUnused, c->table, {}, c->key));
            bindKey(q, c->key);
            q.exec();
            if (q.rowsAffected() != 1)
                return false;
        }
        return true;
    }
    Query q(db_, deleteStatement(rows, by));
    int next = 0;
    std::vector<qlonglong> expected;
    for (const PracticeChange *c : rows) {
        next = bindKey(q, c->key, next);
        expected.push_back(valueIn(c->key, by)->toLongLong());
    }
    q.exec();
    // Each row there once: every value of the column comes back once.
    std::vector<qlonglong> deleted;
    while (q.next())
        deleted.push_back(q.value(0).toLongLong());
    std::sort(expected.begin(), expected.end());
    std::sort(deleted.begin(), deleted.end());
    return deleted == expected;
}

const QString &RecordingWriter::deleteStatement(const std::vector<const PracticeChange *> &rows, const QString &by)
{
    const PracticeChange &first = *rows.front();
    QString id = QStringLiteral("D") + first.table + QChar(0x1f) + by;
    for (const PracticeChange *c : rows) {
        id += QChar(0x1d);
        appendKeyShape(id, c->key);
    }
    const auto known = statements_.constFind(id);
    if (known != statements_.cend())
        return *known;
    QStringList each;
    for (const PracticeChange *c : rows)
        each << QLatin1Char('(') + where(c->key) + QLatin1Char(')');
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE (%2)%3 RETURNING %4")
                            .arg(quoteIdentifier(first.table), each.join(QStringLiteral(" OR ")),
                                 unused(first.table, first.key.front().first), quoteIdentifier(by));
    return *statements_.insert(id, sql);
}

bool RecordingWriter::undoGrouped(const PracticeChanges &changes)
{
    for (auto it = changes.rbegin(); it != changes.rend();) {
        const PracticeChange &c = *it;
        if (c.action == PracticeChange::Action::Insert) {
            // The rows inserted into one table together (a line's transactions, their applications).
            std::vector<const PracticeChange *> rows;
            for (; it != changes.rend() && it->action == PracticeChange::Action::Insert && it->table == c.table; ++it)
                rows.push_back(&*it);
            if (!deleteInserted(rows))
                return false;
            continue;
        }
        // The changes to this row that follow one another, as long as each column comes once.
        std::vector<const PracticeChange *> row;
        QStringList columns;
        for (; it != changes.rend() && it->action != PracticeChange::Action::Insert && sameRow(*it, c)
               && !columns.contains(it->column);
             ++it) {
            row.push_back(&*it);
            columns << it->column;
        }
        restoreRow(row);
    }
    return true;
}

const QString &RecordingWriter::restoreStatement(const QString &table, const std::vector<std::pair<QString, Shape>> &columns,
                                                 const RowKey &key)
{
    QString id = QStringLiteral("R") + table;
    for (const auto &[column, shape] : columns) {
        id += QChar(0x1f);
        id += column;
        id += QChar(u'A' + char16_t(shape));
    }
    appendKeyShape(id, key);
    const auto known = statements_.constFind(id);
    if (known != statements_.cend())
        return *known;
    QStringList parts;
    for (const auto &[column, shape] : columns) {
        const QString c = quoteIdentifier(column);
        parts << c + QStringLiteral(" = ")
                + (shape == Shape::Change ? QStringLiteral("?") : subtraction(c, shape == Shape::SubtractToNull));
    }
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoteIdentifier(table), parts.join(QStringLiteral(", ")), where(key));
    return *statements_.insert(id, sql);
}

void RecordingWriter::restoreRow(const std::vector<const PracticeChange *> &changes)
{
    const PracticeChange &first = *changes.front();
    // The values set, read at once: each is put back only where the column still holds what was set.
    QStringList setColumns;
    for (const PracticeChange *c : changes) {
        if (c->action == PracticeChange::Action::Set)
            setColumns << c->column;
    }
    std::vector<QVariant> now;
    if (!setColumns.isEmpty()) {
        Query read(db_, statement(Shape::Current, first.table, setColumns, first.key));
        bindKey(read, first.key);
        read.exec();
        if (!read.next())
            return;   // the row is gone: nothing to subtract from or put back
        for (int i = 0; i < int(setColumns.size()); ++i)
            now.push_back(read.value(i));
    }
    std::vector<std::pair<QString, Shape>> columns;
    std::vector<QVariant> values;
    std::size_t set = 0;
    for (const PracticeChange *c : changes) {
        if (c->action == PracticeChange::Action::Add) {
            // A column that was null is null again when it comes back to zero.
            columns.emplace_back(c->column, c->wasNull ? Shape::SubtractToNull : Shape::Subtract);
            values.push_back(c->amount.toVariant());
            if (c->wasNull)
                values.push_back(c->amount.toVariant());
        } else if (same(c->column, now[set++], c->after)) {
            columns.emplace_back(c->column, Shape::Change);
            values.push_back(c->before);
        }
    }
    if (columns.empty())
        return;
    Query q(db_, restoreStatement(first.table, columns, first.key));
    int next = 0;
    for (const QVariant &v : values)
        q.bindAt(next++, v);
    bindKey(q, first.key, next);
    q.exec();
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
