#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <vector>

// The ERA working tables of one remittance, kept in the remittance's own work folder: the payment
// header (ERA1000), claims (ERA2100) and their adjustments (CAS2100), service lines (ERA2110) and
// theirs (CAS2110), the remittance's adjustment and remark rules (ADJCODES, REMCODES) and one table per
// further segment kind (AMT, DTM, LQ, MIA, MOA, PER, PLB, QTY, REF). The reader builds them once per
// remittance; the review, posting, undo and reports work on them afterwards.
namespace eraworkschema {

enum class ColumnType { Text, Memo, Money, Double, Integer, Date, Logical };

struct Column {
    const char *name;
    ColumnType type;
    int width = 0;   // Text only
};

struct Table {
    const char *name;
    std::vector<Column> columns;
    std::vector<const char *> index;   // the columns of the table's index "<name>:PRIMARY"; none when empty
};

// The column that numbers the rows of a table without a key of its own, from 1 in the order the reader
// wrote them: readers order such rows by their key columns, then by this number.
inline constexpr const char *RowNumber = "RowNumber";

// Every working table, in the order they are created.
const std::vector<Table> &tables();
bool hasRowNumber(const Table &table);

// Whether every working table exists in the folder's database.
bool exist(platform::db::Connection &folder);
// Creates every working table, empty, with its index, inside the caller's transaction (the tables come
// with their first rows or not at all); versioned with platform::db's steps. Throws platform::db::Error.
void create(platform::db::Connection &folder);
// The same for tables about to be filled with many rows: createForLoad makes them without their
// indexes and createIndexes adds the indexes once the rows are in, both inside the caller's
// transaction, which commits only after createIndexes. An index built over loaded rows costs less than
// one kept up row by row (on a server most of all).
void createForLoad(platform::db::Connection &folder);
void createIndexes(platform::db::Connection &folder);
// Brings working tables an earlier version of the program made up to date, each step in its own
// transaction. Throws platform::db::Error.
void upgrade(platform::db::Connection &folder);
// Whether the folder's working tables are there and at this version's layout: nothing to create or
// upgrade before they are used.
bool current(platform::db::Connection &folder);
// Drops every working table that exists and forgets their version (the remittance is read again from
// its file next time).
void drop(platform::db::Connection &folder);

}  // namespace eraworkschema
