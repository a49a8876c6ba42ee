#pragma once

#include "platform/Money.h"
#include "platform/report/ReportDocument.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

class ReceiverQueries;
class VerifyTables;

// What a verification report needs from its caller besides the tables.
struct VerificationSettings {
    static constexpr const char *DefaultTitle = "EMC Verification Report";

    // The header captions: claim type ("Professional", "Institutional") and sequence ("Primary",
    // "Secondary").
    QString claimTypeCaption;
    QString sequenceCaption;
    // Claim Options' "Send NPI Only Claims." of the build: a build that sent the legacy IDs shows them.
    // Unset for the data versions whose claims carry NPIs only: the header then has no NPI-only line.
    std::optional<bool> npiOnly;
    QString title = QString::fromLatin1(DefaultTitle);
    // Whose charges the claims list: insurance 1 (primary build) or 2 (secondary build).
    int insurance = 1;
    // The facility of the claim instead of that of its case.
    bool claimFacility = false;
    // "TMHP" shows missing facility and referring NPIs in red instead of yellow.
    QString clearinghouseCode;
    // From 25 on, charges carry diagnosis pointers 5 to 8 as well.
    int dataVersion = 0;

    // "NPI Only: Y", "NPI Only: N", or empty without the option.
    QString npiOnlyCaption() const
    {
        return npiOnly ? (*npiOnly ? QStringLiteral("NPI Only: Y") : QStringLiteral("NPI Only: N")) : QString();
    }
    // An institutional build links the case's other provider instead of its referring provider.
    bool institutional = false;
    bool otherProvider() const { return institutional; }
};

// The running values of one verification report, reset when it starts.
struct VerificationTotals {
    platform::Money claim, batch, receiver, report;
    int claimsInBatch = 0, claimsInReceiver = 0, claimsInReport = 0;
    int batchesInReceiver = 0, batchesInReport = 0;
};

// The verification reports of the last claim build: each receiver, billing-provider batch and claim
// of the verification tables with the claim's charges from the practice database, counts and totals,
// and missing or unusual values on a yellow or red background. The detailed report shows everything;
// the summary one line per claim. Both end with the claims the build left out, when there are any.
class VerificationReport {
public:
    static const QColor Yellow;
    static const QColor Red;

    VerificationReport(VerifyTables &tables, ReceiverQueries &receivers, VerificationSettings settings);

    // The detailed report, laid out twice so that the page header's "Flag Count: " is the count of
    // every flagged value the report shows.
    report::Document layoutDetailed(const QDateTime &now);
    report::Document layoutSummary(const QDateTime &now);

    // After a layout: its running values and the number of flagged values it showed.
    const VerificationTotals &totals() const { return totals_; }
    int flagCount() const { return flagsCounted_; }

private:
    // The practice rows of the claim being printed (empty when missing).
    struct ClaimRows {
        report::Row claim, caseRow, patient, facility, referring;
        QString referringCode;
    };

    report::Report detailed();
    report::Report summary();
    // The claims the build left out, with their reasons (printed after either report).
    report::Report notSent();
    // The levels receivers → batches → claims → charges; the caller designs their bands.
    report::Level levels();
    report::Row practiceRow();
    void addPageFooter(report::Report &r) const;

    // The counting that both reports do in their data bands.
    void startReport();
    void startReceiver();
    void startBatch();
    void startClaim(const report::Row &claim);
    void addCharge(const report::Row &charge);

    // Puts a flagged item on `colour` and counts it.
    void flag(report::Item &item, const QColor &colour);
    QString diagnosisPointers(const report::Row &charge) const;

    VerifyTables &tables_;
    ReceiverQueries &receivers_;
    VerificationSettings settings_;
    VerificationTotals totals_;
    ClaimRows current_;
    QHash<QString, QString> diagnoses_;
    int flagsCounted_ = 0;
    int flagsToShow_ = 0;
};
