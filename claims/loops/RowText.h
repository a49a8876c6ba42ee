#pragma once

#include "claims/builder/Row.h"

#include <QLatin1String>

// The text of a row's column named by one of the loop writers' column constants.
inline QString col(const Row &row, const char *column)
{
    return row.text(QLatin1String(column));   // found by the Latin-1 name, no string made
}
