#pragma once

// Rewriting X12 files in place as one segment per line (the normalised form that the reports,
// tracking and remittance parts read), and stripping their line breaks. Each rewrite goes through a
// temporary file in the same folder and a rename: the file is replaced whole or not at all.

#include "x12/Separators.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace x12 {

// The normalised form of an interchange in any layout (x12::SegmentReader: separators from the ISA
// itself, byte-order mark, indentation, wrapped lines, terminator at line starts): each segment on a line
// of its own, its elements joined by the element separator, ended by its terminator and LF. Segments that
// ended at line ends get "~" (or another character the text does not use) as their terminator. Nothing
// when the text cannot be read as X12 to its end; `found` gets the separators of the first interchange.
std::optional<QByteArray> NormalizeInterchange(const QByteArray &source, Separators *found = nullptr);

// The normalised form of a file whose interchange header is padded to its fixed widths: the separators
// sit at characters 4, 105 and 106 of the header (CR and LF before character 105 are skipped). The ISA
// line ends with CR, every later segment with its terminator and LF. A file whose terminator is CR or
// LF keeps those line ends and gains nothing.
QByteArray NormalizeANSIText(const QByteArray &source, Separators *found = nullptr);
// The normalised form for a header whose elements are not padded: the header is copied as it comes up to
// its 16th element separator, then the component separator and terminator follow (ProbeSeparators). Every line ends with CR.
QByteArray NormalizeANSIText2(const QByteArray &source, Separators *found = nullptr);
// The text without any CR or LF; unchanged when the text is an interchange whose terminator is CR or LF
// (its segments would run together).
QByteArray StripCRLFText(const QByteArray &source);

// The file forms. A missing file is no error: nothing is read or written and the separators stay as
// given. They return false with `error` when the file cannot be read or replaced; it is then unchanged.
bool NormalizeANSIFile(const QString &path, QString *error = nullptr);
bool NormalizeANSIFileEx(const QString &path, Separators &separators, QString *error = nullptr);
bool NormalizeANSIFile2(const QString &path, QString *error = nullptr);
bool NormalizeANSIFile2Ex(const QString &path, Separators &separators, QString *error = nullptr);
bool StripCRLFFromFile(const QString &path, QString *error = nullptr);

}  // namespace x12
