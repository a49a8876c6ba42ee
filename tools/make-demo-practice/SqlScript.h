#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

namespace demo {

// The practice database schema compiled into the binary (tools/schema/practice.sql).
QString practiceSchemaScript();

// Splits a script into statements at ";" outside quotes and comments. "--" comments are dropped;
// quoted identifiers and literals may contain ";" ("MWCAS:Chart Number;Case Number").
QStringList splitSqlStatements(const QString &script);

// Creates every practice table and index on an empty database, in one transaction.
// On a database server the columns the database numbers itself become identity columns.
void createPracticeSchema(platform::db::Connection &connection);
// Drops every practice table the schema names, where it exists (a server practice made anew).
void dropPracticeTables(platform::db::Connection &connection);
// On a server: sets the counters of the self-numbered columns past the rows written.
void continueNumbering(platform::db::Connection &connection);

}  // namespace demo
