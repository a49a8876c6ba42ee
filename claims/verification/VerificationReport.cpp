#include "claims/verification/VerificationReport.h"

#include "core/data/ReceiverQueries.h"
#include "core/data/VerifyTables.h"
#include "platform/report/ReportLayout.h"

using report::BandPrint;
using report::CurrentRows;
using report::Row;

const QColor VerificationReport::Yellow(Qt::yellow);
const QColor VerificationReport::Red(Qt::red);

namespace {

Row firstRow(platform::db::Query query)
{
    return query.next() ? Row::fromRecord(query.record()) : Row();
}

QList<Row> allRows(platform::db::Query query)
{
    return Row::readAll(query);
}

}  // namespace

VerificationReport::VerificationReport(VerifyTables &tables, ReceiverQueries &receivers, VerificationSettings settings)
    : tables_(tables), receivers_(receivers), settings_(std::move(settings))
{
}

report::Document VerificationReport::layoutDetailed(const QDateTime &now)
{
    const report::Layout layout(now);
    const report::Report r = detailed();
    const report::Report leftOut = notSent();
    // The first run counts the flags, the second prints their count on every page header.
    flagsToShow_ = 0;
    layout.run(r);
    flagsToShow_ = flagsCounted_;
    return layout.run({&r, &leftOut});
}

report::Document VerificationReport::layoutSummary(const QDateTime &now)
{
    const report::Report r = summary();
    const report::Report leftOut = notSent();
    return report::Layout(now).run({&r, &leftOut});
}

report::Level VerificationReport::levels()
{
    report::Level receivers;
    receivers.name = QStringLiteral("receiver");
    // Before the first build there are no tables: the report shows no receiver, and its preview can
    // still open a saved report.
    receivers.rows = [this](const CurrentRows &) {
        return tables_.exist() ? allRows(tables_.tblCVVerifyRec()) : QList<Row>();
    };
    report::Level &batches = receivers.child(QStringLiteral("batch"), [this](const CurrentRows &current) {
        return allRows(tables_.tblCVVerifyBat(current.row(QStringLiteral("receiver")).text(QStringLiteral("RECEIVER"))));
    });
    report::Level &claims = batches.child(QStringLiteral("claim"), [this](const CurrentRows &current) {
        const Row &batch = current.row(QStringLiteral("batch"));
        return allRows(tables_.tblCVVerify(batch.text(QStringLiteral("RECEIVER")), batch.text(QStringLiteral("INSURANCE")),
                                           batch.text(QStringLiteral("PROVIDER"))));
    });
    claims.child(QStringLiteral("charge"), [this](const CurrentRows &current) {
        return allRows(tables_.tblVerifyMWTRN(current.row(QStringLiteral("claim")).integer(QStringLiteral("CLAIM")),
                                              settings_.insurance == 2));
    });
    return receivers;
}

Row VerificationReport::practiceRow()
{
    return firstRow(receivers_.qryPractice());
}

void VerificationReport::addPageFooter(report::Report &r) const
{
    r.pageFooter = report::Band(QStringLiteral("pageFooter"), 16, r.pageHeader.font);
    r.pageFooter.system(report::SystemValue::DateTime, QStringLiteral("Printed On "), QRectF(0, 3, 250, 11));
    r.pageFooter.system(report::SystemValue::PageNumber, QStringLiteral("Page # "), QRectF(390, 3, 150, 11))
        .align(Qt::AlignRight | Qt::AlignTop);
}

void VerificationReport::startReport()
{
    totals_ = {};
    flagsCounted_ = 0;
    current_ = {};
    diagnoses_.clear();
    platform::db::Query codes = tables_.tblVerifyMWDIA();
    while (codes.next())
        diagnoses_.insert(codes.text(QStringLiteral("Code 1")), codes.text(QStringLiteral("Description")));
}

void VerificationReport::startReceiver()
{
    totals_.receiver = {};
    totals_.claimsInReceiver = 0;
    totals_.batchesInReceiver = 0;
}

void VerificationReport::startBatch()
{
    totals_.batch = {};
    totals_.claimsInBatch = 0;
    ++totals_.batchesInReceiver;
    ++totals_.batchesInReport;
}

void VerificationReport::startClaim(const Row &claim)
{
    totals_.claim = {};
    ++totals_.claimsInBatch;
    ++totals_.claimsInReceiver;
    ++totals_.claimsInReport;

    current_ = {};
    current_.claim = firstRow(tables_.tblVerifyMWCLA(claim.integer(QStringLiteral("CLAIM"))));
    const QString chart = current_.claim.text(QStringLiteral("Chart Number"));
    current_.caseRow = firstRow(tables_.tblVerifyMWCas(chart, current_.claim.integer(QStringLiteral("Case Number"))));
    current_.patient = firstRow(tables_.tblVerifyMWpat(chart));
    const QString facility = (settings_.claimFacility ? current_.claim : current_.caseRow).text(QStringLiteral("Facility"));
    if (!facility.isEmpty())
        current_.facility = firstRow(tables_.tblVerifyMWADD(facility));
    current_.referringCode = current_.caseRow.text(settings_.otherProvider() ? QStringLiteral("Other_Provider")
                                                                              : QStringLiteral("Referring Provider"));
    if (!current_.referringCode.isEmpty())
        current_.referring = firstRow(tables_.tblVerifyMWRPH(current_.referringCode));
}

void VerificationReport::addCharge(const Row &charge)
{
    const platform::Money amount = charge.money(QStringLiteral("Amount"));
    totals_.claim += amount;
    totals_.batch += amount;
    totals_.receiver += amount;
    totals_.report += amount;
}

void VerificationReport::flag(report::Item &item, const QColor &colour)
{
    item.background = colour;
    ++flagsCounted_;
}

QString VerificationReport::diagnosisPointers(const Row &charge) const
{
    QString pointers;
    const int count = settings_.dataVersion >= 25 ? 8 : 4;
    for (int i = 1; i <= count; ++i) {
        const QString column = i <= 4 ? QStringLiteral("Diagnosis %1").arg(i) : QStringLiteral("Diagnosis_%1").arg(i);
        if (charge.flag(column))
            pointers += QString::number(i) + QLatin1Char(' ');
    }
    return pointers;
}
