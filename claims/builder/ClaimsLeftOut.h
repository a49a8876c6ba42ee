#pragma once

#include "claims/builder/Row.h"

#include <QString>

// Why a claim that the selection takes up was not reached by the claim statements: the first of
// its rows that is missing, read from its row of ClaimSelection::claimsTakenUp, as a phrase that
// follows "was not sent: ".
namespace claimsleftout {

QString reasonNotSelected(const Row &takenUp, bool secondary);

// Whether a claim taken up for a secondary build waits for its primary payer's answer: it is held
// back (named among the claims not sent) without stopping the build.
bool waitsForPrimaryAnswer(const Row &takenUp, bool secondary);

}  // namespace claimsleftout
