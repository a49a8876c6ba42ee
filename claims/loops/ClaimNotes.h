#pragma once

#include "claims/builder/BuildState.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// The segments a practice types into the free-text notes of a claim ("EMC Notes") or a charge
// ("Documentation") where the practice database has no columns for them. A note line that begins with
// an agreed tag carries the elements of one segment; the elements after the tag are cut at "*".
// Each reader returns the finished segment (empty when the note holds none); the segment builders
// clean every value, so no note text can end a segment or open one of its own.
namespace claimnotes {

// The lines of a note, cut at every line break (CR LF, CR or LF); an empty note has none.
QStringList Lines(const QString &note);

// CN1 (contract information) from the first line beginning "CN1:": elements 1 to 6 as CN101 to CN106.
std::string GetCN1(const QString &note);
// K3 (file information) from the first line beginning "K3: " (any case): the rest of the line in capitals.
std::string GetK3(const QString &note);
// NTE of a professional claim (loop "2300") or service line ("2400") from the first "@" line that
// names one of the loop's note codes ("@ADD text"), or "UPI " when `thcic` (THCIC data collection) is
// set, or that begins "@ " ("ADD" then). Any other loop gives none.
std::string GetNTE(const QString &note, const QString &loop, bool thcic);
// NTE of an institutional claim, by the same rules with the institutional note codes.
std::string GetNTEi(const QString &note);
// REF "XZ" (prescription number) from the first line beginning "@XZ " (any case): at most 30
// characters, in capitals.
std::string GetScriptNum(const QString &note);
// CTP (drug pricing) from the first line beginning "CTP:": elements 3, 4 and 5 as unit price,
// quantity and unit.
std::string GetCTP(const QString &note);

// The MEA segments of a charge note: one per line beginning "MEA:" (elements 1 to 3), in note order.
// A line without element 3 gives no segment and is counted as incomplete.
struct Measurements {
    std::vector<std::string> segments;
    int incomplete = 0;
};
Measurements GetMEA(const QString &note);
// The build error of one incomplete measurement line of claim `claimNumber`.
QString MissingMea03Message(const QString &claimNumber);
// Writes the measurement segments of a charge note into the claim file and reports every incomplete
// line of claim `claimNumber` as a build error.
void WriteMEA(BuildState &state, const QString &note, const QString &claimNumber);

}  // namespace claimnotes
