#pragma once

#include "x12/ElementLengths.h"

#include <QString>

#include <string>

// The build message for an element of a segment that the guides would reject: who is being written
// (`who`: "Claim 6 (chart AAA01)", "The billing provider DR2 of payer AET01"), the practice program's
// field where the element has one ("the Sex", "the Discharge Hour"), the value, whose record it is when
// not the claim's own (`record`: "the insurance carrier WCP01") and what the element takes.
// A fault of the Practice Information (`ofThePractice`, `who` naming it) is told without the segment it
// stood in, so that the one value written in several loops is told once.
QString elementFaultMessage(const QString &who, const x12::ElementFault &fault, const QString &record = {},
                            bool ofThePractice = false);

// The build message for a value that lost letters with no plain form on its way into the file:
// the value as typed and what the file would have carried.
QString lostLettersMessage(const QString &who, const QString &original, const std::string &ascii,
                           const QString &record = {});

// The build's warning for free text cut to the length its element carries (ElementFaultKind::Cut): the
// field, the value as it was and what the file carries of it. The file is built with the cut value.
QString cutValueMessage(const QString &who, const x12::ElementFault &fault, const QString &record = {},
                        bool ofThePractice = false);
