#pragma once

#include "claims/builder/Row.h"
#include "platform/db/Connection.h"

#include <optional>

// The practice's pay-to address of the newer data layouts (MWBSP): only its first row counts.
class PayToStore {
public:
    explicit PayToStore(platform::db::Connection &practice) : db_(practice) {}

    // The first row, or nothing when the table is empty.
    std::optional<Row> firstRow();

private:
    platform::db::Connection &db_;
};
