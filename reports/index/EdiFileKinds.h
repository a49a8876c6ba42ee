#pragma once

// How the reports index classifies a file: the three-letter kind (the index's EXT) taken from its
// name, the kind an X12 file's content gives it, which kinds get no index row, and the Type and
// Processed values of a new row.

#include <QByteArray>
#include <QString>

#include <vector>

namespace reportsindex {

// The row Type of transaction and sent files, and of every other registered file.
constexpr int TypeTransaction = 5;
constexpr int TypeReport = 10;
// Rows of earlier versions and of the maintenance commands: 997 and ACK files registered again by the
// recovery of lost files (and 997s kept as XML), and 835 remittances kept as XML documents.
constexpr int TypeAcknowledgment = 8;
constexpr int TypeRemittanceXml = 9;

// A content probe: the file is of `kind` when one of its segments from the third up to segment
// `lastLine` (counted from 1, as lines of the file stored one segment a line) is an ST whose ST01 is
// `kind`. `renames`: the file is given the kind as its extension when it does not already carry it.
struct ContentProbe {
    const char *kind;
    int lastLine;
    bool renames;
};

// The probes in the order they are tried.
const std::vector<ContentProbe> &contentProbes();

// The first probe that matches the segments of an X12 file in any layout (x12::SegmentReader), or null.
const ContentProbe *probeContent(const QByteArray &text);

// The kind a file name gives (upper-case name without folder): its three-letter extension, "EPS" for a
// name without one that begins with "EPS", else empty.
QString kindOfName(const QString &upperName);

// The upper-case name with `kind` as its extension: the last three characters replaced when the name
// has a three-letter extension, else "." and the kind appended ("X.TXT" gives "X.837", "CLAIMS" gives
// "CLAIMS.837").
QString nameWithKind(const QString &upperName, const QString &kind);

// Whether a file whose name begins so is a clearinghouse error file, kept with ".ERR" appended.
bool isErrorFileName(const QString &upperName);
constexpr const char *ErrorKind = "ERR";

// Whether a file of this kind gets a row: 835 remittances go to the 835 list, eligibility replies and
// still-encrypted files get none.
bool isIndexed(const QString &kind);

// The row Type of a kind.
int typeOfKind(const QString &kind);

// Processed on registration: where reports are posted and tracked (AVAILITY, CAREVU), a report waits
// for processing; everything else needs none.
bool processedOnRegistration(const QString &clearinghouseCode, int type);

// Whether every file goes to the claim tracker, not only claim files.
bool tracksEveryFile(const QString &clearinghouseCode);

}  // namespace reportsindex
