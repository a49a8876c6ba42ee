#include "claims/builder/ClaimFileBuilder.h"

#include "claims/builder/Claim837Writer.h"
#include "claims/builder/ClaimFilters.h"
#include "claims/builder/ClaimSelection.h"
#include "claims/builder/ClaimStatements.h"
#include "core/data/TdmQuery.h"
#include "platform/db/KeyedReadsScope.h"
#include "platform/db/ServerLoss.h"

#include <stdexcept>

namespace {

// The practice pages a build keeps in memory: enough for the rows of a large practice's claims.
constexpr int BuildPageCacheKib = 64 * 1024;

}  // namespace

ClaimFileBuilder::ClaimFileBuilder(TdmQuery &dm, const RunValues &run, const platform::Clock &clock,
                                   QString programVersion, BuildSettings settings, LoopWritersFactory loopWriters)
    : dm_(dm), run_(run), clock_(clock), programVersion_(std::move(programVersion)), settings_(std::move(settings)),
      loopWriters_(std::move(loopWriters))
{
    if (!loopWriters_)
        throw std::invalid_argument("the claim file builder needs its loop writers");
}

QString ClaimFileBuilder::progressLabel(const QString &claimType, const QString &sequence)
{
    QString label = claimType == QLatin1String("P")   ? QStringLiteral("Professional ANSI (HCFA)")
                    : claimType == QLatin1String("I") ? QStringLiteral("Institutional ANSI (UB92)")
                                                      : QStringLiteral("--");
    return label + (sequence == QLatin1String("P") ? QStringLiteral(" Primary") : QStringLiteral(" Secondary"));
}

platform::db::Error ClaimFileBuilder::serverGone()
{
    return platform::db::serversession::connectionLost(QStringLiteral("the claim build was cut short; no claim file was built"));
}

ClaimFileBuilder::Result ClaimFileBuilder::BuildAnsiFile(const Request &request, const ClaimOptions &options,
                                                         BuildProgress &progress)
{
    BuildState state;
    state.FCHouse = request.clearinghouse;
    state.FClaimType = claimTypeOf(request.claimType);
    state.FClaimSeq = claimSequenceOf(request.sequence);
    state.FWorkFolder = run_.workingFolder;
    state.SubmitterAccessID = settings_.submitterAccessId;
    state.FNumbered = request.diagnostic;
    state.dataVersion = run_.medisoftDataVersion;
    state.options = options;
    state.dm = &dm_;
    state.clock = &clock_;
    state.submitterId = run_.submitterId;
    state.contractorGatewayPhone = settings_.contractorGatewayPhone;
    state.crossoverSubmitterId = settings_.crossoverSubmitterId;

    const ClaimFilters filters = ClaimFilters::fromList(request.filters);

    // The run's own receiver row decides whether the other receivers of this program share the file.
    platform::db::Query ediQuery = dm_.receivers.qryEDIReceiver(run_.ReceiverCode);
    ediQuery.next();
    const Row ediReceiver = Row::current(ediQuery);

    // A build looks up the claims, cases, patients and charges of thousands of claims by key.
    const platform::db::KeyedReadsScope keyedReads(dm_.connDatapath, BuildPageCacheKib);
    ClaimSelection selection(dm_.connDatapath, ClaimStatements::forDataVersion(state.dataVersion), settings_);
    selection.setCustomDataSource(options.useAmbulance, options.ambulanceFromCase());
    ClaimSelection::Request selectionRequest;
    selectionRequest.filters = filters;
    selectionRequest.clearinghouse = request.clearinghouse;
    selectionRequest.institutional = state.institutional();
    selectionRequest.secondary = state.secondary();
    selectionRequest.thcic = options.thcic;
    selectionRequest.receiverCode = run_.ReceiverCode;
    selectionRequest.receiverExtra1 = ediReceiver.text(QStringLiteral("Extra 1"));
    selectionRequest.receiverExtra3 = ediReceiver.text(QStringLiteral("Extra 3"));
    selection.compose(selectionRequest);
    state.selection = &selection;

    platform::db::Query practiceOptions = dm_.receivers.qryOptions();
    practiceOptions.next();
    state.practiceOptions = Row::current(practiceOptions);

    const std::unique_ptr<LoopWriters> loops = loopWriters_(state);
    progress.show(progressLabel(request.claimType, request.sequence));
    Claim837Writer writer({dm_, selection, *loops, progress, clock_, run_.ReceiverCode, programVersion_,
                           settings_.contractorGatewayPhone});
    const Claim837Writer::Result written = writer.write(state);
    progress.close();
    // Problems met because the server went away are no problems of the claims: told as the server's.
    if (state.BuildErrorFlag && (platform::db::serversession::lost(dm_.connDatapath) || platform::db::serversession::lost(dm_.connCorvessa)))
        throw serverGone();

    Result result;
    const QString submitterId = ediReceiver.text(QStringLiteral("Submitter ID 1"));
    result.waitAfterwards = !settings_.pausingSubmitterId.isEmpty() && submitterId == settings_.pausingSubmitterId;
    result.warnings = state.BuildWarnings;
    if (!state.BuildErrorFlag) {
        result.fileName = written.fileName;
        buildFailed_ = false;
        return result;
    }
    result.failed = buildFailed_ = true;
    result.errors = state.BuildErrors;
    result.replacesOutput = written.fileText.has_value();
    result.outputText = state.BuildErrors + written.fileText.value_or(QString());
    return result;
}
