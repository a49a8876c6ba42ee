#pragma once

#include "platform/db/Connection.h"
#include "remittance/posting/PracticeChange.h"

#include <QHash>
#include <QStringList>

#include <deque>

namespace posting {

// Writes the posting's rows and amounts into the practice database and records each change it made,
// and takes recorded changes back. Amounts are added in place ("col = col + amount"), never read and
// written back. Table and column names come from the posting's own constants; every value is bound.
// The caller holds the practice transaction.
class RecordingWriter {
public:
    explicit RecordingWriter(platform::db::Connection &practice) : db_(practice) {}

    // Inserts a row; `identity` names the columns that find it again, `numberColumn` (may be empty)
    // the column the database numbers, whose new value is returned and becomes part of its identity.
    int insert(const QString &table, const RowKey &values, const QStringList &identity, const QString &numberColumn,
               PracticeChanges &out);
    // Inserts rows of the same columns with one statement, recorded in their order; returns their
    // numbers in that order (none without `numberColumn`).
    std::vector<int> insert(const QString &table, const std::vector<RowKey> &rows, const QStringList &identity,
                            const QString &numberColumn, PracticeChanges &out);
    // Adds `amount` to the column of the row `key` (nothing for zero). Throws platform::db::Error when
    // the row does not exist.
    void add(const QString &table, const RowKey &key, const QString &column, platform::Money amount, PracticeChanges &out);
    // Sets the column of the row `key` (nothing when it already holds the value). Throws when the row
    // does not exist.
    void set(const QString &table, const RowKey &key, const QString &column, const QVariant &value, PracticeChanges &out);

    // Changes to one row: amounts added to columns (zero amounts are left out) and values set.
    struct RowChange {
        std::vector<std::pair<QString, platform::Money>> adds;
        std::vector<std::pair<QString, QVariant>> sets;
    };
    // Makes them with one read and one statement, recorded as add() and set() record theirs (a row
    // rewritten once rather than once a column). Throws platform::db::Error when the row does not exist.
    void change(const QString &table, const RowKey &key, const RowChange &row, PracticeChanges &out);

    // Takes `changes` back, the last first: deletes the rows inserted, subtracts what was added (a
    // column that was null and comes back to zero is null again), and puts back each value set where the
    // column still holds what was set. Returns false, with the reason, when a row inserted is no longer
    // as it was written (changed or removed since, or other rows now refer to it): the caller then rolls
    // back and leaves the posting in place.
    bool undo(const PracticeChanges &changes, QString *why);
    // undo() in fewer statements, for changes taken back with many others in one transaction: the rows
    // inserted into one table together are deleted, unless other rows refer to them, by one statement
    // that checks each is there once as written, and the changes to one row are read once and put back
    // with one statement. Returns false
    // when a row inserted is no longer as written or is in use: part of the changes may then be taken
    // back, and the caller rolls back (undo() says why).
    bool undoGrouped(const PracticeChanges &changes);

    // Whether the changes are in the database: decided by the rows inserted when there are any (a
    // later posting may have set the same values again), else by the values set.
    enum class Presence { All, None, Mixed };
    Presence presence(const PracticeChanges &changes);

private:
    // What a statement on one row does; its values come first, then the key's.
    // Current reads the columns; Change adds to the first `adds` columns and sets the others.
    enum class Shape { Count, Current, AddToValue, AddToNull, Change, Delete, Subtract, SubtractToNull, DeleteUnused };
    // The text of a statement on one row of `table`, made once for each shape, columns and key columns.
    const QString &statement(Shape shape, const QString &table, const QStringList &columns, const RowKey &key,
                             qsizetype adds = 0);
    // The text of an insert of `rows` rows of these columns, made once.
    const QString &insertStatement(const QString &table, const RowKey &values, const QString &numberColumn, int rowCount);
    // The text of an update that takes back changes to one row: per column, by its kind, an amount
    // subtracted (Subtract), subtracted to null (SubtractToNull) or a value put back (Change).
    const QString &restoreStatement(const QString &table, const std::vector<std::pair<QString, Shape>> &columns,
                                    const RowKey &key);
    // Deletes rows inserted into one table, each there once as written and in use by no other row;
    // false when one is not. Rows told apart by a whole-number column of their keys (`by`) go with
    // one statement that returns that column of the rows it deleted; others one statement each.
    bool deleteInserted(const std::vector<const PracticeChange *> &rows);
    const QString &deleteStatement(const std::vector<const PracticeChange *> &rows, const QString &by);
    // Takes back the changes to one row, the last first (each column once among them).
    void restoreRow(const std::vector<const PracticeChange *> &changes);
    int count(const QString &table, const RowKey &key);
    QVariant current(const QString &table, const RowKey &key, const QString &column, bool *found);

    struct InsertStatement {
        QString table, numberColumn;
        int rows = 1;
        QStringList columns;
        QString sql;
    };

    platform::db::Connection &db_;
    std::deque<InsertStatement> inserts_;
    QHash<QString, QString> statements_;
};

}  // namespace posting
