#pragma once

#include "claims/builder/LoopWriters.h"

#include <memory>

// The loop writers of a build: the professional writers of the state's data version for a
// professional file. Institutional files are not built yet: their writers add one build message
// saying so, so the build ends without a file.
std::unique_ptr<LoopWriters> makeLoopWriters(const BuildState &state);
