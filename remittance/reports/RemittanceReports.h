#pragma once

#include "platform/Money.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"
#include "remittance/reports/EraClaimFilter.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>

namespace platform::db {
class Connection;
}

// The printed reports of one remittance (one EOB), laid out over its working tables:
// - the EOB ("Tessaline EOB": the payer and payee heading, each claim with its service lines,
//   adjustments, remarks and totals, then the provider-level adjustments and the descriptions of the
//   adjustment and remark codes), or the provider-level part alone when no claim passes the filter;
// - the code legend (the two descriptions parts alone);
// - the automatic-posting report (each claim's posting reason, each line's and adjustment's amount
//   with its apply flag, and the totals applied).
// It keeps the running values of the last report laid out: the claim's allowed total, the payments
// and adjustments applied, and the printed flag, which turns true once the EOB claims part went to a
// printer from its preview (its print counter starts at 1, the preview's own rendering makes it 2, a
// print 3). The object must outlive the documents it lays out: their after-print hooks count here.
class RemittanceReports {
public:
    static const QColor Red;
    static const QColor Green;

    explicit RemittanceReports(platform::db::Connection &work) : work_(work) {}

    // Throw platform::db::Error.
    report::Document layoutEob(const EraClaimFilter &filter, const QDateTime &now);
    report::Document layoutLegend(const QDateTime &now);
    // The posting report names the check's date and the posting date (the date the posting gives the
    // deposit and the transactions; not printed when null).
    report::Document layoutPosting(const EraClaimFilter &filter, const QDateTime &now, const QDate &postingDate = {});

    platform::Money claimAllowed() const { return claimAllowed_; }
    platform::Money paymentsApplied() const { return paymentsApplied_; }
    platform::Money adjustmentsApplied() const { return adjustmentsApplied_; }
    bool printed() const { return printed_; }
    int printCounter() const { return printCounter_; }

private:
    // What a report reads, taken from the working tables once per layout.
    struct Data {
        report::Row heading;                          // ERA1000 with its city lines and payee ID caption
        QList<report::Row> claims, lines, adjustments, remarks, providerAdjustments, adjustmentCodes, remarkCodes;
        QHash<qint64, QList<report::Row>> adjustmentsOfLine, remarksOfLine;
    };

    void read(const EraClaimFilter &filter);
    void startReport();

    report::Report claimsPart();
    report::Report providerPart(bool alone);
    report::Report descriptionsPart(bool adjustments);
    report::Report postingReport();

    // The payer and payee heading; `dateCaption` names the remittance's payment date.
    static void addHeading(report::Band &band, qreal top, const QString &dateCaption);
    static void addPageFooter(report::Report &r);
    static qint64 lineKey(const report::Row &row);
    QString adjustmentCaption(const report::Row &adjustment) const;

    platform::db::Connection &work_;
    Data data_;
    platform::Money claimAllowed_, paymentsApplied_, adjustmentsApplied_;
    bool printed_ = false;
    int printCounter_ = 1;
};
