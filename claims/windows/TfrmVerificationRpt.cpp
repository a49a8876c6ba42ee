#include "claims/windows/TfrmVerificationRpt.h"

#include "claims/verification/VerificationReport.h"
#include "core/data/TdmQuery.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "platform/report/widgets/ReportPreview.h"

TfrmVerificationRpt::TfrmVerificationRpt(Services services, QWidget *parentWindow)
    : s_(services)
{
    setObjectName(QStringLiteral("frmVerificationRpt"));
    // Saved reports belong in the reports folder.
    preview = [this, parentWindow](const report::Document &document) {
        return report::ReportPreview::show(document, s_.prompter, parentWindow, s_.run.reportsFolder);
    };
}

TfrmVerificationRpt::~TfrmVerificationRpt() = default;

namespace {

const QString ShownSection = QStringLiteral("Verification Report");

// Where the last report's captions are kept: beside the verification tables; none without that folder.
QString shownFile(const RunValues &run)
{
    return run.ownTableFolder.isEmpty() ? QString() : run.ownTableFolder + QStringLiteral("VerificationReport.ini");
}

}  // namespace

void TfrmVerificationRpt::rememberShown() const
{
    const QString path = shownFile(s_.run);
    if (path.isEmpty())
        return;
    platform::IniFile ini(path, platform::IniFile::Encoding::Utf8);
    // The NPI-only switch is kept as the line both reports showed for it, under the keys of those lines.
    const QString npiOnlyLine = settings({}, {}).npiOnlyCaption();
    const std::pair<const char *, QString> captions[] = {
        {"QRLabel42", QRLabel42}, {"QRLabel48", QRLabel48}, {"QRLabel57", npiOnlyLine}, {"QRLabel58", QRLabel58},
        {"QRLabel68", QRLabel68}, {"QRLabel69", npiOnlyLine}, {"Title", QuickRep1Title}};
    bool written = true;
    for (const auto &[key, value] : captions)
        written = ini.writeString(ShownSection, QLatin1String(key), value) && written;
    written = ini.writeInteger(ShownSection, QStringLiteral("Insurance"), chargeInsurance) && written;
    written = ini.writeBool(ShownSection, QStringLiteral("Claim Facility"), claimFacility) && written;
    written = ini.writeBool(ShownSection, QStringLiteral("Institutional"), institutional) && written;
    // The report has been shown all the same; a later "Open Saved Report" falls back on Claim Options.
    if (!written)
        s_.prompter.showMessage(QStringLiteral("The captions of this report could not be kept for \"Open Saved Report\": ")
                                    + ini.lastError(),
                                platform::Prompter::Icon::Warning);
}

bool TfrmVerificationRpt::restoreShown()
{
    const QString path = shownFile(s_.run);
    if (path.isEmpty())
        return false;
    const platform::IniFile ini(path, platform::IniFile::Encoding::Utf8);
    if (!ini.hasSection(ShownSection))
        return false;
    for (const auto &[key, value] : {std::pair<const char *, QString *>{"QRLabel42", &QRLabel42}, {"QRLabel48", &QRLabel48},
                                     {"QRLabel58", &QRLabel58}, {"QRLabel68", &QRLabel68}, {"Title", &QuickRep1Title}})
        *value = ini.readString(ShownSection, QLatin1String(key));
    const QString npiOnlyLine = ini.readString(ShownSection, QStringLiteral("QRLabel57"));
    npiOnly.reset();
    if (npiOnlyLine == QLatin1String("NPI Only: Y"))
        npiOnly = true;
    else if (npiOnlyLine == QLatin1String("NPI Only: N"))
        npiOnly = false;
    chargeInsurance = ini.readInteger(ShownSection, QStringLiteral("Insurance"), 1);
    claimFacility = ini.readBool(ShownSection, QStringLiteral("Claim Facility"), false);
    // A report kept before the kind was kept tells it by its caption only.
    institutional = ini.readBool(ShownSection, QStringLiteral("Institutional"), QRLabel42 != QLatin1String("Professional"));
    return true;
}

void TfrmVerificationRpt::Show837()
{
    VerificationReport report(s_.dm.verify, s_.dm.receivers, settings(QRLabel42, QRLabel48));
    show(report.layoutDetailed(s_.clock.now()));
}

void TfrmVerificationRpt::Show837Summary()
{
    VerificationReport report(s_.dm.verify, s_.dm.receivers, settings(QRLabel58, QRLabel68));
    show(report.layoutSummary(s_.clock.now()));
}

VerificationSettings TfrmVerificationRpt::settings(const QString &claimType, const QString &sequence) const
{
    VerificationSettings settings;
    settings.claimTypeCaption = claimType;
    settings.sequenceCaption = sequence;
    settings.npiOnly = npiOnly;
    settings.title = QuickRep1Title;
    settings.insurance = chargeInsurance;
    settings.claimFacility = claimFacility;
    settings.institutional = institutional;
    settings.clearinghouseCode = s_.run.ClearinghouseCode;
    settings.dataVersion = s_.run.medisoftDataVersion;
    return settings;
}

void TfrmVerificationRpt::show(const report::Document &document)
{
    printed_ = false;
    printed_ = preview(document);
}
