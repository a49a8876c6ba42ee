#pragma once

#include "reports/index/ReportsIndexHandoffs.h"
#include "reports/maintenance/RemittanceListHooks.h"

namespace platform {
class Clock;
}

// The reports index's hand-off of arriving 835 files to the remittance list: each file is registered
// (RemittanceFiler) in the 835 folder the index names. False with the problems, one a line, when a
// set could not be added or the file not stored. The clock must outlive the hand-off.
std::function<bool(const ReportsIndexHandoffs::Remittance &, QString *)> remittanceHandoff(const platform::Clock &clock);
// The same on the system clock.
std::function<bool(const ReportsIndexHandoffs::Remittance &, QString *)> remittanceHandoff();

// What the legacy conversion of the reports maintenance needs of the 835 list in `remittanceFolder`:
// the hand-off above, and the flags an earlier version kept set on the matching rows (updtConv).
RemittanceListHooks remittanceListHooks(const QString &remittanceFolder, const platform::Clock &clock);
