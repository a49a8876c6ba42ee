#pragma once

#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "remittance/viewer/RemittanceListing.h"

#include <QStringList>

#include <functional>

class ProgressReporter;

namespace posting {

struct UndoResult {
    int unitsUndone = 0;
    int unitsKept = 0;
    bool busy = false;      // another posting or undo of the remittance was running: nothing was done
    bool refused = false;   // the working tables could not be opened: nothing was done (the messages say why)
    // The working tables record no posting, but the tables an upgrade kept apart for their folder do
    // (KeptApartPosting): those schemas. Nothing was undone; the messages say where the posting is.
    QStringList keptApart;
    QStringList messages;   // what was kept, and why
};

// Takes a posted remittance back out of the practice database: each unit of its posting record, the
// last first: the rows it inserted are deleted, the amounts it added are subtracted and the values it
// set are put back where they still hold what the posting set. Nothing is decided again from the
// remittance. The units go back a batch at a time, as the posting wrote them (UndoBatch). A unit whose
// rows were changed in the practice since (another amount, removed, or in use by other entries) is
// kept, posted, and named in the messages; a database error stops the undo there (the units before it
// stay posted until the next undo). Before a practice transaction commits, its units are recorded
// "undo in progress", so a crash is finished by the next open (reconcilePosting). Before its first
// change the undo marks the remittance applied no more in the 835 list `listing`, so that one cut
// short leaves it to be reviewed at its next posting. An undo that takes
// back the last of the remittance's posting marks it undone in the 835 list `listing`
// (DuplicateRemittanceGuard; unset when the remittance is listed nowhere), on `clock`'s day (the
// system's when none is given). The messages then name the other posted remittances of the list that
// held lines back as paid by what the undo took out (FreedCharges), to be posted again.
class EraPostingUndo {
public:
    // `unitsPerBatch`: how many units share one practice transaction; 0 for the posting's default on
    // the practice's engine.
    EraPostingUndo(platform::db::Connection &work, RemittanceListing listing, platform::db::Connection &practice,
                   const platform::Clock *clock = nullptr, int unitsPerBatch = 0)
        : work_(work), listing_(std::move(listing)), practice_(practice), clock_(clock), unitsPerBatch_(unitsPerBatch)
    {
    }

    // Runs first once the practice's posting turn is held: opens the remittance's working tables on
    // `work`. Returns why the undo must not go on (it is told in the messages), empty to go on.
    using Prepare = std::function<QString()>;

    UndoResult undo(ProgressReporter *progress = nullptr, const Prepare &prepare = {});

private:
    platform::db::Connection &work_;
    RemittanceListing listing_;
    platform::db::Connection &practice_;
    const platform::Clock *clock_;
    int unitsPerBatch_;
};

}  // namespace posting
