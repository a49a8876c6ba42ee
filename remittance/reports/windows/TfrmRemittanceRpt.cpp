#include "remittance/reports/windows/TfrmRemittanceRpt.h"

#include "platform/Clock.h"
#include "platform/report/widgets/ReportPreview.h"
#include "remittance/reports/RemittanceReports.h"

TfrmRemittanceRpt::TfrmRemittanceRpt(Services services, QWidget *parentWindow) : s_(services)
{
    // Saved reports belong in the reports folder.
    preview = [this, parentWindow](const report::Document &document) {
        return report::ReportPreview::show(document, s_.prompter, parentWindow, s_.reportsFolder);
    };
}

TfrmRemittanceRpt::~TfrmRemittanceRpt() = default;

void TfrmRemittanceRpt::Show835(platform::db::Connection &work, const EraClaimFilter &filter)
{
    show(work, [&](RemittanceReports &r) { return r.layoutEob(filter, s_.clock.now()); });
}

void TfrmRemittanceRpt::Show835Legend(platform::db::Connection &work)
{
    show(work, [&](RemittanceReports &r) { return r.layoutLegend(s_.clock.now()); });
}

void TfrmRemittanceRpt::ShowPostingReport(platform::db::Connection &work, const EraClaimFilter &filter, const QDate &postingDate)
{
    show(work, [&](RemittanceReports &r) { return r.layoutPosting(filter, s_.clock.now(), postingDate); });
}

// The printed flag is the reports' own: the preview's answer alone does not say whether the EOB's
// claims were among what went to the printer.
void TfrmRemittanceRpt::show(platform::db::Connection &work, const std::function<report::Document(RemittanceReports &)> &layout)
{
    printed_ = false;
    reports_ = std::make_unique<RemittanceReports>(work);
    const report::Document document = layout(*reports_);
    preview(document);
    printed_ = reports_->printed();
}
