#pragma once

#include "platform/Money.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace posting {

// The columns that find a row, in order, with their values.
using RowKey = std::vector<std::pair<QString, QVariant>>;

// One change the posting made to the practice database, kept so that the undo can take exactly that
// back: a row it inserted (found again by the values that identify it), an amount it added to a column,
// or a value it set in place of another.
struct PracticeChange {
    enum class Action { Insert, Add, Set };
    Action action = Action::Insert;
    QString table;
    RowKey key;            // Insert: the values that identify the new row; Add and Set: the row changed
    QString column;        // Add and Set
    platform::Money amount;   // Add
    bool wasNull = false;  // Add: the column was null before
    QVariant before, after;   // Set

    // The stored form, and back. A stored change naming a table or column the posting never writes is
    // refused (nullopt), so no stored text ever becomes part of a statement.
    QByteArray toJson() const;
    static std::optional<PracticeChange> fromJson(const QByteArray &json);
    // Several changes in order, stored as one text (a JSON array); reading also takes one change alone.
    static QByteArray listToJson(const std::vector<PracticeChange> &changes);
    static std::optional<std::vector<PracticeChange>> listFromJson(const QByteArray &json);

private:
    static std::optional<PracticeChange> fromObject(const QJsonObject &o);
};

using PracticeChanges = std::vector<PracticeChange>;

// Whether the posting writes `column` of `table` (the practice tables and columns named in its
// statements).
bool isPostingColumn(const QString &table, const QString &column);
// Whether the column holds money (compared to four decimals).
bool isMoneyColumn(const QString &column);

}  // namespace posting
