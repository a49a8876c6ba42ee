#pragma once

#include "claims/builder/Row.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QMultiHash>
#include <QString>

#include <optional>

#include <vector>

// The rows of one claim that the professional and institutional claim and line loops read besides
// the data module's shared lookups: the claim's charges for the billed insurance (the first or the
// second, by the run's sequence), the notes typed for its charges (MWTNT) and the UB row of its case
// (MWUBF); and the carriers and facilities the claims name, each read once per build (a build
// changes none of them). A store class: its SQL is here.
class ClaimRowStore {
public:
    explicit ClaimRowStore(platform::db::Connection &practice) : db_(practice) {}

    // The claim's charges (type up to "H") for which the billed insurance is responsible, with the
    // procedure codes and revenue code of their MWPRO rows, in entry-number order.
    std::vector<Row> serviceLines(int claim, bool secondary);
    // The MWUBF row of a chart and case (qryUBF); nothing when there is none.
    std::optional<Row> ub(const QString &chart, int caseNumber);
    // Reads the MWTNT notes of the claim's charges, for chargeNotes().
    void readChargeNotes(int claim);
    // The notes of one charge of the claim last read, of one note type ("MEA", "CN1", "NTE"), in the
    // order entered.
    std::vector<Row> chargeNotes(int entry, const QString &type) const;

    // The MWINS row of a carrier code (qryPrimInsurance) and the MWADD row of a facility code
    // (qryFacility); nothing when there is none.
    std::optional<Row> insurance(const QString &code);
    std::optional<Row> facility(const QString &code);

private:
    std::optional<Row> cachedRow(QHash<QString, std::optional<Row>> &cache, const char *table, const QString &code);
    // A statement prepared on first use and run again with new values for every claim.
    platform::db::Query &prepared(std::optional<platform::db::Query> &statement, const QString &sql);

    platform::db::Connection &db_;
    std::optional<platform::db::Query> lines_[2], notesQuery_, ubQuery_;
    QMultiHash<int, Row> notes_;   // by entry number, in the order read
    QHash<QString, std::optional<Row>> insurance_;
    QHash<QString, std::optional<Row>> facilities_;
};
