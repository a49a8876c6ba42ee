#include "claims/windows/TfrmVerificationRpt.h"

#include "claims/verification/VerificationReport.h"
#include "core/data/TdmQuery.h"
#include "platform/Clock.h"
#include "platform/ShellFolders.h"
#include "platform/report/widgets/ReportPreview.h"
#include "remittance/reports/RemittanceReports.h"

TfrmVerificationRpt::TfrmVerificationRpt(Services services, QWidget *parentWindow)
    : s_(services), parentWindow_(parentWindow)
{
    setObjectName(QStringLiteral("frmVerificationRpt"));
    preview = [this](const report::Document &document) {
        report::ReportPreview window(s_.prompter, parentWindow_);
        window.setFolder(platform::shellfolders::personal());
        return window.exec(document);
    };
}

TfrmVerificationRpt::~TfrmVerificationRpt() = default;

void TfrmVerificationRpt::Show837()
{
    VerificationReport report(s_.dm.verify, s_.dm.receivers, settings(QRLabel42, QRLabel48, QRLabel57));
    show(report.layoutDetailed(s_.clock.now()));
}

void TfrmVerificationRpt::Show837Summary()
{
    VerificationReport report(s_.dm.verify, s_.dm.receivers, settings(QRLabel58, QRLabel68, QRLabel69));
    show(report.layoutSummary(s_.clock.now()));
}

VerificationSettings TfrmVerificationRpt::settings(const QString &claimType, const QString &sequence, const QString &npiOnly) const
{
    VerificationSettings settings;
    settings.claimTypeCaption = claimType;
    settings.sequenceCaption = sequence;
    settings.npiOnlyCaption = npiOnly;
    settings.title = QuickRep1Title;
    settings.insurance = chargeInsurance;
    settings.claimFacility = claimFacility;
    settings.clearinghouseCode = s_.run.ClearinghouseCode;
    settings.dataVersion = s_.run.medisoftDataVersion;
    return settings;
}

void TfrmVerificationRpt::show(const report::Document &document)
{
    printed_ = false;
    printed_ = preview(document);
}

void TfrmVerificationRpt::Show835(platform::db::Connection &work, const EraClaimFilter &filter)
{
    showRemittance(work, [&](RemittanceReports &r) { return r.layoutEob(filter, s_.clock.now()); });
}

void TfrmVerificationRpt::Show835Legend(platform::db::Connection &work)
{
    showRemittance(work, [&](RemittanceReports &r) { return r.layoutLegend(s_.clock.now()); });
}

void TfrmVerificationRpt::ShowPostingReport(platform::db::Connection &work, const EraClaimFilter &filter)
{
    showRemittance(work, [&](RemittanceReports &r) { return r.layoutPosting(filter, s_.clock.now()); });
}

// The printed flag of a remittance report is the reports' own: the preview's answer alone does not
// say whether the EOB's claims were among what went to the printer.
void TfrmVerificationRpt::showRemittance(platform::db::Connection &work,
                                         const std::function<report::Document(RemittanceReports &)> &layout)
{
    printed_ = false;
    remittance_ = std::make_unique<RemittanceReports>(work);
    const report::Document document = layout(*remittance_);
    preview(document);
    printed_ = remittance_->printed();
}
