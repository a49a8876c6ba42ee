#pragma once

#include "claims/SegmentWriter.h"
#include "claims/builder/ClaimOptions.h"
#include "claims/builder/Row.h"
#include "platform/Clock.h"
#include "claims/builder/ElementFaultMessage.h"
#include "x12/ElementLengths.h"
#include "x12/SegmentRules.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class ClaimSelection;
class TdmQuery;

// A segment could not be written to the claim file.
class ClaimFileWriteError : public std::runtime_error {
public:
    explicit ClaimFileWriteError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// What a build is asked for. Callers name them in texts ("P"/"I", "P"/"S"); the build driver turns
// those into these once, where it reads them.
enum class ClaimType { Professional, Institutional };
enum class ClaimSequence { Primary, Secondary };

// "I" is institutional and "S" secondary; every other text professional and primary.
inline ClaimType claimTypeOf(const QString &text)
{
    return text == QLatin1String("I") ? ClaimType::Institutional : ClaimType::Professional;
}
inline ClaimSequence claimSequenceOf(const QString &text)
{
    return text == QLatin1String("S") ? ClaimSequence::Secondary : ClaimSequence::Primary;
}

// The state of one claim build, shared by the envelope writer and the loop writers: what the caller
// asked for, the copies of the options, the errors found so far, the open file, and the values of the
// current transaction set, payer and billing provider.
struct BuildState {
    // ---- set by the driver before the file is written
    QString FCHouse;                 // the ClearinghouseCode of the run
    ClaimType FClaimType = ClaimType::Professional;
    ClaimSequence FClaimSeq = ClaimSequence::Primary;
    QString FWorkFolder;             // where the file is written ("/" at the end)
    QString SubmitterAccessID;       // may be empty
    bool FNumbered = false;          // diagnostic file: every segment numbered on its own line
    int dataVersion = 0;             // the practice database's data version
    ClaimOptions options;            // the Claim Options of this build (FNPIOnly, FUseGroup, ... live here)
    Row practiceOptions;             // the practice options row (MWOPT)
    // The build's claim selection: the loop writers read the ambulance custom data through it.
    ClaimSelection *selection = nullptr;
    // The data module whose lookups and verification statements the loop writers use.
    TdmQuery *dm = nullptr;
    // The clock of the build ("today" of the service-date check).
    const platform::Clock *clock = nullptr;
    // Today by the build's clock, asked of the clock once per build (the system clock reads the time
    // zone anew every time); a null date without a clock.
    QDate today()
    {
        if (!today_ && clock)
            today_ = clock->today();
        return today_.value_or(QDate());
    }
    QString submitterId;             // the run-wide "Submitter ID 1" of the receiver
    QString contractorGatewayPhone;  // letters and digits; empty: no contractor gateway
    QString crossoverSubmitterId;    // a submitter whose primary claims always carry the second payer

    bool institutional() const { return FClaimType == ClaimType::Institutional; }
    bool secondary() const { return FClaimSeq == ClaimSequence::Secondary; }
    // The sequence as the claim file writes it (SBR01): "P" primary, "S" secondary.
    QString sequenceCode() const { return secondary() ? QStringLiteral("S") : QStringLiteral("P"); }

    // ---- errors: every message sets the flag; checks never stop the build
    QString BuildErrors;
    bool BuildErrorFlag = false;
    // ---- warnings: what the file carries otherwise than typed (a text cut to its element's length),
    // each line ended by a line feed and told once; they do not stop the build
    QString BuildWarnings;

    // Appends the message and a line feed. A message is one line: a line break inside a value it
    // quotes becomes a blank.
    void addError(const QString &message)
    {
        appendErrorText(oneLine(message) + QLatin1Char('\n'));
    }
    // Appends the message and a line feed unless that text is already in the list.
    void addErrorOnce(const QString &message)
    {
        unitNamed_ = true;
        if (!BuildErrors.contains(oneLine(message)))
            addError(message);
    }
    static QString oneLine(QString message)
    {
        for (QChar &c : message) {
            // Line feeds, returns, tabs and the other characters a window or a printout breaks a line at.
            const char16_t u = c.unicode();
            if (u < 0x20 || u == 0x85 || u == 0x2028 || u == 0x2029)
                c = QLatin1Char(' ');
        }
        return message;
    }
    // Appends text as it is (messages with their own line ends).
    void appendErrorText(const QString &text)
    {
        BuildErrors += text;
        BuildErrorFlag = true;
        unitNamed_ = true;
    }

    // ---- the claims of the selection: each one is written once, or left out and named with its reason
    struct ClaimLeftOut {
        QString receiver;
        int claim = 0;
        QString chart;
        QString reason;
    };
    std::vector<ClaimLeftOut> claimsLeftOut;
    QSet<int> claimsDone;            // the claim numbers written or left out so far

    // Leaves a claim out of the file: names it in the build messages with the reason (a phrase
    // without the final stop) and keeps it for the verification tables.
    void leaveOut(const QString &receiver, int claim, const QString &chart, const QString &reason)
    {
        holdBack(receiver, claim, chart, reason);
        addError(QStringLiteral("Claim %1 (chart %2) was not sent: %3.").arg(claim).arg(chart, reason));
    }
    // Leaves out a claim that is not ready yet through no fault of the practice's rows (a secondary
    // claim whose primary payer has not answered): it is kept for the verification tables' claims not
    // sent, with its reason, and the build goes on with the other claims.
    void holdBack(const QString &receiver, int claim, const QString &chart, const QString &reason)
    {
        claimsDone.insert(claim);
        claimsLeftOut.push_back({receiver, claim, oneLine(chart), oneLine(reason)});
    }

    // ---- the file being written (Claim837File)
    ansisegments::SegmentWriter *Claim837File = nullptr;
    // Writes one finished segment (an empty one is skipped) within the lengths and forms the guides give
    // its elements: free text is cut; an identifier too long or too short, a number that is not one, a
    // code outside its list, a date or time out of its form and a required element left empty are named
    // in the messages with who is being written (the file is then not built); throws
    // ClaimFileWriteError.
    void write(const std::string &segment)
    {
        const x12::ElementFaultHandler onFault = [this](const x12::ElementFault &fault) { reportFault(fault); };
        const std::optional<std::string> fitted = x12::FitElementLengths(segment, onFault);
        const std::string &text = fitted ? *fitted : segment;
        if (!text.empty())
            x12::CheckSegmentRules(text, onFault);
        if (!Claim837File->Write(text))
            throw ClaimFileWriteError(Claim837File->errorString());
        if (!text.empty()) {
            if (loopRecord)
                loopRecord->push_back(text);
            if (batchRecord)
                batchRecord->push_back(text);
        }
    }
    // Who the segments being written belong to, for the messages ("Claim 12 (chart AAA01)").
    const QString &writingFor() const { return writingFor_; }
    // Starts writing the segments of a receiver, billing provider or claim (an empty `who`: the end of
    // the writing); the elements the guides would reject in what was written before are named now.
    void beginWriting(const QString &who)
    {
        nameFaults();
        writingFor_ = who;
        record_ = {};
        unitNamed_ = false;
    }
    // An element the guides would reject. It stops the build at once; it is named when the writing of
    // its claim, billing provider or receiver ends, unless the loop writers have named a problem of
    // that claim, billing provider or receiver in the practice program's words by then: their message
    // then stands alone (a state of "O'Brien" is the practice's State, not an N402 of every provider).
    void reportFault(const x12::ElementFault &fault)
    {
        if (fault.kind == x12::ElementFaultKind::Cut) {
            noteCut(fault);
            return;
        }
        BuildErrorFlag = true;
        if (unitNamed_)
            return;
        holdFault(elementFaultMessage(faultOwner(), fault, recordName(), record_.ofThePractice));
    }
    // A value that lost letters on its way into the file (a name in another script): named like an
    // element the guides would reject, for a name written with letters missing names someone else.
    void reportLostLetters(const QString &original, const std::string &ascii)
    {
        BuildErrorFlag = true;
        if (!unitNamed_)
            holdFault(lostLettersMessage(faultOwner(), original, ascii, recordName()));
    }
    // The record whose values the segments written next carry, when it is not the claim's own: a kind
    // and a code ("the insurance carrier" WCP01, "the insured" EMPLOYR1), named in the messages of its
    // elements. No kind: the claim's, billing provider's or receiver's own rows. The name is made only
    // for a message, so a record costs a claim nothing when its values are fine.
    // A record of the whole practice (`ofThePractice`: the Practice Information) is no claim's, billing
    // provider's or receiver's: its faults are told once, as its own ("The Practice Information: the
    // Practice Name ..."), however many receivers and billing providers carry its values.
    struct Record {
        const char *kind = nullptr;
        QString code;
        bool ofThePractice = false;
    };
    const Record &recordBeingWritten() const { return record_; }
    void setRecordBeingWritten(const Record &record) { record_ = record; }
    QString recordName() const
    {
        return record_.kind && !record_.ofThePractice ? QLatin1String(record_.kind) + QLatin1Char(' ') + record_.code
                                                      : QString();
    }
    // Who a fault of the values being written is told of: the practice's record, or what is being written.
    QString faultOwner() const { return record_.ofThePractice ? QLatin1String(record_.kind) : writingFor_; }
    // Names the faults held back for what is being written (see reportFault), each once and each on
    // one line.
    void nameFaults()
    {
        if (!unitNamed_) {
            for (const QString &message : std::as_const(faults_)) {
                if (!BuildErrors.contains(message))
                    BuildErrors += message + QLatin1Char('\n');
            }
        }
        faults_.clear();
    }
    // While set, every segment written is also kept here: the checks of a whole loop read it.
    std::vector<std::string> *loopRecord = nullptr;
    // While set, every segment written is also kept here: the envelope writer keeps the billing
    // provider's loops, to open a batch that goes on in the next transaction set.
    std::vector<std::string> *batchRecord = nullptr;

    // ---- the file, the current transaction set, payer and billing provider
    int fileNumber = 0;              // ISA13, GS06, the file name's number
    int BatchNumber = 0;             // ST02 of the current transaction set
    QString FileID;                  // BHT03 reference of the current transaction set
    int hierarchicalId = 0;          // the last HL01 of the current transaction set
    int billingProviderHL = 0;       // HL01 of the current billing provider: parent of its subscribers
    QString PayerID;                 // professional: the payer ID of the current payer
    bool sendOrderingProvider = false;  // professional, data version 27 on: the payer's switch
    bool signatureOnFile = false;    // handed back by the billing-provider loops
    QString ProviderPIN;
    QString PINQualifier;
    bool GroupBilling = false;

    int nextHierarchicalId() { return ++hierarchicalId; }

private:
    // A text cut to its element's length: told once for what is being written (a claim's street cut
    // in the subscriber's and the patient's loop is one warning).
    void noteCut(const x12::ElementFault &fault)
    {
        const QString line = oneLine(cutValueMessage(faultOwner(), fault, recordName(), record_.ofThePractice));
        if (!BuildWarnings.contains(line))
            BuildWarnings += line + QLatin1Char('\n');
    }
    void holdFault(const QString &message)
    {
        const QString line = oneLine(message);
        if (!faults_.contains(line))
            faults_ << line;
    }

    std::optional<QDate> today_;
    QString writingFor_;
    Record record_;            // whose values are being written, when not the claim's own
    bool unitNamed_ = false;   // the loop writers named a problem of what is being written
    QStringList faults_;       // the elements the guides would reject in it, not named yet
};

// Names the record whose values the segments written in its lifetime carry (see
// BuildState::setRecordBeingWritten); the one named before comes back at its end.
class RecordBeingWritten {
public:
    // `kind` is a text that lives as long as the program ("the insurance carrier").
    RecordBeingWritten(BuildState &state, const char *kind, const QString &code)
        : state_(state), outer_(state.recordBeingWritten())
    {
        state_.setRecordBeingWritten({kind, code});
    }
    // The values of the Practice Information, told as its own (BuildState::Record::ofThePractice).
    struct PracticeInformation {};
    RecordBeingWritten(BuildState &state, PracticeInformation) : state_(state), outer_(state.recordBeingWritten())
    {
        state_.setRecordBeingWritten({"The Practice Information", {}, true});
    }
    ~RecordBeingWritten() { state_.setRecordBeingWritten(outer_); }
    RecordBeingWritten(const RecordBeingWritten &) = delete;
    RecordBeingWritten &operator=(const RecordBeingWritten &) = delete;

private:
    BuildState &state_;
    BuildState::Record outer_;
};
