#pragma once

#include "remittance/viewer/EobsStore.h"

#include <QHash>
#include <QString>

#include <vector>

// What the remittance list says beside a row that repeats or resembles another, by row ID (rows with
// nothing to say are left out):
// - a duplicate: "Duplicate of EOB 12 (received 12/01/2026, posted 12/03/2026)", the earlier row's
//   arrival and whether its payment is in the practice ("not posted", "posting undone 12/05/2026");
// - the row it repeats: "Received again as EOB 15", with "(posted …)" for a repeat that was posted;
// - a row whose trace number another row uses for another payment:
//   "Same check number as EOB 12, different amount — not a duplicate".
QHash<int, QString> duplicateNotes(const std::vector<EobRow> &rows);
