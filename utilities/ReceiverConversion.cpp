#include "utilities/ReceiverConversion.h"

#include "utilities/ReceiverConversionStore.h"

namespace {

const QString NoFromReceiver = QStringLiteral("Choose the receiver to convert from under \"From This Receiver\".");
const QString NoToReceiver = QStringLiteral("Choose the receiver to convert to under \"To This Receiver\".");
const QString NoCarrier = QStringLiteral("Choose the insurance carrier to convert under \"This Insurance\".");
const QString NoPayerNumber = QStringLiteral(
    "The chosen insurance carrier has no payer number, so \"Convert all with same Payer Number\" cannot find the carriers "
    "that share it. Untick it to convert this carrier alone.");

}  // namespace

ReceiverConversion::Outcome ReceiverConversion::receiverToReceiver(const QString &from, const QString &to)
{
    if (from.isEmpty())
        return {false, NoFromReceiver};
    if (to.isEmpty())
        return {false, NoToReceiver};
    ReceiverConversionStore(connection_).convertReceiver(from, to);
    return {true, QStringLiteral("Complete.")};
}

ReceiverConversion::Outcome ReceiverConversion::insuranceToReceiver(const QString &carrierCode, const QString &payerNumber,
                                                                    bool allSamePayer, const QString &to)
{
    if (carrierCode.isEmpty())
        return {false, NoCarrier};
    if (to.isEmpty())
        return {false, NoToReceiver};
    if (allSamePayer && payerNumber.isEmpty())
        return {false, NoPayerNumber};
    ReceiverConversionStore store(connection_);
    const QStringList carriers = allSamePayer ? store.carriersWithPayerNumber(payerNumber) : QStringList{carrierCode};
    store.convertCarriers(carriers, to);
    return {true, {}};
}
