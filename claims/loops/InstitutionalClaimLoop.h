#pragma once

#include "claims/loops/DiagnosisSlots.h"

#include <QString>

struct ClaimPass;
class ClaimSegment;

// Loop 2300 of an institutional claim after its subscriber and patient levels: CLM, the discharge,
// statement and admission dates, CL1, PWK, the references, NTE, the HI segments of the diagnoses and
// of the claim's UB codes (procedures, occurrence spans, occurrences, values, conditions), the QTY
// of covered and non-covered days; then the claim-level provider loops (2310A-C, 2310E service
// facility), the crossover mark and the other payer's loops (2320, 2330).
class InstitutionalClaimLoop {
public:
    InstitutionalClaimLoop(ClaimSegment &segment, const diagnosisslots::DiagnosisTable &diagnoses)
        : segment_(segment), diagnoses_(diagnoses)
    {
    }

    void write(ClaimPass &pass);

    // A one-digit hour gets its leading zero: "8" gives "08"; anything but an hour 0 to 23 gives the
    // empty text.
    static QString twoDigitHour(const QString &hour);

private:
    void writeDates(ClaimPass &p);
    void writeAttachment(ClaimPass &p);
    void writeReferences(ClaimPass &p);
    void writeNote(ClaimPass &p);
    void writeDiagnoses(ClaimPass &p);
    void writeUbCodes(ClaimPass &p);
    void writeDays(ClaimPass &p);
    void writeProviders(ClaimPass &p);
    void writeOtherPayer(ClaimPass &p);

    ClaimSegment &segment_;
    const diagnosisslots::DiagnosisTable &diagnoses_;
};
