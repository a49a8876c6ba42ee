#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <optional>

struct EobRow;

// The remembered payer-to-carrier mapping (PAYERIDS, own table folder): a payer is recognised by the
// PayerID, PayerSecondID, BPR10 and TRN03 of its remittances, and its later remittances get the
// practice's insurance carrier code without the user choosing it again.
class PayerIdsStore {
public:
    explicit PayerIdsStore(platform::db::Connection &own) : db_(own) {}

    // Creates PAYERIDS when missing. Throws platform::db::Error.
    void createMissing();

    // The carrier code remembered for the remittance's payer.
    std::optional<QString> carrierFor(const EobRow &eob);
    // Remembers `code` for the remittance's payer, replacing what was remembered for it.
    void remember(const EobRow &eob, const QString &code);

private:
    platform::db::Connection &db_;
};
