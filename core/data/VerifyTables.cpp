/*
 * Fills and reads the tables that record a claim build. Claim rows are inserted one by one, or
 * kept in held_ after holdClaimRows and written in blocks through one bulk inserter until
 * writeHeldClaimRows or dropHeldClaimRows ends this. In between, the updates look among the kept
 * rows before the table, and the queries on CVVerify write the kept rows first, so readers see
 * them. Receiver, batch and left-out rows are not kept back. The query methods return statements
 * already run, on own_ for the build's tables and on practice_ for the practice's.
 */
#include "core/data/VerifyTables.h"

#include <algorithm>

using platform::db::Query;

// The table's index is not unique, so a second call for the same receiver adds a second row.
void VerifyTables::AddCVVerifyRec(const ReceiverRow &row)
{
    Query(own_, QStringLiteral(
              R"(INSERT INTO "CVVerifyRec" ("RECEIVER", "RECNAME", "TESTPROD", "FILECONTROL") VALUES (:rec, :recnam, :tp, :fil))"))
        .bind(QStringLiteral(":rec"), row.receiver)
        .bind(QStringLiteral(":recnam"), row.receiverName)
        .bind(QStringLiteral(":tp"), row.testProd)
        .bind(QStringLiteral(":fil"), row.fileControl)
        .exec();
}

void VerifyTables::AddCVverifyBat(const BatchRow &row)
{
    Query(own_, QStringLiteral(
              R"(INSERT INTO "CVVerifyBat" ("RECEIVER", "BATCHID", "FILEID", "INSURANCE", "INSNAME", "PAYOR", "TYPE", )"
              R"("PROVIDER", "PROVNAME", "PROVID", "PROVGRP", "PROVSOF", "MISSINGTAX", "PROVNPI", "GRPNPI") )"
              R"(VALUES (:rec, :batch, :fid, :ins, :insnam, :pay, :typ, :prv, :prvnam, :prvid, :prvgrp, :prvSOF, )"
              R"(:provtax, :pnpi, :gnpi))"))
        .bind(QStringLiteral(":rec"), row.receiver)
        .bind(QStringLiteral(":batch"), row.batchId)
        .bind(QStringLiteral(":fid"), row.fileId)
        .bind(QStringLiteral(":ins"), row.insurance)
        .bind(QStringLiteral(":insnam"), row.insuranceName)
        .bind(QStringLiteral(":pay"), row.payor)
        .bind(QStringLiteral(":typ"), row.type)
        .bind(QStringLiteral(":prv"), row.provider)
        .bind(QStringLiteral(":prvnam"), row.providerName)
        .bind(QStringLiteral(":prvid"), row.providerId)
        .bind(QStringLiteral(":prvgrp"), row.providerGroup)
        .bind(QStringLiteral(":prvSOF"), row.providerSignatureOnFile)
        .bind(QStringLiteral(":provtax"), row.missingTaxonomy)
        .bind(QStringLiteral(":pnpi"), row.providerNpi)
        .bind(QStringLiteral(":gnpi"), row.groupNpi)
        .exec();
}

namespace {

// The rows kept back written at once at most.
constexpr std::size_t kHeldRows = 256;

}  // namespace

// Either keeps the row in memory or inserts it at once, depending on holding_. The direct insert
// names no NPI columns, so they stay null until updtCVVerifyNPI sets them.
void VerifyTables::AddCVVerify(const ClaimRow &row)
{
    if (holding_) {
        // The starting values match the direct insert: MEDIGAP false and both NPI values null. The
        // claim number is converted here because heldRowsOf compares integers; a value that is no
        // number becomes 0.
        held_.push_back({row, row.claim.toInt(), false, QVariant(), QVariant()});
        // With 600 rows and no reads in between, blocks go out at rows 256 and 512, and the last
        // 88 wait for writeHeldClaimRows.
        if (held_.size() >= kHeldRows)
            writeHeld();
        return;
    }
    Query(own_, QStringLiteral(
              R"(INSERT INTO "CVVerify" ("RECEIVER", "BATCHID", "CLAIM", "POS", "PATAB", "PATREL", "CHART", "PATNAME", )"
              R"("PATID", "PATGRP", "MEDIGAP", "PROVAA", "INSURANCE", "PROVIDER") )"
              R"(VALUES (:rec, :batch, :cla, :place, :ptab, :ptrel, :pat, :patnam, :ptiD, :ptgrp, FALSE, :prvAA, :ins, :prv))"))
        .bind(QStringLiteral(":rec"), row.receiver)
        .bind(QStringLiteral(":batch"), row.batchId)
        .bind(QStringLiteral(":cla"), row.claim.toInt())
        .bind(QStringLiteral(":place"), row.placeOfService)
        .bind(QStringLiteral(":ptab"), row.patientAssignsBenefits)
        .bind(QStringLiteral(":ptrel"), row.patientRelease)
        .bind(QStringLiteral(":pat"), row.chart)
        .bind(QStringLiteral(":patnam"), row.patientName)
        .bind(QStringLiteral(":ptiD"), row.patientId)
        .bind(QStringLiteral(":ptgrp"), row.patientGroup)
        .bind(QStringLiteral(":prvAA"), row.providerAcceptsAssignment)
        .bind(QStringLiteral(":ins"), row.insurance)
        .bind(QStringLiteral(":prv"), row.provider)
        .exec();
}

// Only sets the flag; rows already inserted are unaffected. Each use must end with
// writeHeldClaimRows or dropHeldClaimRows, or the rows of the last block may never reach the
// table.
void VerifyTables::holdClaimRows()
{
    holding_ = true;
}

// The rows go out first, while the inserter still exists. If that throws, the flag and the kept
// rows remain, and dropHeldClaimRows can still clear them.
void VerifyTables::writeHeldClaimRows()
{
    writeHeld();
    holding_ = false;
    heldWriter_.reset();
}

// Discards only what is still in memory. Blocks already written, because they were full or a query
// needed them, are not taken back here.
void VerifyTables::dropHeldClaimRows()
{
    held_.clear();
    holding_ = false;
    heldWriter_.reset();
}

void VerifyTables::writeHeld()
{
    // Makes the call harmless when nothing is kept, so the queries can make it unconditionally,
    // and no inserter is created for nothing.
    if (held_.empty())
        return;
    // Many rows through the engine's bulk form (COPY on a server), each value stored as Query stores it;
    // one inserter serves every write while rows are kept back.
    if (!heldWriter_)
        heldWriter_ = std::make_unique<platform::db::BulkInsert>(
            own_, QStringLiteral("CVVerify"),
            QStringList{QStringLiteral("RECEIVER"), QStringLiteral("BATCHID"), QStringLiteral("CLAIM"),
                        QStringLiteral("POS"), QStringLiteral("PATAB"), QStringLiteral("PATREL"),
                        QStringLiteral("CHART"), QStringLiteral("PATNAME"), QStringLiteral("PATID"),
                        QStringLiteral("PATGRP"), QStringLiteral("MEDIGAP"), QStringLiteral("PROVAA"),
                        QStringLiteral("INSURANCE"), QStringLiteral("PROVIDER"), QStringLiteral("REFNPI"),
                        QStringLiteral("FACNPI")});
    // The values follow the inserter's column list by position: MEDIGAP is eleventh in both, and
    // the two NPI values come last. A column added or moved there must be added or moved here.
    for (const HeldClaimRow &h : held_) {
        const ClaimRow &r = h.row;
        heldWriter_->insert({r.receiver, r.batchId, h.claim, r.placeOfService, r.patientAssignsBenefits,
                             r.patientRelease, r.chart, r.patientName, r.patientId, r.patientGroup, h.medigap,
                             r.providerAcceptsAssignment, r.insurance, r.provider, h.referringNpi, h.facilityNpi});
    }
    // Flushed before the list is cleared, so that a failure leaves the rows in held_ and a SELECT
    // that follows finds them in the table.
    heldWriter_->flush();
    held_.clear();
}

// The pointers lead into held_ and are valid only until a row is added or the list is cleared, so
// callers use them at once. The search goes through the whole list, since several rows can carry
// one claim number.
std::vector<VerifyTables::HeldClaimRow *> VerifyTables::heldRowsOf(int claim)
{
    std::vector<HeldClaimRow *> out;
    // The row of the claim being written is the last one kept.
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
        if (it->claim == claim)
            out.push_back(&*it);
    }
    return out;
}

void VerifyTables::AddCVVerifyNotSent(const NotSentRow &row)
{
    Query(own_, QStringLiteral(
              R"(INSERT INTO "CVVerifyNotSent" ("RECEIVER", "CLAIM", "CHART", "REASON") VALUES (:rec, :cla, :chart, :reason))"))
        .bind(QStringLiteral(":rec"), row.receiver)
        .bind(QStringLiteral(":cla"), row.claim)
        .bind(QStringLiteral(":chart"), row.chart)
        .bind(QStringLiteral(":reason"), row.reason)
        .exec();
}

int VerifyTables::updtMedigap(int claim)
{
    // When the claim is found in memory, its rows are changed there and no statement is run; the
    // values reach the table with the next block. Both ways return the number of rows changed, 0
    // when the claim has none.
    if (const std::vector<HeldClaimRow *> held = heldRowsOf(claim); !held.empty()) {
        for (HeldClaimRow *h : held)
            h->medigap = true;
        return int(held.size());
    }
    Query q(own_, QStringLiteral(R"(UPDATE "CVVerify" SET "MEDIGAP" = TRUE WHERE "CLAIM" = :clm)"));
    q.bind(QStringLiteral(":clm"), claim).exec();
    return q.rowsAffected();
}

// Works in the same two ways as updtMedigap. The column argument picks the field or the statement,
// and the other NPI column keeps its value.
int VerifyTables::updtCVVerifyNPI(NpiColumn column, const QString &npi, int claim)
{
    if (const std::vector<HeldClaimRow *> held = heldRowsOf(claim); !held.empty()) {
        for (HeldClaimRow *h : held)
            (column == NpiColumn::Referring ? h->referringNpi : h->facilityNpi) = QVariant(npi);
        return int(held.size());
    }
    // The column is one of two constants, never taken from input.
    const QString sql = column == NpiColumn::Referring
        ? QStringLiteral(R"(UPDATE "CVVerify" SET "REFNPI" = :npi WHERE "CLAIM" = :cla)")
        : QStringLiteral(R"(UPDATE "CVVerify" SET "FACNPI" = :npi WHERE "CLAIM" = :cla)");
    Query q(own_, sql);
    q.bind(QStringLiteral(":npi"), npi).bind(QStringLiteral(":cla"), claim).exec();
    return q.rowsAffected();
}

// The open test comes first, so a closed connection gives false without being asked for tables.
// CVVerifyNotSent is not required, because tblCVVerifyNotSent copes without it.
bool VerifyTables::exist() const
{
    return own_.isOpen() && own_.tableExists(QStringLiteral("CVVerifyRec")) && own_.tableExists(QStringLiteral("CVVerifyBat"))
        && own_.tableExists(QStringLiteral("CVVerify"));
}

Query VerifyTables::qryVerifyClaims()
{
    // Without this, rows still in memory would be missing from the result. Keeping back goes on
    // afterwards, as the flag is not changed.
    writeHeld();
    Query q(own_, QStringLiteral(R"(SELECT "CLAIM" FROM "CVVerify")"));
    q.exec();
    return q;
}

// Writing the kept rows first also brings MEDIGAP marks set in memory into the result. The order
// of the rows is not fixed.
Query VerifyTables::qryCVVerifyStatus()
{
    writeHeld();
    Query q(own_, QStringLiteral(R"(SELECT "CLAIM", "MEDIGAP", "CHART", "INSURANCE" FROM "CVVerify")"));
    q.exec();
    return q;
}

// The substitute statement has the same four column names and a condition that is never true, so a
// reader gets an empty result it can handle like the real one.
Query VerifyTables::tblCVVerifyNotSent()
{
    // The tables of a build before the table existed hold no claims left out.
    Query q(own_, own_.tableExists(QStringLiteral("CVVerifyNotSent"))
                      ? QStringLiteral(R"(SELECT "RECEIVER", "CLAIM", "CHART", "REASON" FROM "CVVerifyNotSent" ORDER BY "RECEIVER", "CLAIM")")
                      : QStringLiteral(R"(SELECT '' "RECEIVER", 0 "CLAIM", '' "CHART", '' "REASON" WHERE 1 = 0)"));
    q.exec();
    return q;
}

// Needs no writeHeld, as receiver rows go straight to the table.
Query VerifyTables::tblCVVerifyRec()
{
    Query q(own_, QStringLiteral(R"(SELECT * FROM "CVVerifyRec" ORDER BY "RECEIVER")"));
    q.exec();
    return q;
}

// The receiver is fixed by the condition, so the rows in effect come by insurance and then
// provider.
Query VerifyTables::tblCVVerifyBat(const QString &receiver)
{
    Query q(own_, QStringLiteral(
        R"(SELECT * FROM "CVVerifyBat" WHERE "RECEIVER" = :rec ORDER BY "RECEIVER", "INSURANCE", "PROVIDER")"));
    q.bind(QStringLiteral(":rec"), receiver).exec();
    return q;
}

// All three values must match exactly. A row with a null insurance or provider is not found, since
// an SQL equality with null is not true.
Query VerifyTables::tblCVVerify(const QString &receiver, const QString &insurance, const QString &provider)
{
    writeHeld();
    Query q(own_, QStringLiteral(
        R"(SELECT * FROM "CVVerify" WHERE "RECEIVER" = :rec AND "INSURANCE" = :ins AND "PROVIDER" = :prv )"
        R"(ORDER BY "RECEIVER", "INSURANCE", "PROVIDER", "CLAIM")"));
    q.bind(QStringLiteral(":rec"), receiver).bind(QStringLiteral(":ins"), insurance).bind(QStringLiteral(":prv"), provider).exec();
    return q;
}

// The type range takes in codes beginning with A to H: "H" passes, "I" does not. The
// responsibility column is put in as text because a column name cannot be a bound value.
Query VerifyTables::tblVerifyMWTRN(int claim, bool secondary)
{
    // The insurance column is one of two constants, never taken from input.
    const QString sql = QStringLiteral(
        R"(SELECT * FROM "MWTRN" WHERE "Claim Number" = :cla AND "Transaction Type" >= 'A' AND "Transaction Type" < 'I' )"
        R"(AND "%1" = TRUE ORDER BY "Claim Number", "Date From", "Entry Number")")
        .arg(secondary ? QStringLiteral("Insurance 2 Responsible") : QStringLiteral("Insurance 1 Responsible"));
    Query q(practice_, sql);
    q.bind(QStringLiteral(":cla"), claim).exec();
    return q;
}

Query VerifyTables::tblVerifyMWCLA(int claim)
{
    Query q(practice_, QStringLiteral(R"(SELECT * FROM "MWCLA" WHERE "Claim Number" = :cla)"));
    q.bind(QStringLiteral(":cla"), claim).exec();
    return q;
}

// Both values are needed, as the statement looks for one case number within one chart.
Query VerifyTables::tblVerifyMWCas(const QString &chart, int caseNumber)
{
    Query q(practice_, QStringLiteral(R"(SELECT * FROM "MWCAS" WHERE "Chart Number" = :chart AND "Case Number" = :case)"));
    q.bind(QStringLiteral(":chart"), chart).bind(QStringLiteral(":case"), caseNumber).exec();
    return q;
}

Query VerifyTables::tblVerifyMWpat(const QString &chart)
{
    Query q(practice_, QStringLiteral(R"(SELECT * FROM "MWPAT" WHERE "Chart Number" = :chart)"));
    q.bind(QStringLiteral(":chart"), chart).exec();
    return q;
}

Query VerifyTables::tblVerifyMWADD(const QString &facility)
{
    Query q(practice_, QStringLiteral(R"(SELECT * FROM "MWADD" WHERE "Code" = :cod)"));
    q.bind(QStringLiteral(":cod"), facility).exec();
    return q;
}

// COALESCE is needed because joining text with null gives null, which would lose the whole name. A
// last name "Smith" without a first name gives "Smith, ", and two nulls give ", ".
Query VerifyTables::tblVerifyMWRPH(const QString &code)
{
    Query q(practice_, QStringLiteral(
        R"(SELECT "MWRPH".*, COALESCE("Last Name", '') || ', ' || COALESCE("First Name", '') AS "FullName" )"
        R"(FROM "MWRPH" WHERE "Code" = :cod)"));
    q.bind(QStringLiteral(":cod"), code).exec();
    return q;
}

// Reads the whole table, with no condition, so the cost grows with the practice's list.
Query VerifyTables::tblVerifyMWDIA()
{
    Query q(practice_, QStringLiteral(R"(SELECT * FROM "MWDIA" ORDER BY "Code 1")"));
    q.exec();
    return q;
}

// Runs the same statement as tblVerifyMWCLA, so a change there changes this result too. Each call
// gives a query of its own.
Query VerifyTables::tblMWCLA(int claim)
{
    return tblVerifyMWCLA(claim);
}
