#pragma once

#include "claims/builder/ClaimOptions.h"
#include "core/data/RunValues.h"
#include "platform/db/Connection.h"
#include "remittance/reports/windows/TfrmRemittanceRpt.h"
#include "remittance/setup/EraSetupOptions.h"

#include <QString>

#include <functional>

class QWidget;
class TdmQuery;
class TfrmOutput;
class TfrmProgress;
struct EobCommand;

namespace platform {
class Clock;
class Prompter;
}

// The remittance windows as the program ties them together: the 835 Viewer with its review, posting,
// recording, report, setup and support-table commands, and the Secondary EDI Claims List. The
// windows are made when their command runs; what they share lives in the program's other windows and
// the options in force.
class RemittanceWiring {
public:
    struct Parts {
        RunValues &values;
        platform::Prompter &prompter;
        const platform::Clock &clock;
        TdmQuery &dmQuery;
        TfrmProgress *frmProgress;
        TfrmOutput *frmOutput;
        const ClaimOptions &claimOptions;   // in force: the payers of the alternate primary payment
        QWidget *parent;
        std::function<void()> era835Setup;   // "ERA 835 Setup", shown modally
    };

    explicit RemittanceWiring(Parts parts);
    RemittanceWiring(const RemittanceWiring &) = delete;
    RemittanceWiring &operator=(const RemittanceWiring &) = delete;

    // The shipped ERA support tables taken into the product folder when it has none yet. Returns
    // the problem for the user, empty when all is well.
    QString copyShippedSupportTables(const QString &programFolder);

    // "View ERA 835": the viewer on the remittance folder, with Program Setup's ERA export folder.
    void viewEra835(const QString &remittanceFolder, const QString &eraExportFolder);
    // "Enter Primary EOBs for EMC Secondaries": the Secondary EDI Claims List.
    void primaryEobs();

private:
    EraSetupOptions setupOptions() const;
    // Apply: the review (unless the remittance was applied before), then the posting window; true when
    // the remittance was posted whole.
    bool apply(EobCommand &command, bool startWithRules);
    // Record: the review when the tables were just read, then the primary EOB records. Throws with
    // the message when recording stopped, so the remittance is not marked recorded.
    void record(EobCommand &command);

    Parts p_;
    TfrmRemittanceRpt reports_;              // the EOB, legend and posting report of the remittance at hand
    platform::db::Connection conn835_;       // the 835 list, while the viewer is open
    platform::db::Connection connProduct_;   // the ERA support tables
};
