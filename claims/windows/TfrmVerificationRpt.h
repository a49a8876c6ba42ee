#pragma once

#include "core/data/RunValues.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TdmQuery;
struct VerificationSettings;

namespace platform {
class Clock;
class Prompter;
}

namespace report {
struct Document;
}

// The report window of the claim build (single instance frmVerificationRpt): previews the detailed
// verification report (Show837) or the summary (Show837Summary) of the last claim build, from which
// the user prints, saves the report as a PDF file or opens a saved one.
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
    // An institutional build: the claims link the case's other provider instead of the referring one.
    bool institutional = false;

    void Show837();
    void Show837Summary();

    // Keeps the captions, title and choices set now (those of a report just shown after a build) in
    // the own table folder, beside the verification tables the report prints, so that "Open Saved
    // Report" shows that report as it was shown, also after the program was restarted.
    void rememberShown() const;
    // Sets the captions, title and choices kept by rememberShown; false (nothing changed) when no
    // build has shown a report yet.
    bool restoreShown();

    // True after a report went to a printer from its last preview.
    bool printed() const { return printed_; }

    // Shows a laid-out report until the user closes it; true when it was printed. The preview window
    // unless replaced (tests replace it).
    std::function<bool(const report::Document &)> preview;

private:
    VerificationSettings settings(const QString &claimType, const QString &sequence) const;
    void show(const report::Document &document);

    Services s_;
    bool printed_ = false;
};
