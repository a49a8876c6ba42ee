#pragma once

#include "platform/report/ReportDocument.h"
#include "remittance/viewer/EobReportRows.h"

#include <QDateTime>

// The EOB report of one remittance ("Tessaline EOB"): the payer and payee heading, each claim with
// its service lines (dates, modifiers, billed, allowed, adjustments, payment, remarks) and totals,
// then the provider-level adjustments and the descriptions of the adjustment and remark codes. A
// remittance without claims (or none passing the filter) prints the provider-level part alone,
// under the heading. The legend is the two descriptions parts alone.
namespace eobreport {

report::Document layoutEob(const EobReportRows &rows, const QDateTime &now);
report::Document layoutLegend(const EobReportRows &rows, const QDateTime &now);

}  // namespace eobreport
