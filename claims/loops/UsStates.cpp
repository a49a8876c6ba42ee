#include "claims/loops/UsStates.h"

#include "x12/SegmentRules.h"

bool isUsState(const QString &state)
{
    return x12::IsUsStateCode(state.toUpper().toStdString());
}
