#pragma once

#include "x12/ElementLengths.h"

#include <QString>

// The build message for an element of a segment that the guides would reject: who is being written
// (`who`: "Claim 6 (chart AAA01)", "The billing provider DR2 of payer AET01"), the practice program's
// field where the element has one ("the Sex", "the Discharge Hour"), the value and what the element
// takes.
QString elementFaultMessage(const QString &who, const x12::ElementFault &fault);
