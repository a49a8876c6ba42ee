#pragma once

#include "claims/builder/Row.h"

#include <QString>

#include <array>
#include <cstddef>

struct ClaimPass;

// The service lines of a professional claim (loop 2400): one line per charge for which the billed
// insurance is responsible, with LX, SV1, the service date, quantity, measurements, contract, the
// line reference, the allowed amount, line notes and drug identification, the line-level provider
// loops (2420A, 2420E), and in a secondary run the primary payer's adjudication of the line (2430).
namespace servicelines {

void writeServiceLines(ClaimPass &pass);

// A line cannot carry a negative charge (SV102, SV203 and CLM02 are never negative): a claim with
// such a charge is left out and named with the charge; true when it was. Professional and institutional.
bool leaveOutNegativeCharges(ClaimPass &pass);
// A claim with more charges than its kind ("professional", "institutional") may carry as service lines
// is left out and named with the limit; true when it was.
bool leaveOutTooManyLines(ClaimPass &pass, const char *kind, std::size_t maxLines);

// The diagnosis pointers of a charge: "1" to "4" for its flags 1 to 4, then from data version 25
// "5" to "8" for flags 5 to 8 whose diagnosis code the claim has, at most four in all.
QString diagnosisPointers(const ClaimPass &pass, const Row &line);

// The modifiers of a charge in order, as the claim file cleans them (letters and digits): the first of
// a single character is named with the claim and ends the check. Professional and institutional.
void checkModifiers(ClaimPass &pass, const std::array<QString, 4> &modifiers);

// The procedure of a charge as a line sends it. The statement of the charges joins the procedure list
// on the code as typed; a code typed with blanks or a tab around it is looked up without them.
struct ChargeProcedure {
    QString code;              // of the payer's "Procedure Code Set": "Code 2", "Code 3", else "Code 1"
    QString revenueCode;       // of the procedure's row
    bool revenueCodeOnly = false;   // the procedure is its revenue code, or the charge names none
    QString unlisted;          // the code as typed, when the procedure list does not hold it
};
ChargeProcedure chargeProcedure(ClaimPass &pass, const Row &line, const QString &codeSet);
// Names a charge whose procedure the list does not hold (its line cannot carry a code); true when it did.
bool reportUnlistedProcedure(ClaimPass &pass, const ChargeProcedure &procedure);

// The drug of a line: from data version 25 and NDC columns, LIN with the NDC, CTP with its unit
// price, count and unit, and REF*XZ with the prescription number; otherwise LIN with the line's
// "National_Drug_Code" and CTP and REF*XZ from its tagged "Documentation". A professional line whose
// NDC unit is "ME" sends no drug.
void writeDrug(ClaimPass &pass, const Row &line, bool institutional);

}  // namespace servicelines

// Loop 2430 of one line of a secondary claim: SVD with the primary payer's paid amount, the CAS
// adjustments, and the adjudication date.
namespace lineadjudication {

void writeLineAdjudication(ClaimPass &pass, const Row &line);

// The out-of-balance message of the data version.
QString outOfBalanceMessage(int dataVersion, const QString &chart, const QString &claim);

// DTP*573: the claim's "Adjudication Date", else the date of the primary payer's last payment on the
// claim; with neither, a build message and no segment.
void writeAdjudicationDate(ClaimPass &pass);

}  // namespace lineadjudication
