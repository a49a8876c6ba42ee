#pragma once

#include <QString>

namespace platform::db {
class Connection;
}

// What "Convert" of the "EDI Receiver Conversion" window does on its two pages, checked before
// anything is written: a conversion that names no receiver to convert from (or to), or that would
// take every carrier without a payer number for "all with the same payer number", is refused.
class ReceiverConversion {
public:
    struct Outcome {
        bool converted = false;
        QString message;   // to show; empty when there is nothing to say
    };

    explicit ReceiverConversion(platform::db::Connection &connection) : connection_(connection) {}

    // "Receiver to Receiver": carriers, claims and providers of receiver `from` go to `to`.
    Outcome receiverToReceiver(const QString &from, const QString &to);
    // "Insurance to Receiver": the chosen carrier (with `allSamePayer`, every carrier with its payer
    // number) and its claims go to `to`.
    Outcome insuranceToReceiver(const QString &carrierCode, const QString &payerNumber, bool allSamePayer, const QString &to);

private:
    platform::db::Connection &connection_;
};
