#pragma once

#include "claims/builder/BuildProgress.h"
#include "claims/builder/BuildState.h"
#include "claims/builder/ClaimSelection.h"
#include "claims/builder/InterchangeHeader.h"
#include "claims/builder/LoopWriters.h"
#include "platform/Clock.h"

#include <QString>

#include <optional>

class TdmQuery;

// Writes one 837 file (professional 004010X098A1 or institutional 004010X096A1) into the working
// folder: the interchange and group envelope, one transaction set per receiver row that has payers
// (ST, BHT, REF*87, submitter and receiver names; a receiver with more than 5,000 claims goes on in
// further sets, whose first batch opens with its billing provider's loops again), the billing-provider batches of each payer with
// their HL levels, the hand-over to the loop writers, the checks of empty batches, the receiver's
// verification row, and the trailers. Each claim the selection takes up is written once or named in
// the build messages with the reason it was left out, and kept in the verification tables. Problems in the data go to the build's error list and writing
// goes on; an exception ends the file, which is then closed and deleted (it holds patient data).
class Claim837Writer {
public:
    struct Context {
        TdmQuery &dm;
        ClaimSelection &selection;
        LoopWriters &loops;
        BuildProgress &progress;
        const platform::Clock &clock;
        QString receiverCode;              // the run's own receiver row
        QString programVersion;            // the running program's file version
        QString contractorGatewayPhone;    // letters and digits; empty: no contractor gateway
    };

    struct Result {
        QString fileName;                  // the full path; empty when no file was finished
        std::optional<QString> fileText;   // the file's text when it was finished with errors
    };

    explicit Claim837Writer(Context context) : c_(std::move(context)) {}

    // Make837p / Make837i, by the state's claim type.
    Result write(BuildState &state);

private:
    void writeFile(BuildState &state, const Row &ediReceiver, const InterchangeHeader &header);
    void writeTransactionSet(BuildState &state, const Row &ediReceiver, const Row &practice, const Row &receiver,
                             const std::vector<Row> &payers, const InterchangeHeader &header);
    // ST, BHT, REF*87, the submitter and receiver names; the HL numbers and the claim count restart.
    void beginTransactionSet(BuildState &state, const Row &ediReceiver, const Row &practice, const Row &receiver);
    // Ends the transaction set (SE) and begins the next one for the same receiver.
    void continueInNextTransactionSet(BuildState &state, const CurrentRows &rows);
    // Opens a batch of claims: the billing provider's HL, its messages named after `billingProvider`.
    void openBatch(BuildState &state, const QString &billingProvider);
    void writeSubmitterAndReceiver(BuildState &state, const Row &ediReceiver, const Row &practice,
                                   const Row &receiver, const InterchangeHeader &header);
    void writeBatches(BuildState &state, const CurrentRows &rows);
    void reportEmptyBatch(BuildState &state, const QString &receiverCode);
    // Names every claim the selection took up for the receiver that was neither written nor left out.
    void nameClaimsNotReached(BuildState &state, const QString &receiverCode);
    QString newFileId(bool institutional) const;

    Context c_;
    const InterchangeHeader *header_ = nullptr;   // the file's header, while a receiver's sets are written
    int claimsInTransactionSet_ = 0;              // the claims written into the current transaction set
};
