#pragma once

#include "core/data/RunValues.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class RemittanceReports;
struct EraClaimFilter;
class TdmQuery;
struct VerificationSettings;

namespace platform {
class Clock;
class Prompter;
}

namespace platform::db {
class Connection;
}

namespace report {
struct Document;
}

// The report window of the claim and remittance reports (single instance frmVerificationRpt): previews
// the detailed verification report (Show837) or the summary (Show837Summary) of the last claim build,
// and the EOB (Show835), code legend (Show835Legend) and automatic-posting report (ShowPostingReport)
// of one remittance, from which the user prints, saves the report as a PDF file or opens a saved one.
//
// The callers set the header captions, the report title, whose charges are listed and where the
// facility comes from before they call; these stay until a caller sets them again, so a later
// "Open Saved Report" shows the captions of the last build.
class TfrmVerificationRpt : public QObject {
    Q_OBJECT

public:
    struct Services {
        TdmQuery &dm;
        const RunValues &run;
        const platform::Clock &clock;
        platform::Prompter &prompter;
    };

    TfrmVerificationRpt(Services services, QWidget *parentWindow);
    ~TfrmVerificationRpt() override;

    // Detailed report: claim type and sequence captions.
    QString QRLabel42, QRLabel48;
    // Summary report: the same two captions.
    QString QRLabel58, QRLabel68;
    // The NPI-only switch of the build (unset: no NPI-only line).
    std::optional<bool> npiOnly;
    // The detailed report's title, the default name of its saved file.
    QString QuickRep1Title = QStringLiteral("EMC Verification Report");
    // Whose charges the reports list: insurance 1 or 2 (set with the sequence captions).
    int chargeInsurance = 1;
    // The facility of the claim instead of that of its case.
    bool claimFacility = false;

    void Show837();
    void Show837Summary();

    // Keeps the captions, title and choices set now (those of a report just shown after a build) in
    // the own table folder, beside the verification tables the report prints, so that "Open Saved
    // Report" shows that report as it was shown, also after the program was restarted.
    void rememberShown() const;
    // Sets the captions, title and choices kept by rememberShown; false (nothing changed) when no
    // build has shown a report yet.
    bool restoreShown();

    // The remittance reports over the working tables open on `work` (the remittance's work folder):
    // the EOB of the claims passing the filter (the provider-level adjustments alone when none
    // passes), the adjustment and remark code descriptions, and the posting report of the claims
    // passing the filter. Database errors propagate (platform::db::Error).
    void Show835(platform::db::Connection &work, const EraClaimFilter &filter);
    void Show835Legend(platform::db::Connection &work);
    void ShowPostingReport(platform::db::Connection &work, const EraClaimFilter &filter);
    // The running values of the last remittance report (null before the first).
    const RemittanceReports *remittanceReports() const { return remittance_.get(); }

    // True after a report went to a printer from its last preview; for the remittance reports, after
    // the EOB's claims went to a printer (never after the legend, the posting report or an EOB of the
    // provider-level adjustments alone).
    bool printed() const { return printed_; }

    // Shows a laid-out report until the user closes it; true when it was printed. The preview window
    // unless replaced (tests replace it).
    std::function<bool(const report::Document &)> preview;

private:
    VerificationSettings settings(const QString &claimType, const QString &sequence) const;
    void show(const report::Document &document);
    void showRemittance(platform::db::Connection &work, const std::function<report::Document(RemittanceReports &)> &layout);

    Services s_;
    QWidget *parentWindow_;
    bool printed_ = false;
    std::unique_ptr<RemittanceReports> remittance_;
};
