#pragma once

#include "lookup/LookupDefinition.h"

#include <QList>
#include <QStringList>

namespace platform::db {
class Connection;
}

namespace lookup {

// The rows of one search, as text: column names as the table spells them, one list of texts per row.
struct LookupRows {
    QStringList columns;
    QList<QStringList> rows;
};

// Reads the rows a search dialog lists from the practice database.
class LookupStore {
public:
    explicit LookupStore(platform::db::Connection &connection) : connection_(connection) {}

    // Every row of the definition's table with its columns; with a non-empty `filter`, only the rows
    // whose filter column equals it. Texts lose their trailing blanks, dates read "MM/DD/YYYY".
    // Throws platform::db::Error (a missing table, a closed connection).
    LookupRows load(const LookupDefinition &definition, const QString &filter = {}) const;

private:
    platform::db::Connection &connection_;
};

}  // namespace lookup
