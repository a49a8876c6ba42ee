#pragma once

// The X12 touch-ups of the reports window's Tools menu, on the displayed text or the selected report's
// file: segment positions, which reports may be stripped or normalised, and handing an encrypted report
// back for decryption. The file rewrites themselves are x12::StripCRLFFromFile and NormalizeANSIFile.

#include <QString>
#include <QStringList>

namespace reportsmaintenance {

// "Add Segment Positions": each segment line of an interchange (the first line an ISA) gets "  N-P"
// appended, N the transaction set counted from 1 and P the segment's position within it (the ST is
// 1), as acknowledgments count segment positions; envelope lines (ISA, GS, GE, IEA) get nothing. Other
// text comes back unchanged.
QStringList AddSegmentPositions(const QStringList &lines);

// Whether a report of this kind is X12 that "Normalize ANSI File" rewrites.
bool isX12Kind(const QString &ext);
// Whether "Strip CRLF" applies: an X12 kind, or no kind and a displayed text that begins with "ISA".
bool qualifiesForStripCRLF(const QString &ext, const QString &firstDisplayedLine);

// "Decrypt": copies the report from the reports folder into the working folder, where the next opening
// of the reports window decrypts and registers it again. Returns the message to show.
QString CopyForDecryption(const QString &displayedText, const QString &reportsFolder, const QString &fileName,
                          const QString &workingFolder);

}  // namespace reportsmaintenance
