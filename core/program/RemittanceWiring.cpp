#include "core/program/RemittanceWiring.h"

#include "core/data/TdmQuery.h"
#include "core/settings/UpdateOptions.h"
#include "core/windows/TfrmOutput.h"
#include "core/windows/TfrmProgress.h"
#include "platform/Prompter.h"
#include "remittance/eob/Record835.h"
#include "remittance/eob/windows/TfrmRemitInfo.h"
#include "remittance/era/EraCodeLookups.h"
#include "remittance/posting/PostingClaim.h"
#include "remittance/posting/PostingReconciliation.h"
#include "remittance/posting/windows/Tfrm835Autopost.h"
#include "remittance/reports/EraClaimFilter.h"
#include "remittance/review/EraReview.h"
#include "remittance/setup/windows/Tfrm835Adjs.h"
#include "remittance/support/EraSupportTables.h"
#include "remittance/viewer/windows/Tfrm835View.h"

#include <QApplication>
#include <QTextEdit>

#include <stdexcept>

namespace {

EraClaimFilter claimFilter(RemittanceList::ClaimFilter filter)
{
    switch (filter) {
    case RemittanceList::ClaimFilter::Denied:
        return EraClaimFilter::denied();
    case RemittanceList::ClaimFilter::Reversals:
        return EraClaimFilter::reversals();
    case RemittanceList::ClaimFilter::All:
        break;
    }
    return EraClaimFilter::all();
}

EraReview::Choice choiceOf(int adjustmentListResult)
{
    if (adjustmentListResult == Tfrm835Adjs::Review)
        return EraReview::Choice::Review;
    if (adjustmentListResult == Tfrm835Adjs::ReviewAndPost)
        return EraReview::Choice::ReviewAndPost;
    return EraReview::Choice::Cancel;
}

// The window a command's windows belong to: the modal window it runs from (the 835 Viewer, the
// posting window), so they come up in front of it.
QWidget *ownerOr(QWidget *parent)
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal ? modal : parent;
}

}  // namespace

RemittanceWiring::RemittanceWiring(Parts parts)
    : p_(std::move(parts)), reports_({p_.values.reportsFolder, p_.clock, p_.prompter}, p_.parent)
{
}

QString RemittanceWiring::copyShippedSupportTables(const QString &programFolder)
{
    try {
        platform::db::Connection product;
        product.openFolder(p_.values.productFolder);
        erasupport::copyShipped(programFolder, product, true);
    } catch (const platform::db::Error &e) {
        return e.message();
    }
    return {};
}

EraSetupOptions RemittanceWiring::setupOptions() const
{
    return EraSetupOptions::load(p_.values.receiverOptionsIni());
}

void RemittanceWiring::viewEra835(const QString &remittanceFolder, const QString &eraExportFolder)
{
    Q_UNUSED(remittanceFolder);   // the list's folder is the reports folder's "835/"
    connProduct_.openFolder(p_.values.productFolder);
    Tfrm835View::Services services{{conn835_, p_.dmQuery.connCorvessa, connProduct_, p_.dmQuery.connDatapath},
                                   p_.values.reportsFolder,
                                   p_.values.submitterId,
                                   p_.prompter,
                                   p_.clock,
                                   p_.frmProgress};
    Tfrm835View::Hooks hooks;
    hooks.eraOptions = [this] {
        const EraSetupOptions o = setupOptions();
        return RemittanceList::Options{o.useChartPrefix, o.chartPrefix, o.defaultDateIsPaymentDate};
    };
    hooks.eraExportFolder = [eraExportFolder] { return eraExportFolder; };
    hooks.apply = [this](EobCommand &c, bool startWithRules) { return apply(c, startWithRules); };
    hooks.record = [this](EobCommand &c) { record(c); };
    hooks.print = [this](EobCommand &c, RemittanceList::ClaimFilter filter) {
        reports_.Show835(c.work, claimFilter(filter));
        return reports_.printed();
    };
    hooks.printLegend = [this](EobCommand &c) {
        reports_.Show835Legend(c.work);
        return reports_.printed();
    };
    hooks.setup = p_.era835Setup;
    hooks.updateSupport = [this] {
        p_.prompter.showMessage(
            erasupport::UpdateERASupport(p_.values.productFolder, UpdateOptions::saved(p_.values).server(), p_.frmProgress));
    };
    hooks.showInformation = [this](const QString &text) {
        p_.frmOutput->showText(text);
        p_.frmOutput->exec();
    };
    open835Viewer(p_.parent, std::move(services), std::move(hooks));
    // Nothing stays open between commands (the backup and restore replace these folders' files).
    conn835_.close();
    connProduct_.close();
}

bool RemittanceWiring::apply(EobCommand &c, bool startWithRules)
{
    platform::db::Connection &own = p_.dmQuery.connCorvessa;
    platform::db::Connection &practice = p_.dmQuery.connDatapath;
    const EraSetupOptions setup = setupOptions();
    const QString carrier = c.eob.medisoftInsuranceCode;
    EraReview review({c.work, own, practice},
                     EraReviewOptions{setup.useChartPrefix, setup.chartPrefix, p_.values.medisoftDataVersion});
    // What the window writes (the carrier stamped, the review) is written in the practice's posting
    // turn, after what a crash left of an earlier posting or undo is finished: the review then weighs
    // the working tables as the practice holds them. What it has to tell waits until the turn is let go.
    const auto inTurn = [this, &c, &practice](const std::function<void()> &step) {
        const posting::TurnRun run = posting::runReconciled(c.work, practice, step);
        if (!run.reconciled.isEmpty())
            p_.prompter.showMessage(run.reconciled.join(QLatin1Char('\n')));
        return run.busy ? posting::PostingClaim::busyMessage() : QString();
    };
    QString refused;
    if (const QString busy = inTurn([&review, &refused, &carrier] { refused = review.useCarrier(carrier); }); !busy.isEmpty())
        refused = busy;
    if (!refused.isEmpty()) {
        p_.prompter.showMessage(refused);
        return false;
    }
    const auto adjustmentList = [this, &c, &own, &practice, carrier] {
        return choiceOf(openEraAdjustmentList(ownerOr(p_.parent), {c.work, own, practice}, carrier, p_.prompter));
    };
    // The review as the adjustment list (or its absence) leads it; Cancel when nothing was reviewed.
    const auto runReview = [this, &review, adjustmentList, inTurn](bool skipDialog) {
        const EraReview::Outcome outcome = review.showAdjustments(skipDialog, adjustmentList, p_.frmProgress, inTurn);
        if (!outcome.message.isEmpty())
            p_.prompter.showMessage(outcome.message);
        return outcome.reviewed ? outcome.choice : EraReview::Choice::Cancel;
    };

    EraReview::Choice choice = EraReview::Choice::Cancel;
    if (startWithRules)
        choice = runReview(!setup.showAdjustments);

    Tfrm835Autopost::Services services{c.work, c.listing, practice, own, p_.prompter, p_.clock, p_.frmProgress,
                                       setup, p_.values.medisoftDataVersion, {}, {}};
    // "Review Adjustments" of the posting window: always through the adjustment list.
    services.showAdjustments = [runReview] {
        switch (runReview(false)) {
        case EraReview::Choice::Review:
            return int(Tfrm835Adjs::Review);
        case EraReview::Choice::ReviewAndPost:
            return int(Tfrm835Adjs::ReviewAndPost);
        case EraReview::Choice::Cancel:
            break;
        }
        return int(Tfrm835Adjs::Cancelled);
    };
    services.printPostingReport = [this, &c](const EraClaimFilter &filter, const QDate &postingDate) {
        reports_.ShowPostingReport(c.work, filter, postingDate);
    };
    services.printEob = [this, &c](const EraClaimFilter &filter) { reports_.Show835(c.work, filter); };
    const bool postAtOnce = choice == EraReview::Choice::ReviewAndPost;
    return openEraPosting(ownerOr(p_.parent), std::move(services), choice != EraReview::Choice::Cancel, postAtOnce)
           == Tfrm835Autopost::Applied;
}

void RemittanceWiring::record(EobCommand &c)
{
    platform::db::Connection &practice = p_.dmQuery.connDatapath;
    const EraSetupOptions setup = setupOptions();
    if (c.tablesBuiltNow) {
        // Tables read just now carry no verdicts yet: the review runs first, without the list.
        EraReview review({c.work, p_.dmQuery.connCorvessa, practice},
                         EraReviewOptions{setup.useChartPrefix, setup.chartPrefix, p_.values.medisoftDataVersion});
        const EraReview::Outcome outcome = review.showAdjustments(true, {}, p_.frmProgress);
        if (!outcome.message.isEmpty())
            throw std::runtime_error(outcome.message.toStdString());
    }
    const Record835::Result result =
        Record835(c.work, practice, {setup.useChartPrefix, setup.chartPrefix, setup.recordAdjustments}, p_.frmProgress).run();
    if (!result.ok())
        throw std::runtime_error(result.message.toStdString());
}

void RemittanceWiring::primaryEobs()
{
    EobWindowServices services{p_.dmQuery.connDatapath, p_.prompter,
                               [this] { return p_.claimOptions.overagePayerIds; }, {}};
    connProduct_.openFolder(p_.values.productFolder);
    services.remarkDescription = [this](const QString &code) {
        try {
            EraRuleTables rules(p_.dmQuery.connCorvessa);
            return EraCodeLookups(connProduct_, p_.dmQuery.connDatapath, rules).remarkDescription(code);
        } catch (const platform::db::Error &) {
            return QString();   // no support tables yet: the description stays empty
        }
    };
    openSecondaryEdiClaimsList(p_.parent, std::move(services));
    connProduct_.close();
}
