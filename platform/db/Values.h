#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// How database values read as the program's types, for queries and for rows kept after a query.
namespace platform::db::values {

// Text without trailing blanks (the practice database stores text that way).
QString text(const QVariant &value);
// A DATE column (stored as ISO text by SQLite); null stays a null date.
QDate date(const QVariant &value);
// A BOOLEAN column; also "true", "T", "Y" and "1" as text. Null is false.
bool flag(const QVariant &value);

}  // namespace platform::db::values
