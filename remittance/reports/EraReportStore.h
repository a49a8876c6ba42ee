#pragma once

#include "platform/db/Connection.h"
#include "platform/report/Row.h"
#include "remittance/reports/EraClaimFilter.h"

#include <QList>

// The remittance reports' reads of one remittance's working tables (its work folder), each table in
// the order the reports print it. Reads only. Throws platform::db::Error.
class EraReportStore {
public:
    explicit EraReportStore(platform::db::Connection &work) : work_(work) {}

    // The payment header (ERA1000); an empty row when the remittance has none.
    report::Row header();
    // Whether the review marked a claim "Can be posted".
    static bool postable(const report::Row &claim);
    // Whether the review marked a line as not postable (a line it has not marked is not).
    static bool refusedLine(const report::Row &line);
    // The claims (ERA2100) that pass the filter, by ID2100. Not postable (EraClaimFilter::canBePosted
    // false): the claims the review did not mark "Can be posted", and those with a line it marked
    // not postable (not completely postable).
    QList<report::Row> claims(const EraClaimFilter &filter);
    // Service lines (ERA2110), line adjustments (CAS2110) and line remarks (LQ), by ID2100 and ID2110.
    QList<report::Row> lines();
    QList<report::Row> lineAdjustments();
    QList<report::Row> lineRemarks();
    // Provider-level adjustments (PLB), as read from the file.
    QList<report::Row> providerAdjustments();
    // The adjustment rules (ADJCODES) by InsuranceCode, GroupCode, ReasonCode and the remark rules
    // (REMCODES) by InsuranceCode, Qualifier, RemarkCode.
    QList<report::Row> adjustmentCodes();
    QList<report::Row> remarkCodes();

private:
    QList<report::Row> all(const QString &sql);

    platform::db::Connection &work_;
};
