#pragma once

// The one golden-file comparer of the tests: a comparison that is exact and complete, and a failure
// that names the first part (line or X12 segment) where the texts part, or where one of them ends.

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace testsupport {

// Where two texts first differ, as "line n" (or "segment n") with both parts, control characters shown
// as <CR>, <LF>, <TAB>; empty when the texts are equal. With '\n' as separator a line ends at LF, CR or
// CR LF; with any other separator (X12 "~") a part ends after that character.
std::string FirstDifference(const QByteArray &actual, const QByteArray &expected, char separator = '\n');
// The same for texts already cut into lines.
std::string FirstDifference(const std::vector<std::string> &actual, const std::vector<std::string> &expected);

// Compares `actual` with the file under tests/fixtures/ completely and reports the first differing part.
// With QUILLON_UPDATE_GOLDEN=1 in the environment the golden file is written instead (read the diff
// before committing it).
void ExpectGolden(const QString &fixture, const QByteArray &actual, char separator = '\n');

}  // namespace testsupport
