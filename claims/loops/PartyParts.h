#pragma once

#include "claims/builder/Row.h"

#include <QString>

struct ClaimPass;

// What the professional and institutional subscriber, patient and payer loops share: the N3/N4 of a
// person's address with its checks, and the payer's ID in NM1*PR.
namespace partyparts {

struct Address {
    QString street1, street2, city, state, zip, country;
};

// The address columns of the insured ("g") or the patient ("p") of a claim row.
Address addressOf(const Row &row, const char *prefix);
// N3 and N4; the country goes into N4 only for the two foreign countries the receivers accept.
void writeAddress(ClaimPass &pass, const Address &address);
// The street and city/state/ZIP checks; each message once per build, naming `chart` and whose
// information it is ("Insured", "Patient", ...).
void checkAddress(ClaimPass &pass, const Address &address, const QString &chart, const QString &whose);
// Names, once a build, the patient (or another insured, by chart) without a date of birth: the
// subscriber, patient and other-subscriber loops of one claim each meet it.
void reportNoDateOfBirth(ClaimPass &pass, const QString &chart, bool patient = true);
// The receiver's payer ID of a payer key: prefixed with the receiver's "Extra 2" for a contractor
// gateway receiver, TMHP's own ID for TMHP, else the key itself.
QString payerIdentifier(const ClaimPass &pass, const QString &payerKey);

}  // namespace partyparts
