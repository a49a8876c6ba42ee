#pragma once

#include "platform/db/BulkInsert.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

// The data module's statements on the verification tables of the last claim build (CVVerifyRec,
// CVVerifyBat, CVVerify in the own table folder) and the practice rows the verification report
// prints beside them. The tables themselves are made by the create scripts in VerificationTables.h; the
// statements spell each column as those scripts do.
// Queries come back executed: step through them with next().
class VerifyTables {
public:
    VerifyTables(platform::db::Connection &own, platform::db::Connection &practice) : own_(own), practice_(practice) {}

    struct ReceiverRow {          // AddCVVerifyRec
        QString receiver, receiverName, testProd, fileControl;
    };
    struct BatchRow {             // AddCVverifyBat
        QString receiver, batchId, fileId, insurance, insuranceName, payor, type, provider, providerName,
            providerId, providerGroup, providerSignatureOnFile, providerNpi, groupNpi;
        bool missingTaxonomy = false;
    };
    struct ClaimRow {             // AddCVVerify (MEDIGAP starts false)
        QString receiver, batchId, claim, placeOfService, patientAssignsBenefits, patientRelease, chart,
            patientName, patientId, patientGroup, providerAcceptsAssignment, insurance, provider;
    };
    struct NotSentRow {           // AddCVVerifyNotSent: a claim the build took up and left out
        QString receiver;
        int claim = 0;
        QString chart, reason;
    };
    // Which NPI column updtCVVerifyNPI sets.
    enum class NpiColumn { Referring, Facility };

    void AddCVVerifyRec(const ReceiverRow &row);
    void AddCVverifyBat(const BatchRow &row);
    void AddCVVerify(const ClaimRow &row);
    void AddCVVerifyNotSent(const NotSentRow &row);
    int updtMedigap(int claim);
    int updtCVVerifyNPI(NpiColumn column, const QString &npi, int claim);

    // From holdClaimRows() on, AddCVVerify keeps its rows back, the updates above change a row kept
    // back in place, and the rows are written many to a statement: when enough are kept, before
    // any read of the tables, and at writeHeldClaimRows(), which also ends the holding (a claim
    // build: one statement for many claims instead of one or more for each). dropHeldClaimRows()
    // ends it writing nothing (a build that failed, whose transaction is rolled back).
    void holdClaimRows();
    void writeHeldClaimRows();
    void dropHeldClaimRows();

    // False until the first claim build has made the tables.
    bool exist() const;

    platform::db::Query qryVerifyClaims();        // CLAIM of every CVVerify row
    platform::db::Query qryCVVerifyStatus();      // CLAIM, MEDIGAP, CHART, INSURANCE of every CVVerify row
    // RECEIVER, CLAIM, CHART, REASON of every claim left out, by receiver and claim; none when the
    // tables were made by an older build.
    platform::db::Query tblCVVerifyNotSent();

    // The report's master-detail chain, each level selected by its master's key.
    platform::db::Query tblCVVerifyRec();
    platform::db::Query tblCVVerifyBat(const QString &receiver);
    platform::db::Query tblCVVerify(const QString &receiver, const QString &insurance, const QString &provider);
    // The claim's charges the report lists: transaction type from "A" up to (not including) "I",
    // billed to insurance 2 in a secondary report, else to insurance 1; by "Date From", "Entry Number".
    platform::db::Query tblVerifyMWTRN(int claim, bool secondary);
    platform::db::Query tblVerifyMWCLA(int claim);
    platform::db::Query tblVerifyMWCas(const QString &chart, int caseNumber);
    platform::db::Query tblVerifyMWpat(const QString &chart);
    platform::db::Query tblVerifyMWADD(const QString &facility);
    // The referring provider with `FullName`: "Last Name", ", ", "First Name".
    platform::db::Query tblVerifyMWRPH(const QString &code);
    platform::db::Query tblVerifyMWDIA();
    // The practice claim of one CVVerify row (the billed-status marking walks them together).
    platform::db::Query tblMWCLA(int claim);

private:
    // A CVVerify row kept back, with the values the updates gave it (null when not given).
    struct HeldClaimRow {
        ClaimRow row;
        int claim = 0;   // row.claim as a number, compared for every update of a kept row
        bool medigap = false;
        QVariant referringNpi, facilityNpi;
    };
    void writeHeld();
    // The rows kept back of a claim, which an update changes instead of the table.
    std::vector<HeldClaimRow *> heldRowsOf(int claim);

    platform::db::Connection &own_;
    platform::db::Connection &practice_;
    bool holding_ = false;
    std::vector<HeldClaimRow> held_;
    std::unique_ptr<platform::db::BulkInsert> heldWriter_;   // while rows are kept back
};
