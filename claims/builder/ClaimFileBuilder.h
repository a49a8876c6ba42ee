#pragma once

#include "claims/builder/BuildProgress.h"
#include "claims/builder/BuildSettings.h"
#include "claims/builder/ClaimOptions.h"
#include "claims/builder/LoopWriters.h"
#include "core/data/RunValues.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

#include <optional>

class TdmQuery;

// The single entry into the claim builder (BuildAnsiFile): turns the user's filters into the claim
// selection, decides which receivers share the file, copies the Claim Options into the build state,
// runs the professional or institutional writer, and hands back either the path of the new 837 file
// or, when the build found problems, no file and the error list.
class ClaimFileBuilder {
public:
    struct Request {
        QStringList filters;       // exactly eleven texts (ClaimFilters)
        QString clearinghouse;     // the run's ClearinghouseCode
        QString claimType;         // "I" institutional; anything else professional
        QString sequence;          // "S" secondary; anything else primary
        bool diagnostic = false;   // the file is for looking at: numbered segments, one per line
    };

    struct Result {
        // The full path of the file in the working folder; empty when the build ended with errors.
        QString fileName;
        bool failed = false;       // FBuildFailed
        // The error list, each message ended by a line feed; empty after a clean build.
        QString errors;
        // What the file carries otherwise than typed (a text cut to its element's length), each line
        // ended by a line feed; these do not stop the build.
        QString warnings;
        // The text of the output window: the errors first, then the file as written (when it was
        // finished). Empty after a clean build, which leaves the output window alone but for its
        // warnings, put in front of what it holds.
        QString outputText;
        // With errors: whether outputText replaces the output window's text (the file was finished)
        // or goes in front of what it holds.
        bool replacesOutput = false;
        // The receiver's submitter is the one for which the caller waits six seconds before it goes on.
        bool waitAfterwards = false;
    };

    ClaimFileBuilder(TdmQuery &dm, const RunValues &run, const platform::Clock &clock, QString programVersion,
                     BuildSettings settings, LoopWritersFactory loopWriters);

    // Throws std::invalid_argument when the filter list does not hold eleven texts, FilterError when
    // a claim number, batch or date filter cannot be read, and platform::db::Error when a statement of
    // the selection itself fails or the server went away during the build (isServerRefused(); no file
    // is left); problems found while writing come back in the result.
    Result BuildAnsiFile(const Request &request, const ClaimOptions &options, BuildProgress &progress);

    // What a build whose server went away is told as (platform::db::Error, isServerRefused()).
    static platform::db::Error serverGone();

    // The result of the last build: true when it ended with errors.
    bool FBuildFailed() const { return buildFailed_; }

    // The progress caption: "Professional ANSI (HCFA)" / "Institutional ANSI (UB92)" / "--", then
    // " Primary" or " Secondary".
    static QString progressLabel(const QString &claimType, const QString &sequence);

private:
    TdmQuery &dm_;
    const RunValues &run_;
    const platform::Clock &clock_;
    QString programVersion_;
    BuildSettings settings_;
    LoopWritersFactory loopWriters_;
    bool buildFailed_ = false;
};
