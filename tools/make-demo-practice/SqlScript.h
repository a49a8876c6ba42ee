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
void createPracticeSchema(platform::db::Connection &connection);

}  // namespace demo
