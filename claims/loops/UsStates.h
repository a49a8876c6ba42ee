#pragma once

#include <QString>

// The 59 postal codes the 837 files accept for a state: the 50 states, the District of Columbia and
// AE, AS, FM, GU, MH, MP, PR, VI. Compared in upper case.
bool isUsState(const QString &state);
