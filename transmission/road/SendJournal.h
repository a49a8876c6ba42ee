#pragma once

#include "core/data/TdmQuery.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "transmission/road/SendRecords.h"
#include "transmission/session/FtpSession.h"

#include <functional>
#include <optional>

class ProgressReporter;

// What the send road keeps of each send so that no crash bills a claim twice or loses one: the
// record of the send (SendRecords) made before the upload, the marking that closes it, and the
// settling of a record a send cut short left open, which runs before anything else is built.
//
// A record is settled by what can be known: a marking that was done closes it; an upload that never
// began leaves the claims ready; a file the clearinghouse's server holds whole gets its claims
// marked; otherwise (the file gone, in part, the server out of reach, or a dial-up board) the clerk
// is told which claims the send held and chooses: mark them sent, send them again, or hold them
// (their claim status "0", so no build takes them) until the clearinghouse is asked.
class SendJournal {
public:
    // Looks for a record's file on the clearinghouse's server (FTP kinds only).
    using ServerCheck = std::function<UploadCheck(const SendRecord &record, QString *detail)>;

    // Throws platform::db::Error when the own tables cannot be made.
    SendJournal(TdmQuery &dm, const platform::Clock &clock, platform::Prompter &prompter, ServerCheck check);

    // Settles every open record of the receiver, oldest first.
    void settle(const QString &receiver, ProgressReporter *progress = nullptr);

    // Records the send of the built file `path` with the claims of the verification tables, after
    // writing the file to the disk.
    void begin(const QString &receiver, const QString &claimKind, BillingPlan::Carrier carrier, bool assumeProduction,
               bool dialup, const QString &path);
    // Follows the upload of the recorded send.
    UploadWatch uploadWatch();
    // Marks the claims of the recorded send billed and then closes its record (without a record, the
    // claims of the verification tables: a build-only file). Returns whether the receiver is in
    // production (else nothing was marked).
    bool markBilled(const QString &receiver, BillingPlan::Carrier carrier, bool assumeProduction,
                    ProgressReporter *progress = nullptr);
    // The recorded send did not go: its record is closed when the file is known not to be at the
    // clearinghouse, else settled at once.
    void notSent();

    // The claim status of a held claim: "0", on hold.
    static constexpr const char *HeldStatus = "0";
    static constexpr const char *ReadyStatus = "1";

private:
    void settleOne(const SendRecord &record, std::optional<UploadCheck> known, const QString &knownDetail,
                   ProgressReporter *progress);
    bool mark(const SendRecord &record, ProgressReporter *progress);
    void setHeld(const SendRecord &record, bool held);
    QString question(const SendRecord &record, UploadCheck check, const QString &detail) const;

    TdmQuery &dm_;
    const platform::Clock &clock_;
    platform::Prompter &prompter_;
    ServerCheck check_;
    SendRecords records_;
    std::optional<SendRecord> current_;          // the send under way
    std::optional<UploadCheck> currentCheck_;    // what its failed upload left on the server
};
