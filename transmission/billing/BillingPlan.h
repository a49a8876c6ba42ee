#pragma once

#include "core/data/BillingStatements.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What marking one claim file billed will change, as plain data: the carrier billed, whether the
// receiver is in production, the batch numbers of the run, and per claim of the file its billing
// notes. Made by ClaimBillingMarker::plan, written by ClaimBillingMarker::apply.
struct BillingPlan {
    using Carrier = BillingStatements::Carrier;

    // One claim of the file.
    struct ClaimToMark {
        int claim = 0;
        // A primary claim with a Medigap crossover is billed to the secondary carrier in the same run.
        bool medigap = false;
        // The note recording the billing ("<insurance> Was Billed"), when the practice writes notes.
        std::optional<BillingStatements::BillingNote> note;
        // The Medigap crossover's note ("2nd Ins Billed as Medigap").
        std::optional<BillingStatements::BillingNote> medigapNote;
    };

    // A claim of a built file as the verification table lists it, with the carrier's submission count
    // when the file was built: a count above it later tells that the claim has been marked since.
    struct FileClaim {
        int claim = 0;
        bool medigap = false;
        QString chart;
        QString insurance;
        int submissions = 0;
        bool operator==(const FileClaim &) const = default;
    };

    // Primary after a primary file, Secondary after a secondary file.
    Carrier carrier = Carrier::Primary;
    // The receiver is in production (or production is assumed). Otherwise nothing is marked: only
    // the carrier's null submission counts become 0.
    bool production = false;
    QDate today;
    // One batch number per carrier for the whole run: one above the largest before it (1 when none).
    int batch1 = 0;
    int batch2 = 0;
    QList<ClaimToMark> claims;
    // CVVerify rows whose claim is no longer in the practice (MWCLA): left alone.
    QList<int> claimsNotFound;
    // When set, a claim is marked only while the billed carrier's claim status is one of these, as read
    // under the write lock: a claim that moved on since (paid, say) keeps its state.
    QStringList onlyFromStatuses;

    // The claim status a billed carrier gets: "2" (sent).
    static constexpr const char *SentStatus = "2";

    // The document number of a note for a claim whose transactions carry none: the day as "YYMMDD"
    // followed by "0000".
    static QString dayDocumentNumber(const QDate &today);
};
