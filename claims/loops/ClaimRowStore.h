#pragma once

#include "claims/builder/Row.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QMultiHash>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The rows of one claim that the professional and institutional claim and line loops read besides
// the data module's shared lookups: the claim's charges for the billed insurance (the first or the
// second, by the run's sequence), the notes typed for its charges (MWTNT), the sums over its charges
// and the UB row of its case (MWUBF); and the carriers and facilities the claims name, each read once
// per build (a build changes none of them). A store class: its SQL is here.
//
// What belongs to a claim is read for many claims at once: the writer names the claims of a batch in
// the order it writes them (expectClaims), and the first claim asked for of a chunk of them brings in
// the rows of the whole chunk, one statement for each kind of row, so a build runs a few statements
// per chunk instead of several per claim, and holds the rows of one chunk at a time.
class ClaimRowStore {
public:
    // The most claims read by one statement.
    static constexpr qsizetype MaxChunk = 512;

    explicit ClaimRowStore(platform::db::Connection &practice) : db_(practice) {}

    // A claim about to be written: its number and its row (whose chart and case ub() is asked for).
    struct ExpectedClaim {
        int number = 0;
        Row row;
    };
    // The claims about to be written, in that order: their rows are read a chunk at a time. A claim
    // asked for that is not among them is read on its own.
    void expectClaims(std::vector<ExpectedClaim> claims);

    // The claim's charges (type up to "H") for which the billed insurance is responsible, with the
    // procedure codes and revenue code of their MWPRO rows, in entry-number order.
    std::vector<Row> serviceLines(int claim, bool secondary);
    // The MWUBF row of a chart and case (qryUBF), asked for by the claim that reads it; nothing when
    // there is none. The UB rows of the cases of the claim's chunk are read together, each once.
    std::optional<Row> ub(int claim, const QString &chart, int caseNumber);
    // Reads the MWTNT notes of the claim's charges, for chargeNotes().
    void readChargeNotes(int claim);
    // The notes of one charge of the claim last read, of one note type ("MEA", "CN1", "NTE"), in the
    // order entered.
    std::vector<Row> chargeNotes(int entry, const QString &type) const;
    // The cost of the purchased services among all the claim's charges ("tpsa", qryTotalPurchasedAmt:
    // cost times units of the charges whose procedure is a purchased service); nothing without any.
    std::optional<Row> purchasedServices(int claim);
    // The first "Date From" ("FromDate") and last "Date To" ("ToDate") of the claim's charges up to
    // type "D" of the first insurance (qryStatementDates); nothing without any.
    std::optional<Row> statementDates(int claim);

    // The MWINS row of a carrier code (qryPrimInsurance) and the MWADD row of a facility code
    // (qryFacility); nothing when there is none.
    std::optional<Row> insurance(const QString &code);
    std::optional<Row> facility(const QString &code);
    // The MWPRO row of a procedure code; nothing when the list does not hold it.
    std::optional<Row> procedure(const QString &code);

private:
    // The claims of one read: a run of the expected claims, or one claim on its own.
    struct Chunk {
        qsizetype first = -1;   // position in expected_; -1: none read, or a claim not expected
        qsizetype count = 0;
        int single = 0;         // the claim read on its own
    };
    // The rows of one kind read for a chunk, by the claim number they belong to ("Claim Number").
    struct ClaimRows {
        Chunk chunk;
        QHash<int, std::vector<Row>> byClaim;
    };
    // The UB rows of the cases of a chunk's claims, by chart (as stored) and case number.
    struct UbRows {
        Chunk chunk;
        QSet<QString> charts;   // the charts and the cases of the chunk's claims
        QSet<int> cases;
        QHash<std::pair<QString, int>, Row> byCase;
    };
    bool holds(const Chunk &chunk, int claim) const;
    Chunk chunkOf(int claim) const;
    // How a statement names its claims: always as a list of parameters ("IN (...)"), or on a server
    // as one array (claimArrayCondition), which the server plans once. A statement whose rows come in
    // the order the database meets them keeps the list, whose plan stays as it was.
    enum class ListForm { Parameters, ArrayOnServer };
    // The rows of `claim` for `sql`, a statement whose text holds "%1" where the condition on the
    // claim number goes; read with those of the claim's chunk unless `read` holds them already.
    const std::vector<Row> &rowsOf(ClaimRows &read, const QString &sql, int claim, ListForm form);
    void readUb(const Chunk &chunk);
    QString lineColumns();

    // The row of `table` whose `keyColumn` is `code`, read once per code.
    std::optional<Row> cachedRow(QHash<QString, std::optional<Row>> &cache, const char *table, const QString &code,
                                 const char *keyColumn = "Code");
    // A statement prepared on first use and run again with new values for every claim.
    platform::db::Query &prepared(std::optional<platform::db::Query> &statement, const QString &sql);

    platform::db::Connection &db_;
    std::optional<platform::db::Query> ubQuery_;
    std::optional<QString> lineColumns_;

    std::vector<ExpectedClaim> expected_;
    QHash<int, qsizetype> expectedAt_;   // claim number -> position in expected_

    ClaimRows lines_[2];   // primary, secondary
    ClaimRows notes_, purchased_, statementDates_;
    UbRows ub_;
    std::vector<Row> claimNotes_;   // the notes of the claim last read, in the order read

    QHash<QString, std::optional<Row>> insurance_;
    QHash<QString, std::optional<Row>> facilities_;
    QHash<QString, std::optional<Row>> procedures_;
};
