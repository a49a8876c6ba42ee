/*
 * Shows claims, the reports on the selected claim and the messages of the selected report in three
 * grids, each filled from the row chosen above it. ShowCV opens the database of a folder, runs the
 * window and closes it again; in between, store_ is set and the commands have something to work
 * on. Commands write through the store inside guarded, which shows database errors, and then call
 * reload, which reads the list again and refills the lower grids. The three view actions hold the
 * filter, so every reload and count starts from their check marks.
 */
#include "reports/tracker/windows/TfrmClaimTracking.h"

#include "core/windows/TfrmOutput.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/widgets/GridColumns.h"
#include "platform/widgets/MenuKeys.h"
#include "platform/report/widgets/ReportPreview.h"
#include "reports/tracker/ClaimDetailsStore.h"
#include "reports/tracker/ClaimTraceReport.h"
#include "reports/tracker/TrackerStore.h"
#include "reports/tracker/windows/TrackerGridModels.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

using tracker::ClaimKey;
using tracker::ClaimRow;

namespace {

// One whole row is selected at a time, because the commands and the lower grids work from a single
// current row.
QTableView *grid(const QString &name, QAbstractItemModel *model, QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->hide();
    return view;
}

QAction *action(QObject *parent, const char *name, const QString &caption)
{
    auto *a = new QAction(caption, parent);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

}  // namespace

TfrmClaimTracking::TfrmClaimTracking(Services services, QWidget *parent)
    : QDialog(parent),
      s_(services),
      claims_(new TrackerClaimsModel(this)),
      reports_(new TrackerReportsModel(this)),
      messages_(new TrackerMessagesModel(this))
{
    setObjectName(QStringLiteral("frmClaimTracking"));
    setWindowTitle(QStringLiteral("Claims Tracker"));
    resize(1000, 640);

    grdClaims = grid(QStringLiteral("grdClaims"), claims_, this);
    grdReports = grid(QStringLiteral("grdReports"), reports_, this);
    grdMessages = grid(QStringLiteral("grdMessages"), messages_, this);
    auto *levels = new QSplitter(Qt::Vertical, this);
    levels->addWidget(grdClaims);
    levels->addWidget(grdReports);
    levels->addWidget(grdMessages);
    levels->setStretchFactor(0, 3);
    lblNotListed = new QLabel(this);
    lblNotListed->setObjectName(QStringLiteral("lblNotListed"));
    lblNotListed->setWordWrap(true);
    lblNotListed->hide();
    lblHeld = new QLabel(this);
    lblHeld->setObjectName(QStringLiteral("lblHeld"));
    lblHeld->setWordWrap(true);
    lblHeld->hide();
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(lblHeld);
    layout->addWidget(lblNotListed);
    layout->addWidget(levels);

    // The result of guarded tells the model whether the write succeeded. Any column other than
    // Done is taken for the hide flag, so the model may call this for those two columns only.
    claims_->setFlagEdit([this](const ClaimKey &key, TrackerClaimsModel::Column column, bool on) {
        return guarded([&] {
            if (column == TrackerClaimsModel::Done)
                store_->setDone(key, on);
            else
                store_->setHidden(key, on);
        });
    });
    // A view gets its selection model along with its model, so these connections must come after
    // grid(). Setting another model on a grid later would bring a new selection model without
    // them.
    connect(grdClaims->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { claimChanged(); });
    connect(grdReports->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { reportChanged(); });
    // Needs grdClaims and menuBar, as it attaches the pop-up menu to the one and fills the other.
    buildMenu();

    // Saved traces belong beside the reports they follow.
    preview = [this](const report::Document &document) { report::ReportPreview::show(document, s_.prompter, this, folder_); };
    showText = [this](const QString &title, const QString &text) {
        TfrmOutput output(s_.prompter, this);
        output.setWindowTitle(title);
        output.showText(text);
        output.exec();
    };
}

TfrmClaimTracking::~TfrmClaimTracking() = default;

// The pop-up menu and the menu bar share the same action objects, so a check mark or a disabled
// state set once shows in both.
void TfrmClaimTracking::buildMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ChangeDoneStatus1 = action(this, "ChangeDoneStatus1", QStringLiteral("&Change Done Status"));
    ListClaimsMissing997ACK1 = action(this, "ListClaimsMissing997ACK1", QStringLiteral("&List Claims missing 997 ACK"));
    ExcludeDoneItems1 = action(this, "ExcludeDoneItems1", QStringLiteral("Exclude &Done Items"));
    ExcludeHiddenItems1 = action(this, "ExcludeHiddenItems1", QStringLiteral("Exclude &Hidden Items"));
    AllDone1 = action(this, "AllDone1", QStringLiteral("&All Done"));
    ChangeHideStatus1 = action(this, "ChangeHideStatus1", QStringLiteral("Change &Hide Status"));
    DeleteItem1 = action(this, "DeleteItem1", QStringLiteral("&Delete Item"));
    Refresh1 = action(this, "Refresh1", QStringLiteral("&Refresh"));
    PrintClaimTrace1 = action(this, "PrintClaimTrace1", QStringLiteral("&Print Claim Trace"));
    Open837File1 = action(this, "Open837File1", QStringLiteral("&Open 837 File"));
    for (QAction *view : {ListClaimsMissing997ACK1, ExcludeDoneItems1, ExcludeHiddenItems1})
        view->setCheckable(true);

    PopupMenu1->addAction(ChangeDoneStatus1);
    QMenu *viewMenu = PopupMenu1->addMenu(QStringLiteral("&View"));
    viewMenu->addActions({ListClaimsMissing997ACK1, ExcludeDoneItems1, ExcludeHiddenItems1});
    QMenu *markMenu = PopupMenu1->addMenu(QStringLiteral("&Mark"));
    markMenu->addActions({AllDone1, ChangeHideStatus1});
    PopupMenu1->addActions({DeleteItem1, Refresh1, PrintClaimTrace1, Open837File1});
    // The menu bar holds the pop-up menu's commands: those on the current claim in a menu of their own,
    // then the same View and Mark.
    QMenu *claimMenu = menuBar->addMenu(QStringLiteral("&Claim"));
    claimMenu->setObjectName(QStringLiteral("Claim1"));
    claimMenu->addActions({ChangeDoneStatus1, DeleteItem1, Refresh1, PrintClaimTrace1, Open837File1});
    menuBar->addMenu(viewMenu);
    menuBar->addMenu(markMenu);
    menukeys::install(this, menuBar, [this] { reject(); });

    grdClaims->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdClaims, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(grdClaims->viewport()->mapToGlobal(at)); });

    connect(ChangeDoneStatus1, &QAction::triggered, this, &TfrmClaimTracking::ChangeDoneStatus1Click);
    connect(ChangeHideStatus1, &QAction::triggered, this, &TfrmClaimTracking::ChangeHideStatus1Click);
    connect(AllDone1, &QAction::triggered, this, &TfrmClaimTracking::AllDone1Click);
    connect(DeleteItem1, &QAction::triggered, this, &TfrmClaimTracking::DeleteItem1Click);
    connect(Refresh1, &QAction::triggered, this, &TfrmClaimTracking::Refresh1Click);
    connect(PrintClaimTrace1, &QAction::triggered, this, &TfrmClaimTracking::PrintClaimTrace1Click);
    connect(Open837File1, &QAction::triggered, this, &TfrmClaimTracking::Open837File1Click);
    // The views change what is listed; only the list of claims missing their acknowledgment offers
    // deleting a file.
    for (QAction *view : {ListClaimsMissing997ACK1, ExcludeDoneItems1, ExcludeHiddenItems1})
        connect(view, &QAction::toggled, this, [this] {
            DeleteItem1->setEnabled(ListClaimsMissing997ACK1->isChecked());
            // Without an open tracker a toggle only changes the actions. The key is copied before
            // the reload replaces the rows, so the same claim can be selected again.
            if (store_)
                reload(currentClaim() ? std::optional<ClaimKey>(currentClaim()->key) : std::nullopt);
        });
}

// False means either that no tracker is open, which passes silently, or that a database error was
// shown. Callers can therefore stop without a message of their own. Other exceptions are not
// caught here.
bool TfrmClaimTracking::guarded(const std::function<void()> &action)
{
    if (!store_)
        return false;
    try {
        action();
        return true;
    } catch (const platform::db::Error &error) {
        s_.prompter.showMessage(error.message(), platform::Prompter::Icon::Error);
        return false;
    }
}

bool TfrmClaimTracking::openTracker(const QString &trackerFolder)
{
    // A tracker still open is closed first, so no rows of the former folder remain if the new one
    // cannot be opened.
    closeTracker();
    folder_ = platform::paths::withTrailingSlash(trackerFolder);
    {
        // Each opening starts from the same view. The signals are blocked because the handler of
        // the toggles would otherwise run for every action set here.
        const QSignalBlocker a(ListClaimsMissing997ACK1), b(ExcludeDoneItems1), c(ExcludeHiddenItems1);
        ListClaimsMissing997ACK1->setChecked(false);
        ExcludeDoneItems1->setChecked(true);
        ExcludeHiddenItems1->setChecked(true);
    }
    for (QAction *a : {ExcludeDoneItems1, ExcludeHiddenItems1, ChangeDoneStatus1, ChangeHideStatus1})
        a->setEnabled(true);
    // Set by hand, as the blocked signals kept the toggle handler from doing it. It fits the
    // unchecked list of missing acknowledgments.
    DeleteItem1->setEnabled(false);
    // guarded cannot be used here: it refuses to run while there is no store, and the store is
    // only being made.
    try {
        connCorvessa.openFolder(folder_);
        store_ = std::make_unique<tracker::TrackerStore>(connCorvessa);
        store_->ensureTables();
    } catch (const platform::db::Error &error) {
        // The store goes before the connection is closed, because it holds a reference to it.
        store_.reset();
        connCorvessa.close();
        s_.prompter.showMessage(error.message(), platform::Prompter::Icon::Error);
        return false;
    }
    QString held;
    // The text is optional. A database error while fetching it is shown, but the tracker opens all
    // the same, with the label hidden.
    if (s_.heldClaims)
        guarded([&] { held = s_.heldClaims(); });
    lblHeld->setText(held);
    lblHeld->setVisible(!held.isEmpty());
    reload();
    return true;
}

// After this currentClaim() finds no row and guarded refuses to run, so a command triggered now
// does nothing to the database. As in openTracker, the store goes before its connection.
void TfrmClaimTracking::closeTracker()
{
    claims_->setRows({});
    reports_->setRows({});
    messages_->setRows({});
    store_.reset();
    connCorvessa.close();
}

void TfrmClaimTracking::ShowCV(const QString &trackerFolder)
{
    if (!openTracker(trackerFolder))
        return;
    // Blocks until the user closes the window; the database stays open for just that time.
    exec();
    closeTracker();
}

tracker::ClaimFilter TfrmClaimTracking::filter() const
{
    return {ExcludeDoneItems1->isChecked(), ExcludeHiddenItems1->isChecked(), ListClaimsMissing997ACK1->isChecked()};
}

void TfrmClaimTracking::reload(const std::optional<ClaimKey> &key)
{
    QList<ClaimRow> rows;
    // If the list cannot be read, the grids keep what they show instead of going empty.
    if (!guarded([&] { rows = store_->claims(filter()); }))
        return;
    // The last row is the choice when no key is given or its claim is no longer listed. With five
    // rows that is row 4; a key found at row 2 gives 2; an empty list gives -1 and nothing is
    // selected.
    int at = int(rows.size()) - 1;
    for (int i = 0; key && i < rows.size(); ++i)
        if (rows[i].key == *key)
            at = i;
    // Must be taken before the rows are moved into the model, since the list is not to be relied
    // on afterwards.
    const int listed = int(rows.size());
    claims_->setRows(std::move(rows));
    tellNotListed(listed);
    if (at >= 0)
        grdClaims->setCurrentIndex(claims_->index(at, 0));
    gridcolumns::fitToContents(grdClaims);
    // An empty list sets no current row and so sends no signal. Without this call the lower grids
    // would go on showing reports of a claim that is gone.
    claimChanged();
}

void TfrmClaimTracking::tellNotListed(int listed)
{
    // Each view's count is what turning it off alone would add to the list; claims both done and
    // hidden need both turned off.
    const tracker::ClaimFilter now = filter();
    // Suppose 10 claims are listed, 14 would be without the done filter, 11 without the hidden
    // filter and 17 without either. Then byDone is 4 and byHide is 1, and the remaining 17 - 10 -
    // 4 - 1 = 2 claims are both done and hidden.
    int byDone = 0, byHide = 0, all = listed;
    const bool counted = guarded([&] {
        // The list of missing acknowledgments pays no attention to the done filter, so turning
        // that filter off would add nothing there.
        if (now.excludeDone && !now.missing997Only)
            byDone = store_->countClaims({false, now.excludeHidden, now.missing997Only}) - listed;
        if (now.excludeHidden)
            byHide = store_->countClaims({now.excludeDone, false, now.missing997Only}) - listed;
        if (now.excludeDone || now.excludeHidden)
            all = store_->countClaims({false, false, now.missing997Only});
    });
    // "1 done claim is not listed: ... it", "2 done claims are not listed: ... them".
    const auto notListed = [](int n, const QString &kind, const QString &how) {
        return n == 1 ? QStringLiteral("1 %1 claim is not listed: %2 to list it.").arg(kind, how)
                      : QStringLiteral("%1 %2 claims are not listed: %3 to list them.").arg(n).arg(kind, how);
    };
    // If a count failed, no line is written and the label is hidden, so half-finished numbers are
    // not shown.
    QStringList lines;
    if (counted && byDone > 0)
        lines << notListed(byDone, QStringLiteral("done"), QStringLiteral("turn off View > Exclude Done Items (Alt+V, then D)"));
    if (counted && byHide > 0)
        lines << notListed(byHide, QStringLiteral("hidden"),
                           QStringLiteral("turn off View > Exclude Hidden Items (Alt+V, then H)"));
    if (counted && all - listed - byDone - byHide > 0)
        lines << notListed(all - listed - byDone - byHide, QStringLiteral("done and hidden"), QStringLiteral("turn off both"));
    lblNotListed->setText(lines.join(QLatin1Char('\n')));
    lblNotListed->setVisible(!lines.isEmpty());
}

// Hands out a copy, so callers can still use the claim after a reload has replaced the rows. An
// empty grid has the current row -1 and gives no claim.
std::optional<ClaimRow> TfrmClaimTracking::currentClaim() const
{
    const int row = grdClaims->currentIndex().row();
    if (row < 0 || row >= claims_->rows().size())
        return std::nullopt;
    return claims_->rows().at(row);
}

void TfrmClaimTracking::claimChanged()
{
    // Stays empty without a current claim or after a failed read, so reports of the claim selected
    // before do not remain on view.
    QList<tracker::ReportRow> rows;
    if (const auto claim = currentClaim())
        guarded([&] { rows = store_->reports(claim->key); });
    reports_->setRows(std::move(rows));
    if (reports_->rowCount() > 0)
        grdReports->setCurrentIndex(reports_->index(0, 0));
    gridcolumns::fitToContents(grdReports);
    // Selecting the first report already brings its messages by signal; with no reports there is
    // no signal, and this call clears the message grid.
    reportChanged();
}

void TfrmClaimTracking::reportChanged()
{
    // Here too an empty list is the answer when there is no report or the read fails, which clears
    // the messages of the former report.
    QList<tracker::MessageRow> rows;
    const int row = grdReports->currentIndex().row();
    if (row >= 0 && row < reports_->rows().size()) {
        const tracker::ReportRow &report = reports_->rows().at(row);
        guarded([&] { rows = store_->messages(report.key, report.reportFileName); });
    }
    messages_->setRows(std::move(rows));
    gridcolumns::fitToContents(grdMessages);
}

void TfrmClaimTracking::ChangeDoneStatus1Click()
{
    // The new state is the opposite of the one in the grid. A claim just set done drops out of the
    // list while done items are excluded, and the selection then moves to the last row.
    if (const auto claim = currentClaim(); claim && guarded([&] { store_->setDone(claim->key, !claim->done); }))
        reload(claim->key);
}

void TfrmClaimTracking::ChangeHideStatus1Click()
{
    if (const auto claim = currentClaim(); claim && guarded([&] { store_->setHidden(claim->key, !claim->hide); }))
        reload(claim->key);
}

// Covers the claims listed at the moment, not the whole table: hidden claims stay as they are
// while the filter leaves them out.
void TfrmClaimTracking::AllDone1Click()
{
    QList<ClaimKey> keys;
    for (const ClaimRow &row : claims_->rows())
        keys.append(row.key);
    if (!guarded([&] { store_->setAllDone(keys); }))
        return;
    s_.prompter.showMessage(QStringLiteral("Done"));
    Refresh1Click();
}

void TfrmClaimTracking::Refresh1Click()
{
    if (store_)
        reload(currentClaim() ? std::optional<ClaimKey>(currentClaim()->key) : std::nullopt);
}

void TfrmClaimTracking::DeleteItem1Click()
{
    const auto claim = currentClaim();
    if (!claim || !store_)
        return;
    QList<tracker::ReportRow> reports;
    // A failed read must end the command here; an empty list would otherwise look like a claim
    // without reports and let the deletion go on.
    if (!guarded([&] { reports = store_->reports(claim->key); }))
        return;
    // The file may go only if it has a name, no acknowledgment and no report on this claim. The
    // test is made here as well because a claim can stand in the list without meeting these
    // conditions.
    if (claim->fileName837.isEmpty() || !claim->fileName997.isEmpty() || !reports.isEmpty()) {
        s_.prompter.showMessage(QStringLiteral("This function only deletes 837 files that are missing the 997 ACK."));
        return;
    }
    // No is the preset answer, since the deletion takes the rows of every claim in the file along
    // with the file itself.
    if (!s_.prompter.askYesNo(QStringLiteral("Delete report(s) from report directory?"), platform::Prompter::Answer::No))
        return;
    // The database comes first. If it fails, the file is still on disk and the claim still listed,
    // so the command can be repeated.
    if (!guarded([&] { store_->deleteSentFile(claim->key.fileControl, claim->fileName837); }))
        return;
    // The name comes from the table: it may only name a file of the reports folder.
    if (platform::paths::isSafeComponent(claim->fileName837)) {
        // Looks for the name without regard to case and returns it as the folder spells it. With
        // no such file there is nothing to remove and nothing to report. folder_ ends in a slash,
        // so the name can simply be appended.
        const QString name = platform::paths::findEntryIgnoringCase(folder_, claim->fileName837);
        if (!name.isEmpty() && !QFile::remove(folder_ + name))
            s_.prompter.showMessage(QStringLiteral("The file %1 could not be deleted.").arg(folder_ + name),
                                    platform::Prompter::Icon::Warning);
    }
    Refresh1Click();
}

void TfrmClaimTracking::PrintClaimTrace1Click()
{
    const auto claim = currentClaim();
    if (!claim || !store_)
        return;
    ClaimPatient patient;
    // Without an open practice database the patient stays blank and the trace is still laid out.
    // An error while reading the patient, however, ends the command.
    if (s_.practice.isOpen()) {
        try {
            patient = ClaimDetailsStore(s_.practice).patientOf(claim->key.chart, claim->key.claim);
        } catch (const platform::db::Error &error) {
            s_.prompter.showMessage(error.message(), platform::Prompter::Icon::Error);
            return;
        }
    }
    report::Document document;
    // The preview opens only when the layout is complete; after an error the message from guarded
    // is all the user sees.
    if (guarded([&] {
            document = tracker::ClaimTraceReport::layout(*store_, claim->key.chart, claim->key.claim, patient,
                                                         s_.clock.now());
        }))
        preview(document);
}

void TfrmClaimTracking::Open837File1Click()
{
    const auto claim = currentClaim();
    if (!claim)
        return;
    const QString name = claim->fileName837;
    if (name.isEmpty()) {
        s_.prompter.showMessage(QStringLiteral("No 837 file is recorded for this claim."));
        return;
    }
    // A name that could lead out of the folder is treated as not found, so it gets the same
    // message as a missing file.
    const QString found = platform::paths::isSafeComponent(name) ? platform::paths::findEntryIgnoringCase(folder_, name)
                                                                 : QString();
    QFile file(folder_ + found);
    // An empty result is tested before the file is opened, because the path would then be the
    // folder itself.
    if (found.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        s_.prompter.showMessage(QStringLiteral("The 837 file %1 is not in the reports folder.").arg(name),
                                platform::Prompter::Icon::Warning);
        return;
    }
    // Shown under the name found on disk, whose case may differ from the recorded one. Latin-1
    // shows each byte as one character, as the 837 reader takes it.
    showText(found, QString::fromLatin1(file.readAll()));
}

void openClaimTracker(QWidget *parent, platform::Prompter &prompter, const platform::Clock &clock,
                      platform::db::Connection &practice, const QString &reportsFolder,
                      std::function<QString()> heldClaims)
{
    // The window lives on the stack and ShowCV returns only when it is closed, so the objects
    // passed in are needed no longer than this call. heldClaims may be empty; openTracker then
    // leaves its label hidden.
    TfrmClaimTracking window({prompter, clock, practice, std::move(heldClaims)}, parent);
    window.ShowCV(reportsFolder);
}
