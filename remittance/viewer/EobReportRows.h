#pragma once

#include "platform/db/Connection.h"
#include "platform/report/Row.h"
#include "remittance/viewer/RemittanceList.h"

#include <QHash>
#include <QList>

// What the EOB report and its legend show, read from a remittance's working tables: the payment
// header, the claims passing a filter with their lines, and per line its adjustment text ("CO-45
// 10.00|PR-2 4.00") and remark text ("N130|M15"), the provider adjustments and the code descriptions.
struct EobReportRows {
    report::Row header;                        // ERA1000; empty when the remittance has none
    QList<report::Row> claims;                 // ERA2100 by ID2100, with "PatientCaption", "AllowedTotal"
    QHash<int, QList<report::Row>> lines;      // ERA2110 by ID2100, with "AdjustmentText", "RemarkText"
    QList<report::Row> providerAdjustments;    // PLB
    QList<report::Row> adjustmentCodes;        // ADJCODES by InsuranceCode, GroupCode, ReasonCode
    QList<report::Row> remarkCodes;            // REMCODES by InsuranceCode, Qualifier, RemarkCode

    // Throws platform::db::Error.
    static EobReportRows read(platform::db::Connection &work, RemittanceList::ClaimFilter filter);
};
