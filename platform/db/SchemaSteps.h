#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <functional>
#include <vector>

namespace platform::db {

// How the program creates and upgrades its own tables. Each table (or set of tables that change
// together) is a TableSchema: a name and ordered steps, where step n brings the layout from version n
// to version n + 1 (the first step creates the tables). The version a database holds is kept in the
// table "SchemaVersions" of the same database, one row per schema name.
//
// Tables made before their version was kept have no row and read as version 0: their first steps
// take what already exists as it is (see the "if missing" steps of the stores).
struct TableSchema {
    using Step = std::function<void(Connection &)>;

    QString name;
    std::vector<Step> steps;

    int version() const { return int(steps.size()); }
};

// The version `db` holds of the schema; 0 when none is recorded.
int storedVersion(Connection &db, const QString &schemaName);

// Tables are made at first use, and several workstations may use a folder for the first time at once.
// Its tables are made in a turn: the transaction the caller holds waits while another connection
// makes tables in the same database (on a server, the same schema) and then holds the turn until it
// ends; the version table is made there when missing. What to make is read again after the turn is
// taken, so nothing is made twice and no workstation meets another's half-made tables. On SQLite the
// turn is the database's write lock, on a server a transaction lock of the schema. Throws Error.
void takeTableTurn(Connection &db);

// Runs the steps past the stored version, each with its version row in its own transaction, in the
// table turn: a step completes or leaves nothing behind, and runs once whichever workstations open the
// tables at once. Throws Error.
void upgrade(Connection &db, const TableSchema &schema);

// The same inside a transaction the caller holds (tables created together with their first rows); the
// turn is held until that transaction ends.
void upgradeInCallersTransaction(Connection &db, const TableSchema &schema);

// Brings several schemas up to date in one transaction, when any has a step to run: a new folder
// gets all its tables with one commit to wait for, not one per step. Throws Error.
void upgradeTogether(Connection &db, const std::vector<const TableSchema *> &schemas);

// Drops the schema's tables (`tables`, where they exist) and forgets its version, so that the next
// upgrade creates them anew. Throws Error.
void dropTables(Connection &db, const TableSchema &schema, const QStringList &tables);

// Runs a step's statements that return no rows and take no parameters (CREATE TABLE, CREATE INDEX), in
// order: on a server as one batch, sent and answered at once; on SQLite one by one. Throws Error.
void executeAll(Connection &db, const QStringList &statements);

}  // namespace platform::db
