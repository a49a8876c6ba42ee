#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class RemittanceReports;
struct EraClaimFilter;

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

// The report window of one remittance: previews its EOB (Show835), code legend (Show835Legend) and
// automatic-posting report (ShowPostingReport), from which the user prints, saves the report as a PDF
// file or opens a saved one.
class TfrmRemittanceRpt {
public:
    struct Services {
        const QString &reportsFolder;   // the run's reports folder: saved reports start there
        const platform::Clock &clock;
        platform::Prompter &prompter;
    };

    TfrmRemittanceRpt(Services services, QWidget *parentWindow);
    ~TfrmRemittanceRpt();
    TfrmRemittanceRpt(const TfrmRemittanceRpt &) = delete;
    TfrmRemittanceRpt &operator=(const TfrmRemittanceRpt &) = delete;

    // The reports over the working tables open on `work` (the remittance's work folder): the EOB of
    // the claims passing the filter (the provider-level adjustments alone when none passes), the
    // adjustment and remark code descriptions, and the posting report of the claims passing the
    // filter. Database errors propagate (platform::db::Error).
    void Show835(platform::db::Connection &work, const EraClaimFilter &filter);
    void Show835Legend(platform::db::Connection &work);
    void ShowPostingReport(platform::db::Connection &work, const EraClaimFilter &filter, const QDate &postingDate = {});
    // The running values of the last report (null before the first).
    const RemittanceReports *remittanceReports() const { return reports_.get(); }

    // True after the EOB's claims went to a printer from the last preview (never after the legend,
    // the posting report or an EOB of the provider-level adjustments alone).
    bool printed() const { return printed_; }

    // Shows a laid-out report until the user closes it; true when it was printed. The report preview
    // unless replaced (tests replace it).
    std::function<bool(const report::Document &)> preview;

private:
    void show(platform::db::Connection &work, const std::function<report::Document(RemittanceReports &)> &layout);

    Services s_;
    bool printed_ = false;
    std::unique_ptr<RemittanceReports> reports_;
};
