#pragma once

#include "platform/db/Connection.h"

#include <QString>

namespace testsupport {

// Makes the database refuse every `event` ("INSERT", "UPDATE" or "DELETE") on `table` with an error,
// on either engine: a fault in the middle of a unit of work. `name` names the trigger; every text is
// the test's own constant.
void addRefusingTrigger(platform::db::Connection &db, const QString &name, const QString &event, const QString &table);

}  // namespace testsupport
