/*
 * Finds the rejections in received report files, posts them to the practice's claims and marks the
 * reports processed. The steps for CareVu, Availity and acknowledgment files each build a plan,
 * hand it to post and return an Outcome, which processThis and processUnprocessed add up. The
 * reports connection serves the list and the scratch table of rejections, the practice connection
 * the posting. Database errors met while posting or marking become messages, so one failure does
 * not stop the remaining steps.
 */
#include "reports/browse/ReportProcessing.h"

#include "platform/Paths.h"
#include "reports/browse/ReportDisplay.h"
#include "reports/browse/ReportsListStore.h"
#include "reports/rejections/AckRejections.h"
#include "reports/rejections/AvailityRejections.h"
#include "reports/rejections/CareVuRejections.h"
#include "reports/rejections/RejectionsStore.h"
#include "reports/index/ReportFileMoves.h"

#include <QFile>
#include <QFileInfo>

using rejections::RejectionPlan;

namespace {

reports::ReportLines linesOf(const QStringList &lines)
{
    reports::ReportLines out;
    for (const QString &line : lines)
        out.push_back(line.toLatin1().toStdString());
    return out;
}

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

}  // namespace

// Once a step has handled the report the sum stays handled, even when later steps return at once
// with an empty outcome.
ReportProcessing::Outcome &ReportProcessing::Outcome::operator+=(const Outcome &other)
{
    messages += other.messages;
    viewLines += other.viewLines;
    posted += other.posted;
    handled = handled || other.handled;
    return *this;
}

// The folder is kept with its ending slash because the "Could not find" messages join it directly
// to the file name.
ReportProcessing::ReportProcessing(platform::db::Connection &reports, platform::db::Connection &practice,
                                   QString reportsFolder, QString clearinghouseCode)
    : reports_(reports),
      practice_(practice),
      reportsFolder_(platform::paths::withTrailingSlash(reportsFolder)),
      clearinghouseCode_(std::move(clearinghouseCode))
{
}

// Notices and view lines are passed on even when the plan carries an error; such a plan is not
// applied, and its error becomes the last message.
void ReportProcessing::post(const RejectionPlan &plan, const QString &fileName, Outcome &out)
{
    out.messages += plan.notices;
    out.viewLines += plan.viewLines;
    if (!plan.error.isEmpty()) {
        out.messages.append(plan.error);
        return;
    }
    try {
        out.posted += RejectionPoster(practice_).apply(plan);
    } catch (const platform::db::Error &error) {
        out.messages.append(QStringLiteral("The rejections of %1 could not be posted; no claim was changed. %2")
                                .arg(fileName, error.message()));
    }
}

// Catches its own database error, so a failed mark adds a message and the caller keeps what it has
// already gathered or posted.
void ReportProcessing::markProcessed(const QString &fileName, Outcome &out)
{
    try {
        ReportsListStore(reports_).setProcessed(fileName, true);
    } catch (const platform::db::Error &error) {
        out.messages.append(error.message());
    }
}

ReportProcessing::Outcome ReportProcessing::processCareVu(const QString &fileName)
{
    Outcome out;
    out.handled = true;
    try {
        RejectionsStore scratch(reports_);
        // The plan below is built from the rows of this table, so it is emptied first to keep
        // rejections of an earlier report out of it.
        scratch.empty();
        const QStringList lines = reportdisplay::fileLines(reportsindex::reportPath(reportsFolder_, fileName));
        // A file whose text is not a CareVu report ends here without a message or a processed
        // mark, though it counts as handled.
        if (!rejections::carevu::isCareVuReport(lines))
            return out;
        const std::optional<EdiFilesStore::Row> row = EdiFilesStore(reports_).find(fileName);
        // The row in the reports list decides, not the file name. A report that fails this test
        // adds no rejections, but is still marked processed and goes through post with an empty
        // table.
        if (row && row->type == 10 && row->ext == QLatin1String("RSP")) {
            for (const RejectionsStore::Row &rejection : rejections::carevu::readRows(lines, fileName)) {
                // The first rejection read for a claim number wins: claims 101, 101 and 102 leave
                // two rows.
                if (!scratch.contains(rejection.claimNumber))
                    scratch.add(rejection);
            }
        } else {
            out.messages.append(fileName + QStringLiteral(" is not an rsp file."));
        }
        markProcessed(fileName, out);
        post(rejections::carevu::planOf(scratch.rows(), fileName), fileName, out);
    } catch (const platform::db::Error &error) {
        out.messages.append(error.message());
    }
    return out;
}

bool ReportProcessing::isAvailityReport(const EdiFilesStore::Row &row) const
{
    return clearinghouseCode_ == QLatin1String("AVAILITY")
           && (row.ext == QLatin1String("IBR") || row.ext == QLatin1String("DPR") || row.ext == QLatin1String("EBR"));
}

ReportProcessing::Outcome ReportProcessing::processAvaility(const EdiFilesStore::Row &row)
{
    Outcome out;
    if (!isAvailityReport(row))
        return out;
    out.handled = true;
    const QString path = reportsindex::reportPath(reportsFolder_, row.fileName);
    if (!QFileInfo(path).isFile()) {
        out.messages.append(QStringLiteral("Could not find ") + reportsFolder_ + row.fileName);
    } else {
        const reports::ReportLines lines = linesOf(reportdisplay::fileLines(path));
        // isAvailityReport lets only IBR, DPR and EBR through, so the last branch is always DPR. A
        // kind added there needs its own branch here.
        const RejectionPlan plan = row.ext == QLatin1String("IBR")   ? rejections::availity::planIBR(lines, row.fileName)
                                   : row.ext == QLatin1String("EBR") ? rejections::availity::planEBR(lines, row.fileName)
                                                                     : rejections::availity::planDPR(lines, row.fileName);
        post(plan, row.fileName, out);
    }
    // Reached on both paths, so a report whose file is missing or whose posting failed is marked
    // as well.
    markProcessed(row.fileName, out);
    return out;
}

// When the file cannot be read, the message goes into out and an empty plan comes back, so the
// callers need no separate branch for it.
RejectionPlan ReportProcessing::acknowledgmentPlan(const EdiFilesStore::Row &row, Outcome &out)
{
    const std::optional<QByteArray> text = readFile(reportsindex::reportPath(reportsFolder_, row.fileName));
    if (!text) {
        out.messages.append(QStringLiteral("Could not find ") + reportsFolder_ + row.fileName);
        return {};
    }
    // The sent file's name is a control number and ".837" (digits only, checked by the plan).
    const rejections::AckRejections acknowledgment(reportsFolder_, [this](const QString &name) {
        // The plan fetches the sent file through this function, from the same reports folder;
        // nullopt tells it that the file could not be read.
        return readFile(reportsindex::reportPath(reportsFolder_, name));
    });
    return acknowledgment.plan(*text, row.fileName);
}

ReportProcessing::Outcome ReportProcessing::processAcknowledgment(const EdiFilesStore::Row &row)
{
    Outcome out;
    if (row.ext != QLatin1String("997") && row.ext != QLatin1String("TA1"))
        return out;
    out.handled = true;
    // The plan is built before post runs, so a "Could not find" message stands ahead of anything
    // post adds.
    post(acknowledgmentPlan(row, out), row.fileName, out);
    markProcessed(row.fileName, out);
    return out;
}

// Builds the same plan as processing does but neither posts it nor marks the report, so listing
// the claims leaves both databases as they were. TA1 files are not listed.
ReportProcessing::Outcome ReportProcessing::claimListing(const EdiFilesStore::Row &row)
{
    Outcome out;
    if (row.ext != QLatin1String("997"))
        return out;
    out.handled = true;
    const RejectionPlan plan = acknowledgmentPlan(row, out);
    out.messages += plan.notices;
    out.viewLines += plan.viewLines;
    return out;
}

bool ReportProcessing::asksBeforeProcessing(const EdiFilesStore::Row &row) const
{
    return row.ext == QLatin1String("RSP") && clearinghouseCode_ == QLatin1String("CAREVU");
}

// The conditions of the three steps exclude one another by extension, so at most one does the
// work. A report that fits none comes back unhandled and unmarked.
ReportProcessing::Outcome ReportProcessing::processThis(const EdiFilesStore::Row &row)
{
    Outcome out;
    if (asksBeforeProcessing(row))
        out += processCareVu(row.fileName);
    out += processAvaility(row);
    out += processAcknowledgment(row);
    return out;
}

ReportProcessing::Outcome ReportProcessing::processUnprocessed(const EdiFilesStore::Row &row)
{
    Outcome out;
    // Unlike processThis, this does not look at the extension: with CAREVU every row goes to
    // processCareVu, where the text decides.
    if (clearinghouseCode_ == QLatin1String("CAREVU"))
        out += processCareVu(row.fileName);
    out += processAvaility(row);
    out += processAcknowledgment(row);
    // Marks the rows that no step handled too, so they do not remain unprocessed; for a report
    // already marked it sets the same flag again.
    markProcessed(row.fileName, out);
    return out;
}

QStringList ReportProcessing::closingMessages(const RejectionPoster::Result &posted)
{
    const QString skipped = RejectionPoster::skippedNotice(posted.skipped);
    // An empty notice gives an empty list, so the caller has no blank message to show.
    return skipped.isEmpty() ? QStringList{} : QStringList{skipped};
}
