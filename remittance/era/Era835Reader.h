#pragma once

#include "remittance/era/Era835.h"

#include <QByteArray>
#include <QString>

#include <functional>

class Era835Segment;
class ProgressReporter;

// Reads one remittance (one transaction set) of an X12 835 file into plain rows. It follows the loops
// of the 835 (header 1000, payer 1000A, payee 1000B, 2000, claim 2100, service line 2110): rows built
// from several segments (the header, a claim, a line) are kept until the next LX, CLP, SVC, PLB or SE
// closes them; every other segment gives its row at once. Only segments inside the chosen transaction
// set are read; the envelope and other sets are passed over. The file is read a segment at a time in
// any layout x12::SegmentReader knows, and rows are handed on in batches as they are made, so a large
// remittance is never held whole. A segment the reader cannot place (not a segment of an 835, or an
// adjustment or service line outside a claim) is an error: its money would otherwise land elsewhere.
// A payer or payee loop repeated after the claims closes the claim or line being read first; the
// payment header is written once. Nothing here touches a database.
class Era835Reader {
public:
    struct Selection {
        QString transactionSetControl;   // ST02 of the set to read
        // ISA13 of the interchange that holds it; empty: the first set with that ST02 in any interchange.
        QString interchangeControl;
    };

    // Whether the text is an X12 interchange that carries an 835 transaction set.
    static bool probe(const QByteArray &text);

    // The 835 transaction sets of a file in file order. Throws Era835Error when the file cannot be read
    // as X12.
    struct TransactionSet {
        QString transactionSetControl;
        QString interchangeControl;
    };
    static std::vector<TransactionSet> transactionSets(const QByteArray &text);

    // Receives the rows read so far (a batch); it may move them out. Rows of one claim may come in two
    // batches.
    using BatchConsumer = std::function<void(Era835Remittance &batch)>;
    static void read(const QByteArray &text, const Selection &which, const BatchConsumer &consume,
                     ProgressReporter *progress = nullptr);

    // Throws Era835Error when the file is damaged (a segment lacks an element the rows need, an amount,
    // number or date cannot be read), when the set is not in the file, or when the file ends before the
    // set's SE. The progress reporter, when given, steps once per segment.
    static Era835Remittance read(const QByteArray &text, const Selection &which, ProgressReporter *progress = nullptr);

private:
    enum class Loop { None, Header, Payer, Payee, ClaimGroup, Claim, Line };

    explicit Era835Reader(Selection which) : which_(std::move(which)) {}
    void readSegment(const Era835Segment &s);
    void checkPlace(const Era835Segment &s) const;
    void finish() const;
    // Writes the row the current loop has been building (header, claim or line).
    void flush();
    QString loopName() const;
    int currentLine() const { return loop_ == Loop::Line ? lineNumber_ : 0; }

    void onISA(const Era835Segment &s);
    void onST(const Era835Segment &s);
    void onSE(const Era835Segment &s);
    void onBPR(const Era835Segment &s);
    void onTRN(const Era835Segment &s);
    void onDTM(const Era835Segment &s);
    void onN1(const Era835Segment &s);
    void onN3(const Era835Segment &s);
    void onN4(const Era835Segment &s);
    void onLX(const Era835Segment &s);
    void onCLP(const Era835Segment &s);
    void onCAS(const Era835Segment &s);
    void onNM1(const Era835Segment &s);
    void onREF(const Era835Segment &s);
    void onPER(const Era835Segment &s);
    void onQTY(const Era835Segment &s);
    void onAMT(const Era835Segment &s);
    void onMOA(const Era835Segment &s);
    void onLQ(const Era835Segment &s);
    void onSVC(const Era835Segment &s);
    void onPLB(const Era835Segment &s);

    Selection which_;
    Loop loop_ = Loop::None;
    int claimNumber_ = 0;
    int lineNumber_ = 0;
    QString interchange_;        // ISA13 of the interchange being read
    QString transactionSet_;     // ST02 of the set being read
    bool inSelection_ = false;   // inside the chosen set
    bool selectionSeen_ = false;
    bool selectionDone_ = false;
    bool inSet_ = false;         // between an ST and its SE
    bool in835_ = false;         // and that set is an 835
    bool headerWritten_ = false; // the payment header of the set being read has its row
    Era1000Row header_;
    Era2100Row claim_;
    Era2110Row line_;
    Era835Remittance out_;
};
