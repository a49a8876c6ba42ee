#pragma once

#include "platform/db/BulkValue.h"

#include <libpq-fe.h>

#include <string>

// COPY's binary form, for rows whose values are all of the kinds it is written for here: the server
// takes each value as it is stored, without reading it from text. A value goes in binary only where
// the server would store exactly what it stores from the value's text: a null into any column, a
// whole number into an integer or bigint column (an integer's only within its range), a flag into a
// boolean, a double into a double precision column, a text into a varchar or text column, a date of the
// years 1 to 9999 into a date column, an amount into a numeric column (with its four decimals, so the
// column's precision and scale are checked as for its text). Any other value goes in as COPY's text.
namespace platform::db::copybinary {

// Whether `value` goes into a column of `type` in binary.
bool takes(const BulkValue &value, Oid type);

// The start of the rows of one COPY, and their end.
void appendHeader(std::string &out);
void appendTrailer(std::string &out);
// A row's start: its number of fields.
void appendFieldCount(std::string &out, int fields);
// One field; `value` is one takes() accepts. Throws Error for a text holding a NUL character.
void appendField(std::string &out, const BulkValue &value, Oid type);

}  // namespace platform::db::copybinary
