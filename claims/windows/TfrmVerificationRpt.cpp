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
    VerificationSettings settings;
    settings.claimTypeCaption = QRLabel42;
    settings.sequenceCaption = QRLabel48;
    settings.npiOnlyCaption = QRLabel57;
    settings.title = QuickRep1Title;
    settings.insurance = chargeInsurance;
    settings.claimFacility = claimFacility;
    settings.clearinghouseCode = s_.run.ClearinghouseCode;
    settings.dataVersion = s_.run.medisoftDataVersion;
    VerificationReport report(s_.dm.verify, s_.dm.receivers, settings);
    show(report.layoutDetailed(s_.clock.now()));
}

void TfrmVerificationRpt::Show837Summary()
{
    VerificationSettings settings;
    settings.claimTypeCaption = QRLabel58;
    settings.sequenceCaption = QRLabel68;
    settings.npiOnlyCaption = QRLabel69;
    settings.insurance = chargeInsurance;
    settings.claimFacility = claimFacility;
    settings.clearinghouseCode = s_.run.ClearinghouseCode;
    settings.dataVersion = s_.run.medisoftDataVersion;
    VerificationReport report(s_.dm.verify, s_.dm.receivers, settings);
    show(report.layoutSummary(s_.clock.now()));
}

void TfrmVerificationRpt::show(const report::Document &document)
{
    printed_ = false;
    printed_ = preview(document);
}
