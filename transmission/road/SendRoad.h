#pragma once

#include "core/data/ClaimRoadLock.h"
#include "platform/Prompter.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The labels and title of the verification report of one built file.
struct VerificationReportSetup {
    bool claimFacility = false;   // facility of the claim, else of the case
    QString claimKindLabel;       // QRLabel42
    QString claimKindLabel2;      // QRLabel58
    bool institutional = false;   // an institutional build (the captions are for reading only)
    int chargeInsurance = 1;      // whose charges the report lists: 1 primary, 2 secondary
    std::optional<bool> npiOnly;  // Claim Options' NPI-only switch; unset from data version 26 on
    QString sequenceLabel;        // QRLabel68 and QRLabel48: "Primary" or "Secondary"
    QString title;                // the report title: what it is, and the built file's name
    bool summary = false;         // the batch summary instead of the detail report

    bool operator==(const VerificationReportSetup &) const = default;
};

// The send road of the Electronic Claims window without the window: build one 837 file, check it,
// ask before sending, send it through the dispatch, copy it to the export folder, mark its claims
// billed, fetch the reports and open the reports window. Every outside step is a function the window
// (or a test) binds; the questions go to the prompter.
class SendRoad {
public:
    // What the window holds when the road starts.
    struct Form {
        QStringList filters;              // the eleven claim filters
        int claimSequence = 0;            // rgClaimSeq: 0 primary, 1 secondary
        bool diagnostic = false;          // chkSendToCV
    };
    // The options of other windows the road reads.
    struct Options {
        QString clearinghouseCode;
        int dataVersion = 0;              // the practice's data version
        bool buildOnly = false;           // cbBuildOnly
        bool claimFacility = false;       // cbClaimFacility
        bool npiOnly = false;             // cbNPIONLY
        int reportStyle = 0;              // rgVerRptStyle: 1 summary
        QString exportFolder;             // Program Setup's 837 export folder (may be empty)
        QString reportsFolder;            // ends with "/"
    };
    struct Built {
        QString path;                     // empty when no file was written
        bool failed = false;              // the builder's file-creation error flag
    };
    struct Steps {
        // Takes the practice's claims for this road (ClaimRoadLock), held until the road ends: null
        // while another workstation builds or sends them, and the road does not start.
        std::function<std::unique_ptr<ClaimRoadLock>()> claimRoad;
        // Settles what a send cut short left (SendJournal::settle), before anything is built.
        std::function<void()> settle;
        // Closes the connections, drops and re-creates the verification tables.
        std::function<void()> prepareTables;
        std::function<Built(const QStringList &filters, const QString &clearinghouse, const QString &claimKind,
                            const QString &sequence, bool diagnostic)>
            build;
        std::function<void()> showBuildErrors;                  // the output window with the builder's messages
        std::function<void(const QString &path)> showFileText;  // the output window with the file's text
        std::function<int()> verifiedClaims;                    // rows of CVVerify
        // The practice's held claims said to the clerk (SendJournal::heldNotice); empty when none.
        std::function<QString()> heldClaims;
        std::function<void(const VerificationReportSetup &)> showVerificationReport;
        // Records the send of the file before it goes (SendJournal::begin); unset: nothing recorded.
        std::function<void(const QString &path)> recordSend;
        // The recorded send did not go (SendJournal::notSent).
        std::function<void()> notSent;
        // The dispatch: true when sent. `sentSoFar` is set as soon as the file has gone, so that an
        // error raised after the upload does not lose it.
        std::function<bool(const QString &claimKind, const QString &path, int &received, bool &sentSoFar)> transmit;
        // SetBillStatus1 / SetBillStatus2: true when the claims were marked sent, false when the receiver
        // is in test mode and they stay ready to send.
        std::function<bool(int claimSequence)> markBilled;
        std::function<void()> receiveOnly;
        std::function<void()> showReports;
        // The guard at the end of every road: buttons enabled, chkSendToCV unchecked, progress closed.
        std::function<void()> finish;
    };

    SendRoad(platform::Prompter &prompter, Steps steps) : prompter_(prompter), steps_(std::move(steps)) {}

    // The road for claim kind "P" or "I". The practice's claims are the road's alone from before the
    // verification tables are made until its claims are marked billed. An error of a step ends the
    // road after the guard and reaches the caller; one raised by the dispatch after the file went
    // still lets the claims be marked first.
    void SendClaims(const QString &claimKind, const Form &form, const Options &options);

    static VerificationReportSetup reportSetup(const QString &claimKind, const QString &fileName, int claimSequence,
                                               const Options &options);
    // The report title: "EMC Verification Report" and the file's name without folder.
    static QString reportTitle(const QString &fileName);
    // Told after a file went to a receiver in test mode.
    static constexpr const char *TestModeNotice =
        "The claims were sent in test mode: the EDI receiver's Transmission Mode is not \"Production\", so the "
        "clearinghouse takes the file as a test and the claims stay ready to send (they are not marked sent). "
        "Once the clearinghouse accepts live claims, set the Transmission Mode to \"Production\" and send them "
        "again.";

private:
    void run(const QString &claimKind, const Form &form, const Options &options, std::unique_ptr<ClaimRoadLock> &claims);
    void exportCopies(const QString &path, const Options &options, bool sent);

    platform::Prompter &prompter_;
    Steps steps_;
};
