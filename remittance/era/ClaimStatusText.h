#pragma once

#include <QString>

// The description of an 835 claim status code (CLP02) kept with each remitted claim: the known codes
// read as whole numbers ("01" is 1) give their text, any other number gives an empty text, and a code
// that is no number gives "Unknown".
QString ClaimStatusText(const QString &claimStatus);
