#pragma once

#include "reports/index/ReportsIndexHandoffs.h"

namespace platform {
class Clock;
}

// The reports index's hand-off of arriving 835 files to the remittance list: each file is registered
// (RemittanceFiler) in the 835 folder the index names. False with the problems, one a line, when a
// set could not be added or the file not stored. The clock must outlive the hand-off.
std::function<bool(const ReportsIndexHandoffs::Remittance &, QString *)> remittanceHandoff(const platform::Clock &clock);
// The same on the system clock.
std::function<bool(const ReportsIndexHandoffs::Remittance &, QString *)> remittanceHandoff();
