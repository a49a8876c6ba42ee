#pragma once

// The golden comparer for dumps of table rows (implemented with the one in Golden.h).

#include <QByteArray>

#include <string>

namespace testsupport {

// Where two dumps of table rows first differ. A row is a line "<table>: name=value|name=value|...";
// where the first differing lines are rows of one table with the same columns, the failure names the
// row by its first column and gives each differing column with both values, not the whole rows.
std::string FirstRowDifference(const QByteArray &actual, const QByteArray &expected);

}  // namespace testsupport
