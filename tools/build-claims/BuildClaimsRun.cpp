#include "tools/build-claims/BuildClaimsRun.h"

#include "claims/builder/BuildProgress.h"
#include "claims/builder/ClaimFileBuilder.h"
#include "claims/builder/ClaimFilters.h"
#include "claims/builder/ClaimOptionsFile.h"
#include "core/data/VerificationTables.h"
#include "claims/loops/LoopWritersForBuild.h"
#include "core/data/ClaimRoadLock.h"
#include "core/routines/Corvessa.h"
#include "core/settings/SettingsFiles.h"
#include "platform/Clock.h"
#include "platform/db/Query.h"
#include "platform/db/ServerLoss.h"
#include "tools/common/ExitStatus.h"
#include "tools/common/PracticeStart.h"

#include <QElapsedTimer>
#include <QFile>

#include <array>
#include <stdexcept>

namespace buildclaims {

namespace {

// The progress of a long build as one line on standard error, rewritten at most once a second.
class ProgressLine final : public BuildProgress {
public:
    explicit ProgressLine(std::FILE *err) : err_(err) {}

    void show(const QString &label) override
    {
        label_ = label;
        clock_.start();
    }
    void setTotalMaximum(int receivers) override { receivers_ = receivers; }
    void stepTotal() override { ++receiversDone_; }
    void resetCurrent() override {}
    void setCurrentMaximum(int) override {}
    void stepCurrent() override
    {
        ++claims_;
        if (clock_.elapsed() - lastShown_ < 1000)
            return;
        lastShown_ = clock_.elapsed();
        std::fprintf(err_, "\r%s: %d claims, %d of %d receivers", qPrintable(label_), claims_, receiversDone_, receivers_);
        std::fflush(err_);
        shown_ = true;
    }
    void close() override
    {
        if (shown_)
            std::fprintf(err_, "\r%s: %d claims in %.1f s\n", qPrintable(label_), claims_, clock_.elapsed() / 1000.0);
    }

private:
    std::FILE *err_;
    QString label_;
    QElapsedTimer clock_;
    qint64 lastShown_ = 0;
    int receivers_ = 0, receiversDone_ = 0, claims_ = 0;
    bool shown_ = false;
};

int refuse(std::FILE *err, const QString &message)
{
    std::fprintf(err, "build-claims: %s\n", qPrintable(message));
    return BadArguments;
}

void printLines(std::FILE *out, const QString &text)
{
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        std::fprintf(out, "  %s\n", qPrintable(line));
}

// A heading with the number of lines, then the lines: the pattern filled with three columns of each row.
QString rowsText(const char *heading, platform::db::Query rows, const QString &pattern, const std::array<QString, 3> &columns)
{
    QStringList lines;
    while (rows.next())
        lines << pattern.arg(rows.text(columns[0]), rows.text(columns[1]), rows.text(columns[2]));
    QString text = QStringLiteral("%1: %2\n").arg(QLatin1String(heading)).arg(lines.size());
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

// The claims of the verification tables: what the file holds, and the claims the build took up and
// left out, with their reasons. A build with messages keeps no file: none of its claims is written,
// and only the number of claims it went through is told.
QString claimsText(TdmQuery &dm, bool fileBuilt)
{
    QString text;
    if (fileBuilt) {
        text = rowsText("Claims written", dm.verify.qryCVVerifyStatus(), QStringLiteral("  %1 chart %2 insurance %3"),
                        {QStringLiteral("CLAIM"), QStringLiteral("CHART"), QStringLiteral("INSURANCE")});
    } else {
        platform::db::Query rows = dm.verify.qryCVVerifyStatus();
        long long checked = 0;
        while (rows.next())
            ++checked;
        text = QStringLiteral("Claims checked: %1\n").arg(checked);
    }
    return text + rowsText("Claims not sent", dm.verify.tblCVVerifyNotSent(), QStringLiteral("  %1 chart %2: %3"),
                           {QStringLiteral("CLAIM"), QStringLiteral("CHART"), QStringLiteral("REASON")});
}

// Builds the file and prints what was built, holding the practice's claims from the verification
// tables to the list of claims; throws what the database or the filters throw. A file is told only
// with its claims: when they cannot be read (the server went away), or a workstation of the earlier
// version built at the same time, the file goes and nothing of it is told.
int build(const Request &request, RunValues &values, const platform::SystemClock &clock, TdmQuery &dm, std::FILE *out,
          std::FILE *err)
{
    ClaimRoadLock claims(dm.connCorvessa);
    if (!claims.take()) {
        std::fprintf(err, "build-claims: %s\n", qPrintable(ClaimRoadLock::busyMessage()));
        return ClaimsBusy;
    }
    // As the Electronic Claims window does before every build.
    verificationtables::recreate(dm.connCorvessa);

    const ClaimOptions options = claimoptions::load(settings::SettingsFiles(values));
    ClaimFileBuilder builder(dm, values, clock, corvessa::GetVersionString(), BuildSettings::shipped(), &makeLoopWriters);
    ProgressLine progress(err);
    const ClaimFileBuilder::Result result = builder.BuildAnsiFile(
        {request.filters, values.ClearinghouseCode, request.claimType, request.sequence, request.diagnostic}, options, progress);
    if (result.failed) {
        const QString checked = claimsText(dm, false);
        std::fprintf(out, "No file was built.\nBuild messages:\n");
        printLines(out, result.errors);
        std::fputs(qPrintable(checked), out);
        return BuildMessages;
    }
    claims.confirm(result.fileName);
    QString listing;
    try {
        listing = claimsText(dm, true);
    } catch (...) {
        QFile::remove(result.fileName);
        throw;
    }
    std::fprintf(out, "File: %s\n", qPrintable(result.fileName));
    if (!result.warnings.isEmpty()) {
        std::fprintf(out, "Build warnings:\n");
        printLines(out, result.warnings);
    }
    std::fputs(qPrintable(listing), out);
    return FileBuilt;
}

}  // namespace

int run(const Request &request, std::FILE *out, std::FILE *err)
{
    RunValues values;
    const platform::SystemClock clock;
    TdmQuery dm(clock);
    int failed = BadArguments;
    if (!toolstart::openPractice("build-claims", request.receiverCode, request.dataFolder, dm, values, err, &failed))
        return failed;
    if (values.ClearinghouseCode.isEmpty())
        return refuse(err, QStringLiteral("the receiver %1 names no clearinghouse.").arg(values.ReceiverCode));

    // A database that fails part-way (another workstation holding the tables past the busy timeout, a
    // server that went away) is told as the build's message, never as a crash.
    try {
        return build(request, values, clock, dm, out, err);
    } catch (const FilterError &error) {
        return refuse(err, error.message());
    } catch (const platform::db::Error &error) {
        // A claims lock that cannot serve refuses the build as one held by another workstation does.
        if (error.isUnusableLock()) {
            std::fprintf(err, "build-claims: %s\n", qPrintable(error.message()));
            return ClaimsBusy;
        }
        std::fprintf(out, "No file was built.\n");
        // A server that refused or went away is the server's problem, not the claims': told on
        // standard error as for every tool, also where what failed first only found its connection gone.
        const bool lost = platform::db::serversession::lost(dm.connDatapath) || platform::db::serversession::lost(dm.connCorvessa);
        if (lost || error.isServerRefused()) {
            const platform::db::Error told = lost ? ClaimFileBuilder::serverGone() : error;
            std::fprintf(err, "build-claims: %s\n", qPrintable(told.message()));
            return toolexit::ServerRefused;
        }
        std::fprintf(out, "Build messages:\n");
        printLines(out, error.message());
        return BuildMessages;
    }
}

}  // namespace buildclaims
