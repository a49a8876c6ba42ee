#pragma once

#include "claims/builder/LoopWriters.h"

#include <memory>

// The loop writers of a build: the professional or institutional writers of the state's claim type,
// which pick the forms of the state's data version.
std::unique_ptr<LoopWriters> makeLoopWriters(const BuildState &state);
