#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

namespace posting {

// On a server, the working tables of a remittance whose 835 list an upgrade kept apart stay in the
// earlier version's schema, with the record of their posting; the folder's tables in the practice's
// schema (read again from the 835 file) record none. An undo there would take nothing back while the
// payments stay in the practice: it says instead where the posting is recorded.
class KeptApartPosting {
public:
    // The kept-apart schemas of the work folder of `work` that record a posting; empty on SQLite or
    // when there is none. Throws platform::db::Error.
    static QStringList schemasOf(platform::db::Connection &work);
    // What the clerk is told: nothing was undone, and where the posting is recorded.
    static QString message(const platform::db::Connection &work, const QStringList &schemas);
};

}  // namespace posting
