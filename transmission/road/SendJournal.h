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
// began, or of which the server holds only a part, leaves the claims ready to send (a part that cannot
// be removed keeps the record, to be removed or named at each later send); a file the clearinghouse's
// server holds whole gets its claims marked. Otherwise (the file gone, the server out of reach, a file
// of that name of another size, or a dial-up board) the clerk is told which claims the send held and
// chooses: mark them sent, send them again, or hold them (their claim status "0", so no build takes
// them) until the clearinghouse is asked. Only Yes marks claims sent: Return and Escape hold them.
//
// Marking and releasing touch only claims still held or ready: a claim that moved on since (paid,
// say) keeps its state and is named. The hold and the record are written in an order that a stop
// between the two cannot leave claims held by no record: the record says "held" before any claim is,
// and every settling releases whatever of its claims is held before the record goes.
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

    // The claims held in the practice's open send records, said to the clerk: how many, since when,
    // and how to release them. Empty when none is held.
    static QString heldNotice(platform::db::Connection &own);

    // The claim status of a held claim: "0", on hold.
    static constexpr const char *HeldStatus = "0";
    static constexpr const char *ReadyStatus = "1";

private:
    void settleOne(const SendRecord &record, std::optional<UploadCheck> known, const QString &knownDetail,
                   ProgressReporter *progress);
    // A record whose claims are settled, kept for what the send left on the server.
    void settleLeftover(const SendRecord &record);
    // Marks the record's claims billed and closes it; `settling`: only claims still held or ready, the
    // others named in `kept`. Returns whether the receiver is in production.
    bool mark(const SendRecord &record, ProgressReporter *progress, bool settling, QString *kept = nullptr);
    // Makes whatever of the record's claims is held ready again.
    void release(const SendRecord &record);
    void hold(const SendRecord &record);
    // What the program knows of the file, in a sentence for the clerk.
    QString finding(const SendRecord &record, UploadCheck check, const QString &detail) const;
    QString question(const SendRecord &record, const QString &found) const;

    TdmQuery &dm_;
    const platform::Clock &clock_;
    platform::Prompter &prompter_;
    ServerCheck check_;
    SendRecords records_;
    std::optional<SendRecord> current_;          // the send under way
    std::optional<UploadCheck> currentCheck_;    // what its failed upload left on the server
    QString currentDetail_;                      // and what the server said of it
};
