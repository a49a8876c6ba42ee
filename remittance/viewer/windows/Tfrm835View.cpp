#include "remittance/viewer/windows/Tfrm835View.h"

#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/ShellFolders.h"
#include "platform/db/Connection.h"
#include "platform/widgets/GridColumns.h"
#include "platform/widgets/GridKeys.h"
#include "platform/widgets/MenuKeys.h"
#include "remittance/era/Era835.h"
#include "remittance/posting/WorkTablesInTurn.h"
#include "remittance/viewer/windows/EobsModel.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString SelectInsurance = QStringLiteral(
    "Select a Medisoft Insurance Code before proceeding: choose the carrier in the Medisoft Insurance Code cell of "
    "the remittance's row in the list.");

// The insurance column: a drop-down of the practice's carriers that shows the name and stores the code.
class InsuranceDelegate : public QStyledItemDelegate {
public:
    InsuranceDelegate(std::vector<RemittanceList::Carrier> carriers, QObject *parent)
        : QStyledItemDelegate(parent), carriers_(std::move(carriers))
    {
    }
    void setCarriers(std::vector<RemittanceList::Carrier> carriers) { carriers_ = std::move(carriers); }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->addItem(QString(), QString());
        for (const RemittanceList::Carrier &c : carriers_) {
            const QStringList place = QStringList{c.street1, c.street2, c.city, c.state, c.zip};
            box->addItem(QStringLiteral("%1  %2  %3").arg(c.code, c.name, place.join(QLatin1Char(' ')).simplified()), c.code);
        }
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        box->setCurrentIndex(std::max(0, box->findData(index.data(Qt::EditRole))));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentData(), Qt::EditRole);
    }

private:
    std::vector<RemittanceList::Carrier> carriers_;
};

}  // namespace

Tfrm835View::Tfrm835View(Services services, Hooks hooks, QWidget *parent)
    : QDialog(parent), s_(std::move(services)), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("frm835View"));
    setWindowTitle(QStringLiteral("835 Viewer"));
    list_ = std::make_unique<RemittanceList>(s_.connections, s_.reportsFolder);
    buildControls();
}

Tfrm835View::~Tfrm835View() = default;

void Tfrm835View::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *menus = menuBar = new QMenuBar(this);
    menus->setObjectName(QStringLiteral("MainMenu1"));
    layout->setMenuBar(menus);

    const auto action = [this](const QString &name, const QString &text, auto slot) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // The tool bar's commands are also the EOB menu's, with their letters: the tool bar shows the
    // short caption, the menu the whole one.
    const auto command = [&action](const QString &name, const QString &shortCaption, const QString &text, auto slot) {
        QAction *a = action(name, text, slot);
        a->setIconText(shortCaption);
        return a;
    };
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    btnApply = command(QStringLiteral("btnApply"), QStringLiteral("Apply"), QStringLiteral("&Apply 835/EOB"), &Tfrm835View::Apply);
    btnRecord = command(QStringLiteral("btnRecord"), QStringLiteral("Record"), QStringLiteral("&Record 835/EOB"), &Tfrm835View::Record);
    btnPrint = command(QStringLiteral("btnPrint"), QStringLiteral("Print"), QStringLiteral("&Print 835/EOB"), [this] {
        btnPrint->setEnabled(false);
        showNormal();
        Print835(RemittanceList::ClaimFilter::All);
        btnPrint->setEnabled(true);
        showMaximized();
    });
    btnDelete = command(QStringLiteral("btnDelete"), QStringLiteral("Delete"), QStringLiteral("&Delete Report"), &Tfrm835View::DeleteReport);
    btnSetup = command(QStringLiteral("btnSetup"), QStringLiteral("Setup"), QStringLiteral("&Setup 835/EOB options"), &Tfrm835View::Setup);
    btnLog = command(QStringLiteral("btnLog"), QStringLiteral("Log"), QStringLiteral("View &Log"), &Tfrm835View::ViewLog);
    btnClose = command(QStringLiteral("btnClose"), QStringLiteral("Close"), QStringLiteral("C&lose"), &QDialog::close);
    const std::pair<QAction *, const char *> hints[] = {
        {btnApply, "Apply 835/EOB"}, {btnRecord, "Record 835/EOB"}, {btnPrint, "Print 835/EOB"},
        {btnDelete, "Delete Report"}, {btnSetup, "Setup 835/EOB options"}};
    for (const auto &[a, hint] : hints)
        a->setToolTip(QString::fromLatin1(hint));
    ToolBar1->addActions({btnApply, btnRecord, btnPrint, btnDelete, btnSetup, btnLog, btnClose});
    layout->addWidget(ToolBar1);

    // The list's pop-up commands, also in the EOB menu.
    CopyFileTo1 = action(QStringLiteral("CopyFileTo1"), QStringLiteral("&Copy File to..."), &Tfrm835View::CopyFileTo);
    Open835File1 = action(QStringLiteral("Open835File1"), QStringLiteral("&Open 835 File"), &Tfrm835View::Open835File);
    Export835File1 = action(QStringLiteral("Export835File1"), QStringLiteral("&Export 835 file"), &Tfrm835View::Export835File);
    DeleteReport1 = action(QStringLiteral("DeleteReport1"), QStringLiteral("&Delete Report"), &Tfrm835View::DeleteReport);
    MarkArchived1 = action(QStringLiteral("MarkArchived1"), QStringLiteral("&Mark all items in list as Archived"),
                           [this] { MarkArchived(true); });
    MarkNotArchived1 = action(QStringLiteral("MarkNotArchived1"), QStringLiteral("Mark all items in list as &not Archived"),
                              [this] { MarkArchived(false); });

    QMenu *eob = menus->addMenu(QStringLiteral("&EOB"));
    eob->addActions({btnApply, btnRecord, btnPrint, btnDelete, btnSetup});
    eob->addSeparator();
    eob->addActions({CopyFileTo1, Open835File1, Export835File1, MarkArchived1, MarkNotArchived1});
    eob->addSeparator();
    eob->addAction(btnClose);
    QMenu *view = menus->addMenu(QStringLiteral("&View"));
    Refresh1 = view->addAction(QStringLiteral("&Refresh"), this, &Tfrm835View::Refresh);
    QMenu *log = view->addMenu(QStringLiteral("Autopost &Log"));
    ViewLog1 = log->addAction(QStringLiteral("&View"), this, &Tfrm835View::ViewLog);
    ClearLog1 = log->addAction(QStringLiteral("&Clear Log"), this, &Tfrm835View::ClearLog);
    QMenu *tools = menus->addMenu(QStringLiteral("&Tools"));
    QMenu *mark = tools->addMenu(QStringLiteral("&Mark"));
    MarkAllPrinted1 = mark->addAction(QStringLiteral("Mark All &Printed"), this, &Tfrm835View::MarkAllPrinted);
    FixArchivedStatus1 = mark->addAction(QStringLiteral("&Fix Archived Status"), this, &Tfrm835View::FixArchivedStatus);
    NormalizeANSIFile1 = tools->addAction(QStringLiteral("&Normalize ANSI File"));
    NormalizeANSIFile1->setEnabled(false);   // nothing enables it
    UpdateERASupportData1 = tools->addAction(QStringLiteral("&Update ERA Support Data"), this, &Tfrm835View::UpdateERASupport);
    DeleteWorkingTables1 = tools->addAction(QStringLiteral("&Delete Working Tables"), this, &Tfrm835View::DeleteWorkingTables);
    QMenu *print = menus->addMenu(QStringLiteral("&Print"));
    PrintEOBLegend1 = print->addAction(QStringLiteral("Print EOB &Legend"), this, &Tfrm835View::PrintEOBLegend);
    PrintDeniedClaims1 = print->addAction(QStringLiteral("Print &Denied Claims"), this,
                                          [this] { Print835(RemittanceList::ClaimFilter::Denied); });
    PrintClaimReversals1 = print->addAction(QStringLiteral("Print Claim &Reversals"), this,
                                            [this] { Print835(RemittanceList::ClaimFilter::Reversals); });
    // F10 opens the EOB menu; Escape leaves a menu first, then closes the window.
    menukeys::install(this, menus, [this] { reject(); });

    // The filter and the list each have a letter of their own (the menus take E, V, T and P).
    edtFilter = new QLineEdit(this);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    edtFilter->setPlaceholderText(QStringLiteral("text in any column"));
    auto *filterLabel = new QLabel(QStringLiteral("&Filter"), this);
    filterLabel->setBuddy(edtFilter);
    auto *filter = new QHBoxLayout;
    filter->addWidget(filterLabel);
    filter->addWidget(edtFilter, 1);
    layout->addLayout(filter);

    model_ = new EobsModel(this);
    model_->setEdit([this](const EobRow &row, EobsModel::Column column, const QVariant &value) {
        return edit(row, column, value);
    });
    proxy_ = new QSortFilterProxyModel(this);
    proxy_->setSourceModel(model_);
    proxy_->setFilterKeyColumn(-1);
    proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    connect(edtFilter, &QLineEdit::textChanged, proxy_, &QSortFilterProxyModel::setFilterFixedString);
    grdEOBS = new QTableView(this);
    grdEOBS->setObjectName(QStringLiteral("grdEOBS"));
    grdEOBS->setModel(proxy_);
    grdEOBS->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdEOBS->setSelectionMode(QAbstractItemView::SingleSelection);
    grdEOBS->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    grdEOBS->setItemDelegateForColumn(EobsModel::MedisoftInsuranceCode, new InsuranceDelegate({}, grdEOBS));
    grdEOBS->setContextMenuPolicy(Qt::ActionsContextMenu);
    gridkeys::tabLeaves(grdEOBS);
    auto *listLabel = new QLabel(QStringLiteral("&Remittances"), this);
    listLabel->setBuddy(grdEOBS);
    layout->addWidget(listLabel);
    layout->addWidget(grdEOBS, 1);

    grdEOBS->addActions({CopyFileTo1, Open835File1, Export835File1, DeleteReport1, MarkArchived1, MarkNotArchived1});

    StatusBar1 = new QStatusBar(this);
    StatusBar1->showMessage(QStringLiteral("Now Viewing"));
    layout->addWidget(StatusBar1);
}

void Tfrm835View::ViewReports()
{
    if (s_.submitterId.isEmpty()) {
        s_.prompter.showMessage(QStringLiteral("Submitter ID was not properly identified."));
        return;
    }
    if (!openList())
        return;
    if (model_->rowCount() > 0)
        selectId(model_->row(model_->rowCount() - 1).id);
    // Opened on the list's first columns (the flags), every header whole.
    gridcolumns::fitToContents(grdEOBS);
    // Maximised as it is shown: a dialog already visible when exec() starts would not be modal.
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
    work_.close();
}

bool Tfrm835View::openList()
{
    try {
        list_->open();
        std::vector<RemittanceList::Carrier> carriers = list_->carriers();
        QHash<QString, QString> names;
        for (const RemittanceList::Carrier &c : carriers)
            names.insert(c.code, c.name);
        model_->setCarrierNames(names);
        static_cast<InsuranceDelegate *>(grdEOBS->itemDelegateForColumn(EobsModel::MedisoftInsuranceCode))
            ->setCarriers(std::move(carriers));
        model_->setRows(list_->rows());
        return true;
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
        return false;
    }
}

void Tfrm835View::selectId(int id)
{
    const int row = model_->rowOfId(id);
    if (row < 0)
        return;
    // The row's first column: moving to the row keeps the list's first columns, the flags, in view.
    const QModelIndex index = proxy_->mapFromSource(model_->index(row, EobsModel::Applied));
    grdEOBS->setCurrentIndex(index);
    grdEOBS->scrollTo(index);
}

std::optional<EobRow> Tfrm835View::current()
{
    const QModelIndex index = grdEOBS->currentIndex();
    if (!index.isValid())
        return std::nullopt;
    try {
        return list_->row(model_->row(proxy_->mapToSource(index).row()).id);
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

RemittanceList::Options Tfrm835View::options() const
{
    return hooks_.eraOptions ? hooks_.eraOptions() : RemittanceList::Options{};
}

void Tfrm835View::showError(const QString &message)
{
    s_.prompter.showMessage(message, platform::Prompter::Icon::Error);
}

void Tfrm835View::notAvailable(const QString &what)
{
    s_.prompter.showMessage(what + QStringLiteral(" is not available yet."));
}

bool Tfrm835View::edit(const EobRow &row, int column, const QVariant &value)
{
    try {
        if (column == EobsModel::Printed)
            list_->store().setFlag(row.id, EobsStore::Flag::Printed, value.toBool());
        else if (column == EobsModel::Archived)
            list_->store().setFlag(row.id, EobsStore::Flag::Archived, value.toBool());
        else {
            EobRow eob = row;
            list_->chooseInsurance(eob, value.toString());
        }
        return true;
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
        return false;
    }
}

std::optional<EobRow> Tfrm835View::withInsurance()
{
    std::optional<EobRow> eob = current();
    if (!eob)
        return std::nullopt;
    try {
        const bool had = !eob->medisoftInsuranceCode.isEmpty();
        if (!list_->findInsurance(*eob).isEmpty() && !had)
            Refresh();   // the list shows the carrier found for the payer
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    return eob;
}

std::optional<EobRow> Tfrm835View::withChosenInsurance()
{
    std::optional<EobRow> eob = withInsurance();
    if (eob && eob->medisoftInsuranceCode.isEmpty()) {
        s_.prompter.showMessage(SelectInsurance);
        return std::nullopt;
    }
    return eob;
}

void Tfrm835View::withWorkTables(const EobRow &eob, const std::function<void(EobCommand &)> &command)
{
    if (working_)
        return;
    const QScopedValueRollback<bool> working(working_, true);
    try {
        const RemittanceList::Options o = options();
        const posting::OpenedWork opened = posting::openWorkTables(*list_, eob, o, work_, s_.connections.practice, s_.progress);
        if (!opened.refused.isEmpty()) {
            s_.prompter.showMessage(opened.refused);
        } else {
            EobCommand c{eob, list_->workFolder(eob, o).path(), work_, list_->listing(),
                         RemittanceList::postingDate(eob, o, s_.clock.today()), opened.builtNow};
            command(c);
        }
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
    work_.close();
    Refresh();
}

void Tfrm835View::Apply()
{
    btnApply->setEnabled(false);
    if (std::optional<EobRow> eob = withInsurance()) {
        if (eob->medisoftInsuranceCode.isEmpty())
            s_.prompter.showMessage(SelectInsurance);
        else if (!list_->carrierExists(eob->medisoftInsuranceCode))
            s_.prompter.showMessage(QStringLiteral("Please choose a different Medisoft Insurance Code in the Medisoft "
                                                   "Insurance Code cell of the remittance's row: %1 is not a carrier "
                                                   "of the practice.")
                                        .arg(eob->medisoftInsuranceCode));
        else if (!hooks_.apply)
            notAvailable(QStringLiteral("Posting of remittances"));
        else {
            list_->saveInsuranceDef(eob->medisoftInsuranceCode);
            // The posting marks the EOB applied itself, in the practice's posting turn (never with a
            // chart prefix), so that an undo at another workstation cannot come between the two.
            withWorkTables(*eob, [&](EobCommand &c) {
                showNormal();
                hooks_.apply(c, !c.eob.showsApplied());
                showMaximized();
            });
        }
    }
    btnApply->setEnabled(true);
}

void Tfrm835View::Record()
{
    btnRecord->setEnabled(false);
    if (std::optional<EobRow> eob = withChosenInsurance()) {
        if (!hooks_.record)
            notAvailable(QStringLiteral("Recording of primary EOBs"));
        else {
            list_->saveInsuranceDef(eob->medisoftInsuranceCode);
            withWorkTables(*eob, [&](EobCommand &c) {
                hooks_.record(c);
                list_->store().setFlag(c.eob.id, EobsStore::Flag::Recorded, true);
            });
        }
    }
    btnRecord->setEnabled(true);
}

void Tfrm835View::Print835(RemittanceList::ClaimFilter filter)
{
    const std::optional<EobRow> eob = withChosenInsurance();
    if (!eob)
        return;
    if (!hooks_.print)
        return notAvailable(QStringLiteral("Printing of remittances"));
    withWorkTables(*eob, [&](EobCommand &c) {
        if (filter != RemittanceList::ClaimFilter::All && RemittanceList::claimCount(c.work, filter) == 0) {
            s_.prompter.showMessage(QStringLiteral("There are no claims of this type to be printed."));
            return;
        }
        if (hooks_.print(c, filter))
            list_->store().setFlag(c.eob.id, EobsStore::Flag::Printed, true);
    });
}

void Tfrm835View::PrintEOBLegend()
{
    const std::optional<EobRow> eob = withChosenInsurance();
    if (!eob)
        return;
    if (!hooks_.printLegend)
        return notAvailable(QStringLiteral("Printing of the EOB legend"));
    withWorkTables(*eob, [&](EobCommand &c) {
        if (hooks_.printLegend(c))
            list_->store().setFlag(c.eob.id, EobsStore::Flag::Printed, true);
    });
}

void Tfrm835View::DeleteReport()
{
    const std::optional<EobRow> eob = current();
    if (!eob || !s_.prompter.askYesNo(QStringLiteral("Do you want to delete this check?"), platform::Prompter::Answer::No))
        return;
    try {
        list_->store().remove(eob->id);
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
    Refresh();
}

void Tfrm835View::Setup()
{
    if (!hooks_.setup) {
        notAvailable(QStringLiteral("The ERA 835 Setup"));
        return;
    }
    hooks_.setup();
    openList();   // the carriers may have changed
}

void Tfrm835View::Refresh()
{
    const std::optional<EobRow> eob = current();
    try {
        model_->setRows(list_->rows());
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
    if (eob)
        selectId(eob->id);
}

void Tfrm835View::ViewLog()
{
    QFile log(list_->autopostLog());
    if (!hooks_.showInformation)
        return notAvailable(QStringLiteral("The Information window"));
    hooks_.showInformation(log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString());
}

void Tfrm835View::ClearLog()
{
    if (s_.prompter.askYesNo(QStringLiteral("Are you sure you want to erase the Autopost log file?"),
                             platform::Prompter::Answer::No))
        QFile::remove(list_->autopostLog());
}

void Tfrm835View::MarkAllPrinted()
{
    if (!s_.prompter.askYesNo(QStringLiteral("Do you want to mark all EOBs printed?"), platform::Prompter::Answer::No))
        return;
    try {
        list_->store().markAllPrinted();
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
    Refresh();
}

void Tfrm835View::FixArchivedStatus()
{
    try {
        list_->store().fixArchivedStatus();
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
    Refresh();
}

void Tfrm835View::UpdateERASupport()
{
    if (!hooks_.updateSupport)
        return notAvailable(QStringLiteral("Update ERA Support Data"));
    hooks_.updateSupport();
}

void Tfrm835View::DeleteWorkingTables()
{
    if (working_)
        return;
    const std::optional<EobRow> eob = current();
    if (!eob)
        return;
    try {
        work_.close();
        EobWorkFolder folder = list_->workFolder(*eob, options());
        if (!folder.exists()) {
            s_.prompter.showMessage(QStringLiteral("Working tables for this EOB do not exists."));
            return;
        }
        // The working tables of a posted EOB hold the record of what the posting wrote: without it the
        // posting could not be undone, and the remittance read again would post a second time.
        if (eob->isPosted()) {
            s_.prompter.showMessage(posting::postedTablesKept());
            return;
        }
        if (!s_.prompter.askYesNo(QStringLiteral("Do you want to delete the working tables. All progress for the EOB will be lost."),
                                  platform::Prompter::Answer::No))
            return;
        const posting::DeletedWork deleted = posting::deleteWorkTables(*list_, *eob, options(), s_.connections.practice);
        if (!deleted.refused.isEmpty())
            s_.prompter.showMessage(deleted.refused);
        else
            s_.prompter.showMessage(deleted.deletion == EobWorkFolder::Deletion::Deleted
                                        ? QStringLiteral("Directory sucessfully deleted")
                                        : QStringLiteral("Unable to delete directory"));
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

void Tfrm835View::CopyFileTo()
{
    const std::optional<EobRow> eob = current();
    if (!eob)
        return;
    // A copy of a remittance belongs in the ERA export folder.
    const QString folder = platform::shellfolders::startFolder(hooks_.eraExportFolder ? hooks_.eraExportFolder() : QString());
    const QString target = s_.prompter.chooseSaveFile(QStringLiteral("Copy File to..."), folder + eob->fileName,
                                                      QStringLiteral("835 files (*)"));
    if (target.isEmpty() || QFileInfo::exists(target))
        return;   // an existing file is never replaced
    QString error;
    if (!list_->copyFile(*eob, target, &error))
        s_.prompter.showMessage(QStringLiteral("An Error occured while copying the file."));
}

void Tfrm835View::Open835File()
{
    const std::optional<EobRow> eob = current();
    if (!eob)
        return;
    if (!hooks_.showInformation)
        return notAvailable(QStringLiteral("The Information window"));
    QFile file(list_->remittanceFolder() + eob->fileName);
    hooks_.showInformation(file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString());
}

void Tfrm835View::Export835File()
{
    const std::optional<EobRow> eob = current();
    if (!eob)
        return;
    const QString message = list_->exportFile(*eob, hooks_.eraExportFolder ? hooks_.eraExportFolder() : QString());
    if (!message.isEmpty())
        s_.prompter.showMessage(message);
}

void Tfrm835View::MarkArchived(bool archived)
{
    std::vector<int> ids;
    for (int r = 0; r < proxy_->rowCount(); ++r)
        ids.push_back(model_->row(proxy_->mapToSource(proxy_->index(r, 0)).row()).id);
    try {
        list_->setArchived(ids, archived);
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
    Refresh();
}

void Tfrm835View::DisableButts(bool enabled)
{
    const QList<QAction *> actions = findChildren<QAction *>();
    for (QAction *a : actions)
        if (a != NormalizeANSIFile1)
            a->setEnabled(enabled);
}

void open835Viewer(QWidget *parent, Tfrm835View::Services services, Tfrm835View::Hooks hooks)
{
    Tfrm835View frm835View(std::move(services), std::move(hooks), parent);
    frm835View.ViewReports();
}
