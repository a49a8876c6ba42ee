#pragma once

#include <QString>

// The work folder of one remittance: the 835 folder followed by the remittance's ID (the ID of its
// row in the 835 list) and "/". With a chart prefix in use the folder is "<ID>-<PREFIX>/", the prefix
// upper-cased, so that each prefix keeps its own working tables of the same remittance. Throws
// Era835Error when the prefix cannot be part of a folder name (a "/", "\", ".." or control character).
QString EraWorkFolder(const QString &remittanceFolder, int remittanceId, const QString &chartPrefix = QString());
