// The commands of the reports window: printing, processing, adding, deleting, copying, searching and
// the flags of the listed reports.

#include "reports/windows/TfrmPostTransmitDB.h"

#include "core/settings/SettingsFiles.h"
#include "platform/Prompter.h"
#include "platform/ShellFolders.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "reports/browse/ChosenReports.h"
#include "reports/browse/ReportDisplay.h"
#include "reports/browse/TextReport.h"
#include "reports/index/ReportFileMoves.h"
#include "reports/index/ReportsIndex.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Menus stay disabled while a long command runs, and come back whatever happens.
class MenusDisabled {
public:
    explicit MenusDisabled(TfrmPostTransmitDB &window) : window_(window) { window_.DisableButts(false); }
    ~MenusDisabled() { window_.DisableButts(true); }

private:
    TfrmPostTransmitDB &window_;
};

}  // namespace

bool TfrmPostTransmitDB::printLines(const QString &title, const QStringList &lines, bool ask)
{
    if (ask && !s_.confirmPrinter())
        return false;
    const report::Report text = textReport(title, lines, printFont_.family(), printFont_.pointSize());
    const report::Document document = report::Layout(QDateTime::currentDateTime()).run(text);
    if (!s_.printDocument(document)) {
        s_.prompter.showMessage(QStringLiteral("The report \"%1\" could not be printed.").arg(title),
                                platform::Prompter::Icon::Error);
        return false;
    }
    return true;
}

void TfrmPostTransmitDB::processCareVuReport(const QString &fileName, ReportProcessing::Outcome &outcome)
{
    outcome += processing().processCareVu(fileName);
}

void TfrmPostTransmitDB::tbPrintClick()
{
    {
        MenusDisabled busy(*this);
        if (const ReportsListStore::Row *row = selected()) {
            const ReportsListStore::Row current = *row;
            const QStringList shown = reFile->toPlainText().split(QLatin1Char('\n'));
            const QStringList lines =
                current.ext == QLatin1String("XML")
                    ? reportdisplay::selectedPrintLines(reportsFolder_, current, {}, {})
                    : reportdisplay::selectedPrintLines(reportsFolder_, current, s_.run.ClearinghouseCode, shown);
            if (printLines(current.fileName, lines, true)) {
                runGuarded([&] { ReportsListStore(connPostTransmit).setPrinted(current.fileName, true); });
                if (s_.run.ClearinghouseCode == QLatin1String("CAREVU") && cbAutoPrint->isChecked() && !current.processed
                    && current.ext == QLatin1String("RSP")) {
                    ReportProcessing::Outcome outcome;
                    processCareVuReport(current.fileName, outcome);
                    tell(outcome.messages + ReportProcessing::closingMessages(outcome.posted));
                }
            }
        }
    }
    Refresh1Click();
}

void TfrmPostTransmitDB::tbPrintallClick()
{
    MenusDisabled busy(*this);
    QList<ReportsListStore::Row> rows;
    if (!runGuarded([&] { rows = ReportsListStore(connPostTransmit).unprinted(); }))
        return;
    if (rows.isEmpty())
        s_.prompter.showMessage(QStringLiteral("There are no unprinted reports."));
    ReportProcessing::Outcome outcome;
    if (!rows.isEmpty() && s_.confirmPrinter()) {
        const bool tracked = s_.run.ClearinghouseCode == QLatin1String("AVAILITY")
                             || s_.run.ClearinghouseCode == QLatin1String("CAREVU");
        if (s_.progress)
            s_.progress->beginJob(int(rows.size()));
        for (const ReportsListStore::Row &row : std::as_const(rows)) {
            if (s_.progress)
                s_.progress->nextItem(row.fileName);
            const QStringList lines = reportdisplay::batchPrintLines(reportsFolder_, row, s_.run.ClearinghouseCode);
            ReportsListStore list(connPostTransmit);
            if (printLines(row.fileName, lines, false))
                runGuarded([&] { list.setPrinted(row.fileName, true); });
            if (!row.processed && !tracked)
                runGuarded([&] { list.setProcessed(row.fileName, true); });
            if (cbAutoPrint->isChecked() && !row.processed && row.ext == QLatin1String("RSP")) {
                processCareVuReport(row.fileName, outcome);
                runGuarded([&] { list.setProcessed(row.fileName, true); });
            }
        }
        if (s_.progress)
            s_.progress->endJob();
    }
    Refresh1Click();
    tell(outcome.messages + ReportProcessing::closingMessages(outcome.posted));
    s_.prompter.showMessage(QStringLiteral("Complete."));
}

void TfrmPostTransmitDB::ToolButton1Click()
{
    {
        MenusDisabled busy(*this);
        const ReportsListStore::Row *row = selected();
        if (row) {
            const ReportsListStore::Row current = *row;
            ReportProcessing work = processing();
            ReportProcessing::Outcome outcome;
            if (work.asksBeforeProcessing(current)
                && s_.prompter.askYesNo(QStringLiteral("Would you like to process the current file for rejections?"),
                                        platform::Prompter::Answer::No)) {
                processCareVuReport(current.fileName, outcome);
                outcome.messages.append(QStringLiteral("Complete."));
            }
            outcome += work.processAvaility(current);
            outcome += work.processAcknowledgment(current);
            appendLines(outcome.viewLines);
            tell(outcome.messages + ReportProcessing::closingMessages(outcome.posted));
        }
    }
    Refresh1Click();
}

void TfrmPostTransmitDB::ToolButton2Click()
{
    MenusDisabled busy(*this);
    QList<ReportsListStore::Row> rows;
    const bool listed = runGuarded([&] { rows = ReportsListStore(connPostTransmit).unprocessed(); });
    ReportProcessing::Outcome outcome;
    if (!listed) {
        // told; the command ends as always
    } else if (rows.isEmpty()) {
        s_.prompter.showMessage(QStringLiteral("There are no unprocessed reports."));
    } else if (s_.prompter.askYesNo(QStringLiteral("Would you like to process all unprocessed files for rejects?"),
                                           platform::Prompter::Answer::No)) {
        ReportProcessing work = processing();
        if (s_.progress)
            s_.progress->beginJob(int(rows.size()));
        for (const ReportsListStore::Row &row : std::as_const(rows)) {
            if (s_.progress)
                s_.progress->nextItem(row.fileName);
            outcome += work.processUnprocessed(row);
        }
        if (s_.progress)
            s_.progress->endJob();
    }
    // The list stays closed until the window opens again.
    closeList();
    filter_ = ReportsListStore::Filter::Reports;
    tell(outcome.messages + ReportProcessing::closingMessages(outcome.posted));
    s_.prompter.showMessage(QStringLiteral("Complete."));
}

void TfrmPostTransmitDB::N9972Click()
{
    const ReportsListStore::Row *row = selected();
    if (!row || row->ext != QLatin1String("997"))
        return;
    const ReportProcessing::Outcome outcome = processing().processAcknowledgment(*row);
    appendLines(outcome.viewLines);
    tell(outcome.messages + ReportProcessing::closingMessages(outcome.posted));
}

void TfrmPostTransmitDB::List837Claims1Click()
{
    if (const ReportsListStore::Row *row = selected()) {
        const ReportProcessing::Outcome listing = processing().claimListing(*row);
        appendLines(listing.viewLines);
        tell(listing.messages);
    }
}

void TfrmPostTransmitDB::ToolButton4Click()
{
    setWindowTitle(QStringLiteral("Adding files, please wait."));
    {
        MenusDisabled busy(*this);
        const QStringList chosen = s_.prompter.chooseOpenFiles(
            QStringLiteral("Add report(s)"), s_.run.workingFolder,
            QStringLiteral("Response Reports (*.rsp);;Transmit Reports (*.xmt);;THIN Reports (*.rsp *.pcc *.sfc);;All "
                           "Files (*)"));
        if (!chosen.isEmpty() && index_) {
            const bool printed =
                s_.prompter.askYesNo(QStringLiteral("Would you like to mark the new files as if they have been printed?"),
                                     platform::Prompter::Answer::No);
            // Registering moves a file into the reports folder; the user decides whether the chosen
            // originals go, or copies of them are registered instead.
            QStringList files = chosen;
            QTemporaryDir copies(s_.run.workingFolder.isEmpty() ? QDir::tempPath() + QStringLiteral("/add-XXXXXX")
                                                                 : s_.run.workingFolder + QStringLiteral("add-XXXXXX"));
            if (chosenreports::anyOutside(chosen, reportsFolder_)
                && !s_.prompter.askYesNo(QStringLiteral("The chosen files are moved into the reports folder. "
                                                        "Remove them from the folder they are in now?"),
                                                        platform::Prompter::Answer::No)) {
                QStringList errors;
                files = copies.isValid() ? chosenreports::copiesToRegister(chosen, reportsFolder_, copies.path(), &errors)
                                         : QStringList{};
                tell(errors);
            }
            tell(index_->AddFiles(files, printed, true, s_.progress));
        }
    }
    setWindowTitle(QStringLiteral("Post Transmit."));
    Refresh1Click();
    if (proxy_->rowCount() > 0)
        cxGrid1->setCurrentIndex(proxy_->index(proxy_->rowCount() - 1, 0));
}

void TfrmPostTransmitDB::tbDeleteClick()
{
    MenusDisabled busy(*this);
    const ReportsListStore::Row *row = selected();
    if (!row || !s_.prompter.askYesNo(QStringLiteral("Delete report(s)?"), platform::Prompter::Answer::No))
        return;
    const QString fileName = row->fileName;
    if (s_.prompter.askYesNo(QStringLiteral("Delete report from report directory?"), platform::Prompter::Answer::No)) {
        // A row whose name is no file of the reports folder (a restored index may hold any text)
        // deletes nothing outside it; the row itself still goes.
        const QString path = reportsindex::reportPath(reportsFolder_, fileName);
        if (path.isEmpty())
            s_.prompter.showMessage(QStringLiteral("\"%1\" is not the name of a file of the reports folder; no file was "
                                                   "deleted.").arg(fileName));
        else
            QFile::remove(path);
    }
    if (!runGuarded([&] { ReportsListStore(connPostTransmit).remove(fileName); }))
        return;
    // The file that precedes the deleted one in file-name order, the one that follows it when it was
    // the first, else the last row.
    QString before, after;
    for (const ReportsListStore::Row &other : std::as_const(rows_)) {
        const QString &name = other.fileName;
        if (name < fileName && (before.isEmpty() || name > before))
            before = name;
        if (name > fileName && (after.isEmpty() || name < after))
            after = name;
    }
    const QString neighbour = before.isEmpty() ? after : before;
    reFile->clear();
    filling_ = true;
    chkDisplayReport->setChecked(false);
    filling_ = false;
    openList(filter_, neighbour);
    chkDisplayReport->setChecked(true);
}

void TfrmPostTransmitDB::tbCopyFileClick()
{
    const ReportsListStore::Row *row = selected();
    if (!row)
        return;
    const QString target = s_.prompter.chooseSaveFile(QStringLiteral("Copy File To"),
                                                      platform::shellfolders::startFolder(eraExportFolder_) + row->fileName,
                                                      QStringLiteral("All Files (*)"));
    if (target.isEmpty())
        return;
    if (!reportsindex::copyReplacing(reportsindex::reportPath(reportsFolder_, row->fileName), target, nullptr))
        s_.prompter.showMessage(QStringLiteral("An Error occured while copying the file."));
}

void TfrmPostTransmitDB::tbExitClick()
{
    connPostTransmit.close();
    const QString settingsFile = settings::SettingsFiles(s_.run).submitterIniLocal();
    QString error;
    if (!settingsFile.isEmpty() && !editedOptions().save(settingsFile, &error))
        s_.prompter.showMessage(error);
    close();
}

void TfrmPostTransmitDB::All1Click()
{
    edtFilter->clear();
    openList(ReportsListStore::Filter::AllFiles, selected() ? selected()->fileName : QString());
}

void TfrmPostTransmitDB::AllReports1Click()
{
    MenusDisabled busy(*this);
    openList(ReportsListStore::Filter::Reports, selected() ? selected()->fileName : QString());
}

void TfrmPostTransmitDB::ShowFiltering1Click()
{
    const bool show = ShowFiltering1->isChecked();
    edtFilter->setVisible(show);
    if (!show)
        edtFilter->clear();
    ShowFiltering2->setText(show ? QStringLiteral("Hide &Filtering") : QStringLiteral("Show &Filtering"));
}

void TfrmPostTransmitDB::Font1Click()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, reFile->document()->defaultFont(), this);
    if (!ok)
        return;
    reFile->document()->setDefaultFont(font);
    printFont_ = font;
}

void TfrmPostTransmitDB::OpenPDFFile1Click()
{
    const ReportsListStore::Row *row = selected();
    if (!row)
        return;
    const QString path = reportsindex::reportPath(reportsFolder_, row->fileName);
    // Only a real PDF file goes to the desktop's PDF viewer.
    if (row->ext != QLatin1String("PDF") || !reportdisplay::isPdfFile(path)) {
        s_.prompter.showMessage(QStringLiteral("The file is not a PDF file."));
        return;
    }
    if (!s_.openWithDesktop(path))
        s_.prompter.showMessage(QStringLiteral("No program to show PDF files could be started for ") + path);
}

void TfrmPostTransmitDB::Refresh1Click()
{
    reFile->clear();
    display_->setCurrentWidget(reFile);
    if (!listOpen_)
        return;
    const QString fileName = selected() ? selected()->fileName : QString();
    filling_ = true;
    chkDisplayReport->setChecked(false);
    filling_ = false;
    openList(filter_, fileName);
    chkDisplayReport->setChecked(true);
    if (!fileName.isEmpty())
        setCaptionFor(fileName);
}

void TfrmPostTransmitDB::copyToClipboardAndOpen(const QString &text)
{
    QApplication::clipboard()->setText(text);
    // The desktop's text editor stands in for Wordpad: it opens a copy in the working folder's "temp/".
    const QString folder = s_.run.workingFolder + QStringLiteral("temp/");
    const ReportsListStore::Row *row = selected();
    if (s_.run.workingFolder.isEmpty() || !row || !QDir().mkpath(folder))
        return;
    const QString path = reportsindex::reportPath(folder, row->fileName + QStringLiteral(".txt"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toLocal8Bit()) >= 0) {
        file.close();
        s_.openWithDesktop(path);
    }
}

void TfrmPostTransmitDB::CopyToClipboard1Click()
{
    copyToClipboardAndOpen(reFile->toPlainText());
}

void TfrmPostTransmitDB::CopyFileToClipboard1Click()
{
    const ReportsListStore::Row *row = selected();
    if (!row)
        return;
    copyToClipboardAndOpen(reportdisplay::fileLines(reportsindex::reportPath(reportsFolder_, row->fileName)).join(QLatin1Char('\n')));
    doloadf();
}

void TfrmPostTransmitDB::MarkAllProcessed1Click()
{
    if (s_.prompter.askYesNo(QStringLiteral("Do you want to mark all reports processed?"), platform::Prompter::Answer::No)
        && runGuarded([&] { ReportsListStore(connPostTransmit).markAllProcessed(); }))
        Refresh1Click();
}

void TfrmPostTransmitDB::MarkAllPrinted1Click()
{
    if (s_.prompter.askYesNo(QStringLiteral("Do you want to mark all reports printed?"), platform::Prompter::Answer::No)
        && runGuarded([&] { ReportsListStore(connPostTransmit).markAllPrinted(); }))
        Refresh1Click();
}

void TfrmPostTransmitDB::ChangePrintStatus1Click()
{
    const ReportsListStore::Row *row = selected();
    if (!row)
        return;
    const ReportsListStore::Row current = *row;
    runGuarded([&] { ReportsListStore(connPostTransmit).setPrinted(current.fileName, !current.printed); });
    Refresh1Click();
}

void TfrmPostTransmitDB::ChangeProcessedStatus1Click()
{
    const ReportsListStore::Row *row = selected();
    if (!row)
        return;
    const ReportsListStore::Row current = *row;
    runGuarded([&] { ReportsListStore(connPostTransmit).setProcessed(current.fileName, !current.processed); });
    Refresh1Click();
}

bool TfrmPostTransmitDB::trackerAvailable()
{
    if (s_.handoffs.trackFile)
        return true;
    s_.prompter.showMessage(QStringLiteral("The claim tracker is not available."));
    return false;
}

void TfrmPostTransmitDB::feedTracker(const QList<ReportsListStore::Row> &rows)
{
    for (const ReportsListStore::Row &row : rows) {
        const QString path = reportsindex::reportPath(reportsFolder_, row.fileName);
        if (!path.isEmpty())
            s_.handoffs.trackFile(path);
        QCoreApplication::processEvents();
    }
}

void TfrmPostTransmitDB::AddAllToClaimsTracker1Click()
{
    if (!trackerAvailable())
        return;
    chkDisplayReport->setChecked(false);
    runGuarded([&] { feedTracker(ReportsListStore(connPostTransmit).trackerFeed(s_.run.ClearinghouseCode)); });
    openList(ReportsListStore::Filter::Reports);
    chkDisplayReport->setChecked(true);
}

void TfrmPostTransmitDB::AddToClaimsTracker1Click()
{
    const ReportsListStore::Row *row = selected();
    if (row && trackerAvailable())
        feedTracker({*row});
}

void TfrmPostTransmitDB::edtRSPSrchEnter()
{
    // A name that begins with the text first, else one that holds it anywhere ("997" finds
    // "A1B2.997"); with neither, the user hears so.
    const QString sought = edtRSPSrch->text();
    for (const bool fromStart : {true, false}) {
        for (const ReportsListStore::Row &row : rows_) {
            if (fromStart ? row.fileName.startsWith(sought, Qt::CaseInsensitive)
                          : row.fileName.contains(sought, Qt::CaseInsensitive)) {
                filling_ = true;
                selectFile(row.fileName);
                filling_ = false;
                doloadf();
                return;
            }
        }
    }
    s_.prompter.showMessage(QStringLiteral("No file name in the list contains \"%1\".").arg(sought));
}

void TfrmPostTransmitDB::findInFiles(const QString &sought, FileTextSearch::Direction direction)
{
    // The display follows the focused row, so the text searched is the text shown for it.
    FileTextSearch::Rows rows;
    QList<int> order;   // list positions as shown (the filter may hide rows)
    for (int at = 0; at < proxy_->rowCount(); ++at)
        order.append(proxy_->mapToSource(proxy_->index(at, 0)).row());
    rows.count = int(order.size());
    rows.isXml = [&](int at) { return rows_[order[at]].ext == QLatin1String("XML"); };
    rows.displayedText = [&](int at) {
        cxGrid1->setCurrentIndex(proxy_->index(at, 0));
        if (!chkDisplayReport->isChecked())
            doloadf();
        return reFile->toPlainText();
    };
    const int current = cxGrid1->currentIndex().isValid() ? cxGrid1->currentIndex().row() : 0;
    const FileTextSearch::Result result = FileTextSearch::find(rows, current, direction, sought, [this] {
        return s_.prompter.askYesNo(QStringLiteral("Do you wish to continue searching?"));
    });
    if (result.row >= 0)
        cxGrid1->setCurrentIndex(proxy_->index(result.row, 0));
    if (!result.message.isEmpty())
        s_.prompter.showMessage(result.message);
}

void TfrmPostTransmitDB::findInReport(const QString &sought)
{
    const QString text = reFile->toPlainText();
    QTextCursor cursor = reFile->textCursor();
    const int from = cursor.hasSelection() ? cursor.selectionEnd() : 0;
    const int at = int(text.indexOf(sought, from, Qt::CaseInsensitive));
    if (sought.isEmpty() || at < 0) {
        s_.prompter.showMessage(QStringLiteral("Text was not found."));
        return;
    }
    reFile->setFocus();
    cursor.setPosition(at);
    cursor.setPosition(at + int(sought.size()), QTextCursor::KeepAnchor);
    reFile->setTextCursor(cursor);
    s_.prompter.showMessage(QStringLiteral("Text found."));
}

void TfrmPostTransmitDB::ToolButton6Click()
{
    // FindDialog1: the text and the direction; "Find" searches the listed files.
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Find"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *text = new QLineEdit(&dialog);
    auto *up = new QRadioButton(QStringLiteral("Up"), &dialog);
    auto *down = new QRadioButton(QStringLiteral("Down"), &dialog);
    down->setChecked(true);
    auto *directions = new QHBoxLayout;
    directions->addWidget(up);
    directions->addWidget(down);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    buttons->addButton(QStringLiteral("Find Next"), QDialogButtonBox::ActionRole);
    layout->addWidget(new QLabel(QStringLiteral("Find what:"), &dialog));
    layout->addWidget(text);
    layout->addLayout(directions);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::clicked, &dialog, [&](QAbstractButton *button) {
        if (buttons->buttonRole(button) == QDialogButtonBox::ActionRole)
            findInFiles(text->text(), up->isChecked() ? FileTextSearch::Direction::Up : FileTextSearch::Direction::Down);
    });
    dialog.exec();
}

void TfrmPostTransmitDB::ToolButton7Click()
{
    QTextCursor cursor = reFile->textCursor();
    cursor.clearSelection();
    reFile->setTextCursor(cursor);
    QString sought;
    if (s_.prompter.askText(QStringLiteral("Find"), QStringLiteral("Find what:"), &sought))
        findInReport(sought);
}
