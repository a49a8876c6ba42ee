/*
 * Builds and runs a modal window that lists the reports of a folder above the text of the selected
 * one. prepareReports opens the reports and practice connections, has ReportsIndex import what the
 * working folder holds, then fills the list through openList. rows_ and model_ hold the same rows
 * in the same order, while the grid shows them through proxy_, so a grid row is mapped back before
 * rows_ is read. Selecting a row or switching the display box leads to doloadf, unless filling_
 * marks the change as the program's own. Database errors caught here become prompter messages.
 */
#include "reports/windows/TfrmPostTransmitDB.h"

#include "core/settings/SettingsFiles.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/report/ReportPainter.h"
#include "platform/widgets/MenuKeys.h"
#include "reports/browse/ReportDisplay.h"
#include "reports/index/ReportsIndex.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextBrowser>
#include <QTextEdit>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Column numbers of model_, from ColDate at 0 to ColExt at 5. The header labels in buildControls
// and the order in which openList collects the cells of a row must follow them.
enum Column { ColDate, ColPrinted, ColProcessed, ColFileName, ColType, ColExt, ColumnCount };

}  // namespace

TfrmPostTransmitDB::TfrmPostTransmitDB(ReportsWindowServices services, QWidget *parent)
    : QDialog(parent), s_(std::move(services)), printer_(std::make_unique<QPrinter>())
{
    setObjectName(QStringLiteral("frmPostTransmitDB"));
    setWindowTitle(QStringLiteral("Post Transmit"));
    // The controls come first because buildMenus hangs its menus on menuBar and attaches pop-up
    // menus to cxGrid1 and reFile. loadSettings runs last, since it writes to reFile and to the
    // cbAutoPrint action that buildMenus creates.
    buildControls();
    buildMenus();

    // The desktop stand-ins, unless the caller brings its own.
    if (!s_.openWithDesktop)
        s_.openWithDesktop = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    // The dialog writes the user's choices into printer_, the same object the default
    // printDocument paints on, so those choices carry over to the printing.
    if (!s_.confirmPrinter)
        s_.confirmPrinter = [this] { return QPrintDialog(printer_.get(), this).exec() == QDialog::Accepted; };
    if (!s_.printDocument)
        s_.printDocument = [this](const report::Document &document) {
            return report::paintDocument(document, *printer_);
        };
    // The 835 list takes the 835s of the working folder; without it they stay there, and the user
    // hears why.
    if (!s_.handoffs.addRemittance)
        s_.handoffs.addRemittance = [](const ReportsIndexHandoffs::Remittance &remittance, QString *error) {
            *error = QStringLiteral("The 835 file %1 stays where it is: the 835 list is not available.")
                         .arg(remittance.path);
            return false;
        };

    // FormCreate: the reports index exists from the start.
    reportsFolder_ = s_.run.reportsFolder;
    // With no reports folder set there is nothing to prepare, and the window is still built.
    if (!reportsFolder_.isEmpty()) {
        try {
            connPostTransmit.openFolder(reportsFolder_);
            // A temporary index is enough for SetupDB, and it gets empty hand-offs because nothing
            // is imported here. prepareReports later builds the lasting one with the real
            // hand-offs.
            ReportsIndex(connPostTransmit, reportsFolder_, s_.run.ClearinghouseCode, {}).SetupDB();
        } catch (const platform::db::Error &error) {
            // A failure is shown and construction goes on; prepareReports opens the folder again
            // and gives its own answer.
            s_.prompter.showMessage(error.message(), platform::Prompter::Icon::Error);
        }
        // Reached after success and after a database error alike, so the folder is not held open
        // until the window is used.
        connPostTransmit.close();
    }
    loadSettings();
}

// Defined here, where QPrinter and ReportsIndex are complete types, as their unique_ptr members
// need for deletion.
TfrmPostTransmitDB::~TfrmPostTransmitDB() = default;

void TfrmPostTransmitDB::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);

    toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Large buttons with a short caption under the picture and the whole hint as tool tip, so that the
    // whole bar, "Copy File To" and "Close" included, shows on a screen 1280 pixels wide. Each caption
    // shows its letter: Alt with it presses the button.
    const auto tool = [this](const char *name, const QString &caption, QStyle::StandardPixmap picture, const QString &hint,
                             void (TfrmPostTransmitDB::*slot)()) {
        // The object name equals the member name, so a button's action can be found by name with
        // findChild.
        QAction *action = toolBar->addAction(style()->standardIcon(picture), caption);
        action->setObjectName(QLatin1String(name));
        action->setIconText(caption);   // the button's caption, with its letter
        action->setToolTip(hint);
        action->setStatusTip(hint);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    using P = QStyle;
    // Alt letters must be unique across the window. The bar uses P, A, R, L, D, E, F, S, C and O,
    // the search row N and Y, the menu bar V and T; a letter used twice would become ambiguous and
    // press neither button directly.
    tbPrint = tool("tbPrint", QStringLiteral("&Print"), P::SP_FileIcon, QStringLiteral("Print Selected Report"),
                   &TfrmPostTransmitDB::tbPrintClick);
    tbPrintall = tool("tbPrintall", QStringLiteral("Print &All"), P::SP_FileDialogListView,
                      QStringLiteral("Print All Unprinted Reports"), &TfrmPostTransmitDB::tbPrintallClick);
    ToolButton1 = tool("ToolButton1", QStringLiteral("P&rocess"), P::SP_DialogApplyButton, QStringLiteral("Process this report"),
                       &TfrmPostTransmitDB::ToolButton1Click);
    ToolButton2 = tool("ToolButton2", QStringLiteral("Process A&ll"), P::SP_DialogYesToAllButton,
                       QStringLiteral("Process all unprocessed reports"), &TfrmPostTransmitDB::ToolButton2Click);
    toolBar->addSeparator();
    ToolButton4 = tool("ToolButton4", QStringLiteral("A&dd"), P::SP_FileDialogNewFolder, QStringLiteral("Add report(s)"),
                       &TfrmPostTransmitDB::ToolButton4Click);
    tbDelete = tool("tbDelete", QStringLiteral("D&elete"), P::SP_TrashIcon, QStringLiteral("Delete report"),
                    &TfrmPostTransmitDB::tbDeleteClick);
    ToolButton6 = tool("ToolButton6", QStringLiteral("&Find File"), P::SP_FileDialogContentsView,
                       QStringLiteral("Find file containing text"), &TfrmPostTransmitDB::ToolButton6Click);
    ToolButton7 = tool("ToolButton7", QStringLiteral("&Search"), P::SP_FileDialogDetailedView,
                       QStringLiteral("Search report for text"), &TfrmPostTransmitDB::ToolButton7Click);
    tbCopyFile = tool("tbCopyFile", QStringLiteral("&Copy File To"), P::SP_DialogSaveButton, QStringLiteral("Copy File To"),
                      &TfrmPostTransmitDB::tbCopyFileClick);
    tbExit = tool("tbExit", QStringLiteral("Cl&ose"), P::SP_DialogCloseButton, QStringLiteral("Close"),
                  &TfrmPostTransmitDB::tbExitClick);
    // F10 opens the menus; Escape leaves a menu first, then closes the window as "Close" does, wherever
    // the focus is in it.
    menukeys::install(this, menuBar, [this] { tbExit->trigger(); });
    layout->addWidget(toolBar);

    auto *searchBar = new QHBoxLayout;
    auto *searchLabel = new QLabel(QStringLiteral("Search by file &name"), this);
    searchBar->addWidget(searchLabel);
    edtRSPSrch = new QLineEdit(this);
    edtRSPSrch->setObjectName(QStringLiteral("edtRSPSrch"));
    // The buddy makes Alt+N on the label put the cursor into this box.
    searchLabel->setBuddy(edtRSPSrch);
    connect(edtRSPSrch, &QLineEdit::returnPressed, this, &TfrmPostTransmitDB::edtRSPSrchEnter);
    searchBar->addWidget(edtRSPSrch);
    chkDisplayReport = new QCheckBox(QStringLiteral("Displa&y Reports"), this);
    chkDisplayReport->setObjectName(QStringLiteral("chkDisplayReport"));
    // Switching the box on or off reloads the selected report. It is ignored while no list is open
    // and while filling_ is set, which prepareReports uses to clear the box without loading
    // anything.
    connect(chkDisplayReport, &QCheckBox::toggled, this, [this] {
        if (listOpen_ && !filling_)
            doloadf();
    });
    searchBar->addWidget(chkDisplayReport);
    searchBar->addStretch();
    layout->addLayout(searchBar);

    // A widget created with the splitter as its parent is inserted into it at once, so the
    // creation order puts the list above the report.
    auto *splitter = new QSplitter(Qt::Vertical, this);
    auto *listPane = new QWidget(splitter);
    auto *listLayout = new QVBoxLayout(listPane);
    listLayout->setContentsMargins(0, 0, 0, 0);
    edtFilter = new QLineEdit(listPane);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    edtFilter->setPlaceholderText(QStringLiteral("FileName"));
    edtFilter->hide();
    listLayout->addWidget(edtFilter);
    model_ = new QStandardItemModel(0, ColumnCount, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Printed"), QStringLiteral("Processed"),
                                       QStringLiteral("FileName"), QStringLiteral("Type"), QStringLiteral("EXT")});
    proxy_ = new QSortFilterProxyModel(this);
    proxy_->setSourceModel(model_);
    // The filter looks at the file name alone and ignores case. The text is taken literally, so
    // typing "99.7" does not let the dot stand for any character.
    proxy_->setFilterKeyColumn(ColFileName);
    proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    connect(edtFilter, &QLineEdit::textChanged, proxy_, &QSortFilterProxyModel::setFilterFixedString);
    cxGrid1 = new QTableView(listPane);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(proxy_);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    cxGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    listLayout->addWidget(cxGrid1);
    // This must come after setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    connect(cxGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!filling_ && chkDisplayReport->isChecked())
            doloadf();
    });
    // Ticking Printed writes the row.
    connect(model_, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        // itemChanged also fires for changes made by code, so filling_ keeps a refill from writing
        // rows back to the store. item->row() is a row of model_, not of the filtered grid, and
        // therefore indexes rows_ without mapping.
        if (filling_ || item->column() != ColPrinted || item->row() >= rows_.size())
            return;
        const bool printed = item->checkState() == Qt::Checked;
        runGuarded([&] { ReportsListStore(connPostTransmit).setPrinted(rows_[item->row()].fileName, printed); });
        rows_[item->row()].printed = printed;
    });

    // Two pages share one place: reFile for ordinary reports and WebBrowser1 for XML ones.
    // showLines picks the page.
    display_ = new QStackedWidget(splitter);
    reFile = new QTextEdit(display_);
    reFile->setObjectName(QStringLiteral("reFile"));
    reFile->setReadOnly(true);
    reFile->setAcceptRichText(false);
    reFile->setLineWrapMode(QTextEdit::NoWrap);
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    reFile->document()->setDefaultFont(courier);
    // Under this policy Qt builds the pop-up menu from the actions added to reFile, which
    // buildMenus does at its end.
    reFile->setContextMenuPolicy(Qt::ActionsContextMenu);
    WebBrowser1 = new QTextBrowser(display_);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // A click on a link does not make the browser load its target.
    WebBrowser1->setOpenLinks(false);
    WebBrowser1->setLineWrapMode(QTextEdit::NoWrap);
    display_->addWidget(reFile);
    display_->addWidget(WebBrowser1);
    layout->addWidget(splitter, 1);
}

void TfrmPostTransmitDB::buildMenus()
{
    // Creates an entry, names it for findChild and ties it to its slot. Several entries share a
    // slot with a tool button or another menu, so that a command behaves the same wherever it is
    // started.
    const auto item = [this](QMenu *menu, const char *name, const QString &caption,
                             void (TfrmPostTransmitDB::*slot)()) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    View1 = menuBar->addMenu(QStringLiteral("&View"));
    All1 = item(View1, "All1", QStringLiteral("&All Files"), &TfrmPostTransmitDB::All1Click);
    AllReports1 = item(View1, "AllReports1", QStringLiteral("Res&ponse Reports"), &TfrmPostTransmitDB::AllReports1Click);
    ShowFiltering1 = item(View1, "ShowFiltering1", QStringLiteral("Show &Filtering"),
                          &TfrmPostTransmitDB::ShowFiltering1Click);
    ShowFiltering1->setCheckable(true);
    QMenu *settings = View1->addMenu(QStringLiteral("&Settings"));
    Font1 = item(settings, "Font1", QStringLiteral("&Font"), &TfrmPostTransmitDB::Font1Click);
    OpenPDFFile1 = item(View1, "OpenPDFFile1", QStringLiteral("&Open PDF File"), &TfrmPostTransmitDB::OpenPDFFile1Click);
    Refresh1 = item(View1, "Refresh1", QStringLiteral("&Refresh"), &TfrmPostTransmitDB::Refresh1Click);

    Tools1 = menuBar->addMenu(QStringLiteral("&Tools"));
    Copy1 = Tools1->addMenu(QStringLiteral("&Copy"));
    CopyToClipboard1 = item(Copy1, "CopyToClipboard1", QStringLiteral("Copy to &Clipboard and Open Wordpad"),
                            &TfrmPostTransmitDB::CopyToClipboard1Click);
    CopyFileToClipboard1 = item(Copy1, "CopyFileToClipboard1", QStringLiteral("Copy &File to Clipboard and Open Wordpad"),
                                &TfrmPostTransmitDB::CopyFileToClipboard1Click);
    Mark1 = Tools1->addMenu(QStringLiteral("&Mark"));
    MarkAllProcessed1 = item(Mark1, "MarkAllProcessed1", QStringLiteral("Mark All Pro&cessed"),
                             &TfrmPostTransmitDB::MarkAllProcessed1Click);
    MarkAllPrinted1 = item(Mark1, "MarkAllPrinted1", QStringLiteral("Mark All &Printed"),
                           &TfrmPostTransmitDB::MarkAllPrinted1Click);
    ANSI1 = Tools1->addMenu(QStringLiteral("&ANSI"));
    List837Claims1 = item(ANSI1, "List837Claims1", QStringLiteral("&List 837 Claims"),
                          &TfrmPostTransmitDB::List837Claims1Click);
    Maintenance1 = Tools1->addMenu(QStringLiteral("Mai&ntenance"));
    Conversion1 = Tools1->addMenu(QStringLiteral("C&onversion"));
    AddAllToClaimsTracker1 = item(Conversion1, "AddAllToClaimsTracker1", QStringLiteral("&Add All to Claims Tracker"),
                                  &TfrmPostTransmitDB::AddAllToClaimsTracker1Click);
    Fixes1 = Tools1->addMenu(QStringLiteral("F&ixes"));
    buildToolsMenus();
    N9972 = item(Tools1, "N9972", QStringLiteral("Process Selected &997"), &TfrmPostTransmitDB::N9972Click);
    // This entry has no slot: it is a stored option, set by loadSettings and read back by
    // editedOptions.
    cbAutoPrint = Tools1->addAction(QStringLiteral("Process &Report after Printing"));
    cbAutoPrint->setObjectName(QStringLiteral("cbAutoPrint"));
    cbAutoPrint->setCheckable(true);

    // The list's pop-up menu: "Show Filtering" and the row commands.
    PopupMenu1 = new QMenu(this);
    // Its "Show Filtering" toggles the View menu's check item and names what it does next.
    ShowFiltering2 = PopupMenu1->addAction(QStringLiteral("Show &Filtering"));
    ShowFiltering2->setObjectName(QStringLiteral("ShowFiltering2"));
    connect(ShowFiltering2, &QAction::triggered, this, [this] {
        // setChecked does not emit triggered, so the slot has to be called by hand after the check
        // mark has been flipped. This gives it the same state as a click in the View menu, where
        // Qt flips the mark before it emits.
        ShowFiltering1->setChecked(!ShowFiltering1->isChecked());
        ShowFiltering1Click();
    });
    PopupMenu1->addSeparator();
    CopyFileTo1 = item(PopupMenu1, "CopyFileTo1", QStringLiteral("&Copy File to..."), &TfrmPostTransmitDB::tbCopyFileClick);
    ChangePrintStatus1 = item(PopupMenu1, "ChangePrintStatus1", QStringLiteral("Change &Print Status"),
                              &TfrmPostTransmitDB::ChangePrintStatus1Click);
    ChangeProcessedStatus1 = item(PopupMenu1, "ChangeProcessedStatus1", QStringLiteral("Change Processed &Status"),
                                  &TfrmPostTransmitDB::ChangeProcessedStatus1Click);
    DeleteReport1 = item(PopupMenu1, "DeleteReport1", QStringLiteral("&Delete Report"), &TfrmPostTransmitDB::tbDeleteClick);
    OpenPDF1 = item(PopupMenu1, "OpenPDF1", QStringLiteral("&Open PDF"), &TfrmPostTransmitDB::OpenPDFFile1Click);
    AddToClaimsTracker1 = item(PopupMenu1, "AddToClaimsTracker1", QStringLiteral("&Add To Claims Tracker"),
                               &TfrmPostTransmitDB::AddToClaimsTracker1Click);
    // The position arrives in viewport coordinates, below the header, so it is the viewport that
    // maps it to the screen.
    connect(cxGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(cxGrid1->viewport()->mapToGlobal(at)); });

    // The report view's pop-up menu.
    reFile->addAction(CopyToClipboard1);
    reFile->addAction(CopyFileToClipboard1);
    auto *changeFont = new QAction(QStringLiteral("Change F&ont"), reFile);
    connect(changeFont, &QAction::triggered, this, &TfrmPostTransmitDB::Font1Click);
    reFile->addAction(changeFont);
}

// Applies the stored font and the auto-print option to the controls. Without a settings path the
// controls keep the values they were built with.
void TfrmPostTransmitDB::loadSettings()
{
    const QString path = settings::SettingsFiles(s_.run).submitterIniLocal();
    if (!path.isEmpty()) {
        const ReportsWindowOptions o = ReportsWindowOptions::load(path, editedOptions());
        QFont font = reFile->document()->defaultFont();
        font.setFamily(o.fontName);
        // Qt accepts only point sizes above zero, and a font measured in pixels reports -1, so
        // such values leave the current size alone.
        if (o.fontSize > 0)
            font.setPointSize(o.fontSize);
        // The box's own font, which it hands on to its text: whoever asks the box for its font (a
        // font dialog starting from it) gets the loaded one.
        reFile->setFont(font);
        reFile->document()->setDefaultFont(font);
        cbAutoPrint->setChecked(o.autoPrint);
    }
    // Taken after the optional load, so the print font starts as the screen font in either case.
    printFont_ = reFile->document()->defaultFont();
}

// Reads the options back from the controls. loadSettings also passes the result to
// ReportsWindowOptions::load, together with the path.
ReportsWindowOptions TfrmPostTransmitDB::editedOptions() const
{
    const QFont font = reFile->document()->defaultFont();
    return {font.family(), font.pointSize(), cbAutoPrint->isChecked()};
}

// Does everything ViewReports needs short of showing the window: closes what an earlier call left
// open, opens both connections, imports new files and fills the list. It returns false after
// telling the user when the submitter ID is empty or a database error stops the opening.
bool TfrmPostTransmitDB::prepareReports(const QString &ReportsFolder, const QString &ERAExportText)
{
    chkDisplayReport->setChecked(true);
    closeList();
    connPostTransmit.close();
    reportsFolder_ = platform::paths::withTrailingSlash(ReportsFolder);
    // An empty export folder stays empty and is not given a slash, so it cannot turn into a path
    // that looks real.
    eraExportFolder_ = ERAExportText.isEmpty() ? QString() : platform::paths::withTrailingSlash(ERAExportText);
    connPostDatapath.close();
    // The login has to be set before openPractice below makes the connection.
    connPostDatapath.setLogin(s_.run.practiceUser, s_.run.practicePassword);
    if (s_.run.submitterId.isEmpty()) {
        s_.prompter.showMessage(QStringLiteral("Submitter ID was not properly identified."));
        return false;
    }
    try {
        connPostTransmit.openFolder(reportsFolder_);
        connPostDatapath.openPractice(s_.run.dictionaryPath);
        // Replaces trackFile before the index is built, because the index is handed these
        // hand-offs. The connection is already open on the reports folder at this point.
        if (s_.trackerOn)
            s_.handoffs.trackFile = s_.trackerOn(connPostTransmit);
        index_ = std::make_unique<ReportsIndex>(connPostTransmit, reportsFolder_, s_.run.ClearinghouseCode, s_.handoffs);
        index_->SetupDB();
        index_->setEraExportFolder(eraExportFolder_);
    } catch (const platform::db::Error &error) {
        s_.prompter.showMessage(error.message(), platform::Prompter::Icon::Error);
        return false;
    }
    // ImportNew: what the sessions and the dial-up receive left in the working folder.
    tell(index_->ImportNew(s_.run.workingFolder, s_.progress));
    // The box is cleared silently, the list is filled, then the box is set again. toggled fires
    // only on a change, so this makes the last step load the selected report exactly once, after
    // the list is complete. If openList fails, listOpen_ is still false from closeList and nothing
    // is loaded.
    filling_ = true;
    chkDisplayReport->setChecked(false);
    filling_ = false;
    openList(ReportsListStore::Filter::Reports);
    chkDisplayReport->setChecked(true);
    return true;
}

// Shows the window maximized and returns after the user has closed it. False means that
// prepareReports failed and has already told the user, so callers need no message of their own.
bool TfrmPostTransmitDB::ViewReports(const QString &ReportsFolder, const QString &ERAExportText)
{
    if (isVisible())
        close();
    if (!prepareReports(ReportsFolder, ERAExportText))
        return false;
    // Adds the maximized flag to the states already set instead of replacing them.
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
    // closeEvent closes the reports connection only, so the practice connection is closed here
    // once exec returns.
    connPostDatapath.close();
    connPostTransmit.close();
    return true;
}

void TfrmPostTransmitDB::closeEvent(QCloseEvent *event)
{
    connPostTransmit.close();
    QDialog::closeEvent(event);
}

// The argument is the state to set: true enables the top-level menus and false greys them out. The
// tool bar is not touched.
void TfrmPostTransmitDB::DisableButts(bool enabled)
{
    for (QAction *menu : menuBar->actions())
        menu->setEnabled(enabled);
}

// Fills the grid with the rows the filter lets through and selects fileName, or the last visible
// row when the name is empty, unknown or hidden by the name filter. It does not load the report,
// since filling_ is still set while the row is selected.
void TfrmPostTransmitDB::openList(ReportsListStore::Filter filter, const QString &fileName)
{
    filter_ = filter;
    QList<ReportsListStore::Row> rows;
    try {
        // The rows are read into a local list first, so a failed read leaves the rows on screen as
        // they were.
        rows = ReportsListStore(connPostTransmit).list(filter);
    } catch (const platform::db::Error &error) {
        s_.prompter.showMessage(error.message(), platform::Prompter::Icon::Error);
        return;
    }
    // Silences the selection, tick and display handlers, which would otherwise react to each row
    // added below.
    filling_ = true;
    rows_ = rows;
    model_->setRowCount(0);
    for (const ReportsListStore::Row &row : std::as_const(rows_)) {
        QList<QStandardItem *> items;
        items << new QStandardItem(row.date.toString(QStringLiteral("MM/dd/yyyy")));
        auto *printed = new QStandardItem;
        printed->setCheckable(true);
        printed->setCheckState(row.printed ? Qt::Checked : Qt::Unchecked);
        items << printed;
        auto *processed = new QStandardItem;
        // Setting a state without setCheckable draws the box but does not let the user tick it.
        // The processed flag has its own menu command.
        processed->setCheckState(row.processed ? Qt::Checked : Qt::Unchecked);
        items << processed << new QStandardItem(row.fileName) << new QStandardItem(QString::number(row.type))
              << new QStandardItem(row.ext);
        for (QStandardItem *cell : items) {
            if (cell != printed)
                cell->setEditable(false);
        }
        model_->appendRow(items);
    }
    listOpen_ = true;
    if (fileName.isEmpty() || !selectFile(fileName)) {
        // With 12 rows left by the filter this selects row 11. With none left, no row becomes
        // current and selected() answers null.
        if (proxy_->rowCount() > 0)
            cxGrid1->setCurrentIndex(proxy_->index(proxy_->rowCount() - 1, ColFileName));
    }
    filling_ = false;
}

// Empties model_ and rows_ together so their rows keep matching, and clears listOpen_ so that the
// display box stops loading reports.
void TfrmPostTransmitDB::closeList()
{
    filling_ = true;
    model_->setRowCount(0);
    rows_.clear();
    listOpen_ = false;
    filling_ = false;
}

// Answers a row of model_ and rows_, not of the grid. With a name filter on, the first grid row
// may be row 7 here. -1 means that no row is current.
int TfrmPostTransmitDB::currentRow() const
{
    const QModelIndex index = cxGrid1->currentIndex();
    return index.isValid() ? proxy_->mapToSource(index).row() : -1;
}

// The pointer leads into rows_ and is good until openList or closeList replaces the list; a caller
// that refills the list must copy what it needs first.
const ReportsListStore::Row *TfrmPostTransmitDB::selected() const
{
    const int row = currentRow();
    return row >= 0 && row < rows_.size() ? &rows_[row] : nullptr;
}

bool TfrmPostTransmitDB::selectFile(const QString &fileName)
{
    for (int row = 0; row < rows_.size(); ++row) {
        if (rows_[row].fileName.compare(fileName, Qt::CaseInsensitive) == 0) {
            const QModelIndex index = proxy_->mapFromSource(model_->index(row, ColFileName));
            // The name is in the list but the filter hides its row, so there is nothing to select.
            if (!index.isValid())
                return false;
            cxGrid1->setCurrentIndex(index);
            return true;
        }
    }
    return false;
}

void TfrmPostTransmitDB::setCaptionFor(const QString &fileName)
{
    setWindowTitle(QStringLiteral("Post Transmit... ") + fileName);
}

// Both pages take the lines as plain text, so tags in a report appear as written and are not
// interpreted.
void TfrmPostTransmitDB::showLines(const QStringList &lines, bool asBrowser)
{
    if (asBrowser) {
        WebBrowser1->setPlainText(lines.join(QLatin1Char('\n')));
        display_->setCurrentWidget(WebBrowser1);
        return;
    }
    reFile->setPlainText(lines.join(QLatin1Char('\n')));
    display_->setCurrentWidget(reFile);
}

// Adds below whatever reFile holds. Unlike showLines, it does not bring that page to the front.
void TfrmPostTransmitDB::appendLines(const QStringList &lines)
{
    for (const QString &line : lines)
        reFile->append(line);
}

// Shows the selected report: reportdisplay::viewOf supplies its lines, kind and colour, and this
// puts them on the matching page and names the file in the window title.
void TfrmPostTransmitDB::doloadf()
{
    QPalette palette = reFile->palette();
    // Each load starts from the normal text colour, otherwise a report after a red one would stay
    // red.
    palette.setColor(QPalette::Text, palette.color(QPalette::WindowText));
    const ReportsListStore::Row *row = selected();
    // With no row selected only the colour is reset; the text already shown stays.
    if (!row) {
        reFile->setPalette(palette);
        return;
    }
    const reportdisplay::View view = reportdisplay::viewOf(reportsFolder_, *row, s_.run.ClearinghouseCode);
    if (view.kind == reportdisplay::View::Kind::Xml) {
        // XML reports are shown as their text, never run in a web engine.
        if (chkDisplayReport->isChecked())
            showLines(view.lines, true);
    } else {
        if (view.colour == reports::ReportColour::Red)
            palette.setColor(QPalette::Text, Qt::red);
        else if (view.colour == reports::ReportColour::Blue)
            palette.setColor(QPalette::Text, Qt::blue);
        reFile->setPalette(palette);
        showLines(view.lines);
    }
    setCaptionFor(row->fileName);
}

void TfrmPostTransmitDB::tell(const QStringList &messages)
{
    for (const QString &message : messages)
        s_.prompter.showMessage(message);
}

// Runs work and turns an exception into an error message. True means that work ran to its end;
// false means that it was cut short and the user has been told.
bool TfrmPostTransmitDB::runGuarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const platform::db::Error &error) {
        // Database errors carry their text as a QString. Other standard exceptions have only
        // what(), which is read in the local 8-bit encoding.
        s_.prompter.showMessage(error.message(), platform::Prompter::Icon::Error);
    } catch (const std::exception &error) {
        s_.prompter.showMessage(QString::fromLocal8Bit(error.what()), platform::Prompter::Icon::Error);
    }
    return false;
}

// Built anew for each use, so it works on the folder and connections in force at that moment.
// prepareReports must have opened both connections.
ReportProcessing TfrmPostTransmitDB::processing()
{
    return ReportProcessing(connPostTransmit, connPostDatapath, reportsFolder_, s_.run.ClearinghouseCode);
}

void openReportsWindow(QWidget *parent, ReportsWindowServices services, const QString &eraExportText)
{
    // Read before services is moved into the window on the next line.
    const QString folder = services.run.reportsFolder;
    TfrmPostTransmitDB window(std::move(services), parent);
    // The window lives on the stack, which works because ViewReports blocks until it is closed.
    // The run values and the prompter are held by reference and must outlive this call.
    window.ViewReports(folder, eraExportText);
}
