#pragma once

#include "claims/loops/DiagnosisSlots.h"

#include <QDate>
#include <QString>

struct ClaimPass;
class ClaimSegment;

// Loop 2300 of a professional claim after its subscriber and patient levels: CLM, the claim dates,
// PWK, CN1, the purchased-service amount, the references, K3, NTE, CR1, CR2, the CRC segments and HI;
// then the claim-level provider loops (2310A-E, the purchased-service provider 2310C written here)
// and the other payer's loops (2320, 2330).
class ProfessionalClaimLoop {
public:
    // The practice's diagnosis table (MWDIA) by its "Code 1", read once per build.
    using DiagnosisTable = diagnosisslots::DiagnosisTable;

    ProfessionalClaimLoop(ClaimSegment &segment, const DiagnosisTable &diagnoses)
        : segment_(segment), diagnoses_(diagnoses)
    {
    }

    void write(ClaimPass &pass);

    // A date typed into a text column as the practice's short date (month/day/year); null when the
    // text is not a date the claim file can carry (12/30/1899, the old empty date, included).
    static QDate textDate(const QString &text);
    // A number in the general format: up to 15 significant digits, no trailing zeros.
    static QString generalNumber(double value);

private:
    void writeDates(ClaimPass &p);
    void writeAttachment(ClaimPass &p);
    void writeContract(ClaimPass &p);
    void writeReferences(ClaimPass &p);
    void writeNote(ClaimPass &p);
    void writeAmbulanceAndConditions(ClaimPass &p);
    void writeDiagnoses(ClaimPass &p);
    void writeProviders(ClaimPass &p);
    void writePurchasedServiceProvider(ClaimPass &p);
    void writeOtherPayer(ClaimPass &p);

    ClaimSegment &segment_;
    const DiagnosisTable &diagnoses_;
};
