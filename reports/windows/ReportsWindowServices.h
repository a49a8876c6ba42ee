#pragma once

#include "platform/ProgressReporter.h"
#include "core/data/RunValues.h"
#include "reports/index/ReportsIndexHandoffs.h"
#include "reports/maintenance/RemittanceListHooks.h"

#include <QString>
#include <QStringList>

#include <functional>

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

// What the reports window is given by the program block: the run, the prompter and progress window,
// the hand-offs of the reports index (claim tracker, 835 list, decryption of downloads), and the
// desktop services it uses, each replaceable so that tests run without a desktop.
struct ReportsWindowServices {
    ReportsWindowServices(const RunValues &runValues, platform::Prompter &prompterToUse,
                          ProgressReporter *progressWindow = nullptr)
        : run(runValues), prompter(prompterToUse), progress(progressWindow)
    {
    }

    const RunValues &run;
    platform::Prompter &prompter;
    ProgressReporter *progress = nullptr;
    // Left empty: the claim tracker, the 835 list or the decryption is not available, and the window
    // says so where it would use them.
    ReportsIndexHandoffs handoffs;
    // Where the claim tracker records on the window's own connection to the reports folder: given that
    // connection, the hand-off to use in place of `handoffs.trackFile`.
    std::function<std::function<void(const QString &path)>(platform::db::Connection &reports)> trackerOn;

    // What "Convert Legacy 835s" needs of the 835 list; left empty: the conversion is not available.
    RemittanceListHooks remittanceList;
    // The time the maintenance commands date by. Unset: the system clock.
    const platform::Clock *clock = nullptr;

    // Opens a file with the desktop's program for it (a PDF viewer, a text editor). Unset: the
    // desktop services of Qt.
    std::function<bool(const QString &path)> openWithDesktop;
    // Shows the print dialog; true when the user confirmed it. Unset: the Qt print dialog.
    std::function<bool()> confirmPrinter;
    // Prints a laid-out report on the chosen printer; false when it could not. Unset: the Qt printer.
    std::function<bool(const report::Document &document)> printDocument;
};
