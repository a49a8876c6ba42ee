#pragma once

#include "claims/builder/Row.h"
#include "x12/X12Elements.h"

#include <QLatin1String>

// The text of a row's column named by one of the loop writers' column constants.
inline QString col(const Row &row, const char *column)
{
    return row.text(QLatin1String(column));   // found by the Latin-1 name, no string made
}

// A date column as the claim file can carry it: null when the column is empty, holds 30 December 1899
// (the empty date of practice databases converted from older systems) or any other date that the
// CCYYMMDD form cannot write. Such a date is missing: a required one is reported, an optional one
// leaves its segment out.
inline QDate claimDate(const Row &row, const char *column)
{
    const QDate date = row.date(QLatin1String(column));
    return x12::IsD8Date(date) ? date : QDate();
}
