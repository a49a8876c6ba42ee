#pragma once

#include "platform/db/Connection.h"
#include "remittance/viewer/RemittanceListing.h"

#include <QStringList>

namespace posting {

// What an undo leaves to be posted again: the other remittances of the 835 list, posted, that held
// lines back as already paid on charges the undone remittance names, and whose payment that held them
// back is no longer in the practice. Each is named with its check, so that the clerk posts it again
// (reviewed first, the lines then post). Remittances of other lists or workstations are not seen.
class FreedCharges {
public:
    // `work`: the undone remittance's working tables; `listing`: the list it is listed in.
    FreedCharges(platform::db::Connection &work, RemittanceListing listing, platform::db::Connection &practice)
        : work_(work), listing_(std::move(listing)), practice_(practice)
    {
    }

    // One line per such remittance; none when the remittance is listed nowhere. Never throws: what
    // cannot be read is left out.
    QStringList toPostAgain();

private:
    platform::db::Connection &work_;
    const RemittanceListing listing_;
    platform::db::Connection &practice_;
};

}  // namespace posting
