#pragma once

#include "platform/db/Connection.h"

#include <QString>

// The 835 list as it is handed to those who work on one of its remittances: the connection open on
// the 835 folder, whose EOBS lists the received remittances, and that folder, which holds each
// remittance's work folders ("<ID>/", "<ID>-<PREFIX>/"). Unset for working tables no list holds.
struct RemittanceListing {
    platform::db::Connection *list = nullptr;
    QString folder;   // the 835 folder, ends with "/"

    bool isSet() const { return list != nullptr; }
};
