#pragma once

#include <QHash>
#include <QString>

struct ClaimPass;
class TdmQuery;

// The claim's diagnosis codes as the payer's code set gives them: the practice's diagnosis table
// (MWDIA), read once per build, and the eight slots of a claim filled from it.
namespace diagnosisslots {

struct Diagnosis {
    QString code1, code2, code3;
};
// By "Code 1"; the first row of a code wins.
using DiagnosisTable = QHash<QString, Diagnosis>;

DiagnosisTable readDiagnosisTable(TdmQuery &dm);

// The claim's column of diagnosis slot 0 to 7: "Diagnosis Code 1" to "4", then "Diagnosis_Code5" to "8".
const QString &codeColumn(int slot);

// Fills pass.diagnoses: "Diagnosis Code 1" to "4" and, from data version 25, "Diagnosis_Code5" to
// "8", each as "Code 1", "Code 2" or "Code 3" of its MWDIA row by the payer's "Diagnosis Code Set";
// a code without a row leaves its slot empty and is named with the claim. A claim without a first
// code for HI gets the message that it is missing.
void lookUpDiagnoses(ClaimPass &pass, const DiagnosisTable &table);

}  // namespace diagnosisslots
