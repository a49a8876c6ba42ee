#include "claims/windows/TfrmVerificationRpt.h"

#include "claims/verification/VerificationReport.h"
#include "core/data/TdmQuery.h"
#include "platform/Clock.h"
#include "platform/ShellFolders.h"
#include "platform/report/widgets/ReportPreview.h"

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
