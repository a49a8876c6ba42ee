#pragma once

#include "platform/db/Connection.h"

#include <QString>

// The insurance carrier a remittance's working tables carry: on the header and on every row that the
// carrier's rules meet (claim and line adjustments, remarks, the adjustment and remark rules). Every
// value is bound. Throws platform::db::Error.
namespace eraworkcarrier {

// Whether a row of those tables names another carrier than `code`, or none.
bool carriesOther(platform::db::Connection &work, const QString &code);
// Writes `code` into every such row. The caller holds the transaction.
void stamp(platform::db::Connection &work, const QString &code);

}  // namespace eraworkcarrier
