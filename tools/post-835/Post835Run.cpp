#include "tools/post-835/Post835Run.h"

#include "core/routines/Corvessa.h"
#include "platform/db/Connection.h"
#include "platform/Clock.h"
#include "remittance/posting/EraPosting.h"
#include "remittance/posting/EraPostingUndo.h"
#include "remittance/posting/PostingWorkStore.h"
#include "remittance/review/EraReview.h"
#include "remittance/setup/EraSetupOptions.h"
#include "remittance/setup/InsuranceOptionsTable.h"
#include "remittance/support/EraSupportTables.h"
#include "remittance/viewer/RemittanceList.h"
#include "tools/common/ExitStatus.h"
#include "tools/common/PracticeStart.h"

#include <exception>

namespace post835 {

namespace {

// A command that could not be done: its reason on standard error.
struct Refusal {
    QString message;
};

void printLines(std::FILE *out, const QStringList &lines)
{
    for (const QString &line : lines) {
        if (!line.isEmpty())
            std::fprintf(out, "%s\n", qPrintable(line));
    }
}

// The program's folders and connections of the receiver, as the 835 Viewer has them.
class Road {
public:
    Road(RunValues &values, TdmQuery &dm, const QString &programFolder)
        : values_(values), dm_(dm), list_({eobs_, dm.connCorvessa, product_, dm.connDatapath}, values.reportsFolder),
          setup_(EraSetupOptions::load(values.receiverOptionsIni()))
    {
        product_.openFolder(values.productFolder);
        // As the program at its start: the support tables shipped beside it, where the folder has none.
        erasupport::copyShipped(programFolder, product_, true);
        list_.open();
    }

    int list(std::FILE *out)
    {
        for (const EobRow &row : list_.rows()) {
            std::fprintf(out, "EOB %d payer %s check %s amount %s posted %s duplicate-of %s\n", row.id, qPrintable(row.payerName),
                         qPrintable(row.checkEftNumber), qPrintable(row.paymentAmount.format(2)), row.isPosted() ? "yes" : "no",
                         row.duplicateOf > 0 ? qPrintable(QString::number(row.duplicateOf)) : "-");
        }
        return Done;
    }

    int post(const Request &request, const platform::Clock &clock, std::FILE *out)
    {
        EobRow eob = row(request.eobId);
        const QString carrier = mapCarrier(eob, request.carrier);
        list_.saveInsuranceDef(carrier);
        platform::db::Connection work;
        // The working tables are opened (built from the 835 file the first time) inside the posting's
        // turn: two workstations posting the same remittance never build them at once.
        const posting::EraPosting::Prepare prepare = [&] {
            list_.prepareWork(eob, options(), work);
            return QString();
        };

        // As the posting window: the carrier stamped on the remittance, and a review unless it is applied
        // (every line posted) and still in the practice.
        EraReview review({work, dm_.connCorvessa, dm_.connDatapath},
                         EraReviewOptions{setup_.useChartPrefix, setup_.chartPrefix, values_.medisoftDataVersion});
        // The review runs inside the posting's turn, so that what it finds already paid (or not) is what
        // the posting finds: no undo or other posting can come between them.
        QStringList notes;
        const posting::EraPosting::InTurn reviewInTurn = [&] {
            if (const QString refused = review.useCarrier(carrier); !refused.isEmpty())
                return refused;
            // Whether it is applied is read in the turn too: an undo since marked it not applied.
            const EobRow now = row(request.eobId);
            if (now.applied && now.isPosted())
                return QString();
            const EraReview::Outcome outcome = review.showAdjustments(true, {});
            notes = outcome.summary.notes;
            return outcome.message;
        };

        posting::PostingSettings settings;
        settings.postingDate = RemittanceList::postingDate(eob, options(), clock.today());
        settings.updateClaimStatusDenied = setup_.updateClaimStatusDenied;
        settings.dataVersion = values_.medisoftDataVersion;
        InsuranceOptionsTable carrierOptions(dm_.connCorvessa);
        carrierOptions.createMissing();
        settings.options = carrierOptions.ensure(carrier).forPosting();
        // Applied, and done, only when every payment of the remittance is in the practice: a line left
        // out for any reason (its chart not found, its charge paid before, failed...) keeps it
        // unapplied, so that the next post reviews it again. With a chart prefix only some claims are
        // posted, so the 835 Viewer never marks the EOB applied. Money left to enter by hand
        // (provider-level adjustments, a claim's money no line carries) is never posted, so posting
        // again would change nothing: a remittance whose every line is in is applied, and its own exit
        // status tells that money is left. Marked in the posting's turn.
        settings.marksApplied = !setup_.useChartPrefix;
        posting::PostingResult result = posting::EraPosting(work, list_.listing(), dm_.connDatapath, clock).post(settings, nullptr, reviewInTurn, prepare);
        if (result.needsConfirmation) {
            if (!request.yes)
                throw Refusal{result.stopMessage + QStringLiteral(" Answered No (--yes answers Yes).")};
            settings.duplicateConfirmed = true;
            result = posting::EraPosting(work, list_.listing(), dm_.connDatapath, clock).post(settings, nullptr, reviewInTurn, prepare);
        }
        if (!result.stopMessage.isEmpty())
            throw Refusal{result.stopMessage};

        const int deposit = posting::PostingWorkStore(work).header().depositId;
        std::fprintf(out, "posted %d failed %d deposit %s\n", result.linesPosted, result.linesFailed,
                     deposit > 0 ? qPrintable(QString::number(deposit)) : "-");
        printLines(out, result.messages);
        printLines(out, result.notPosted);
        printLines(out, notes);
        if (!result.complete() || result.leavesMoneyToEnter())
            printLines(out, {result.summary()});
        if (!result.complete())
            return NotDone;
        return result.leavesMoneyToEnter() ? MoneyToEnter : Done;
    }

    int undo(const Request &request, const platform::Clock &clock, std::FILE *out)
    {
        const EobRow eob = row(request.eobId);
        platform::db::Connection work;
        const posting::UndoResult undone =
            posting::EraPostingUndo(work, list_.listing(), dm_.connDatapath, &clock).undo(nullptr, [&] {
                list_.prepareWork(eob, options(), work);
                return QString();
            });
        if (undone.busy || undone.refused)
            throw Refusal{undone.messages.join(QLatin1Char('\n'))};
        std::fprintf(out, "undone %d kept %d\n", undone.unitsUndone, undone.unitsKept);
        printLines(out, undone.messages);
        // A posting recorded in tables an upgrade kept apart is not undone: a failure, not "nothing to do".
        return undone.unitsKept == 0 && undone.keptApart.isEmpty() ? Done : NotDone;
    }

private:
    RemittanceList::Options options() const
    {
        return {setup_.useChartPrefix, setup_.chartPrefix, setup_.defaultDateIsPaymentDate};
    }

    EobRow row(int id)
    {
        const std::optional<EobRow> found = list_.row(id);
        if (!found)
            throw Refusal{QStringLiteral("There is no EOB %1 in the 835 list.").arg(id)};
        return *found;
    }

    // The carrier given, else the one the list has for the remittance or remembers for its payer, else
    // the one carrier whose payer ID is the remittance's; kept with the remittance as the viewer does.
    QString mapCarrier(EobRow &eob, const QString &given)
    {
        QString code = given;
        if (code.isEmpty())
            code = list_.findInsurance(eob);
        if (code.isEmpty()) {
            const QStringList codes = list_.carriersWithPayerId(eob.payerId, values_.medisoftDataVersion);
            if (codes.isEmpty())
                throw Refusal{QStringLiteral("No carrier of the practice has the payer ID \"%1\" of EOB %2; name one with --carrier.")
                                  .arg(eob.payerId).arg(eob.id)};
            if (codes.size() > 1)
                throw Refusal{QStringLiteral("The carriers %1 all have the payer ID \"%2\" of EOB %3; name one with --carrier.")
                                  .arg(codes.join(QStringLiteral(", ")), eob.payerId).arg(eob.id)};
            code = codes.first();
        }
        if (!list_.carrierExists(code))
            throw Refusal{QStringLiteral("The practice has no insurance carrier %1.").arg(code)};
        if (code != eob.medisoftInsuranceCode)
            list_.chooseInsurance(eob, code);
        return code;
    }

    RunValues &values_;
    TdmQuery &dm_;
    platform::db::Connection eobs_, product_;
    RemittanceList list_;
    EraSetupOptions setup_;
};

}  // namespace

int run(const Request &request, std::FILE *out, std::FILE *err)
{
    RunValues values;
    const platform::SystemClock clock;
    TdmQuery dm(clock);
    int failed = BadArguments;
    if (!toolstart::openPractice("post-835", request.receiverCode, request.dataFolder, dm, values, err, &failed))
        return failed;
    try {
        Road road(values, dm, corvessa::GetAppPath());
        switch (request.command) {
        case Command::List: return road.list(out);
        case Command::Post: return road.post(request, clock, out);
        case Command::Undo: return road.undo(request, clock, out);
        }
    } catch (const Refusal &refusal) {
        std::fprintf(err, "post-835: %s\n", qPrintable(refusal.message));
    } catch (const std::exception &e) {
        std::fprintf(err, "post-835: %s\n", e.what());
        return toolexit::statusFor(e, NotDone);
    }
    return NotDone;
}

}  // namespace post835
