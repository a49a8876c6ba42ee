#pragma once

#include "platform/db/Connection.h"
#include "reports/browse/FileTextSearch.h"
#include "reports/browse/ReportsWindowOptions.h"
#include "reports/browse/ReportProcessing.h"
#include "reports/browse/ReportsListStore.h"
#include "reports/maintenance/windows/MaintenanceCommands.h"
#include "reports/windows/ReportsWindowServices.h"

#include <QDialog>
#include <QFont>
#include <QList>

#include <memory>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPrinter;
class QSortFilterProxyModel;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class QTextBrowser;
class QTextEdit;
class QToolBar;
class ReportsIndex;

// "Post Transmit": the reports window. Lists the reports index (ediFiles) of the reports folder, shows
// the selected file as readable text, prints one report or all unprinted ones on the report engine,
// posts the rejections reports carry onto the practice's claims, and keeps the printed and processed
// flags. Each opening (ViewReports) first registers what the working folder holds.
class TfrmPostTransmitDB : public QDialog {
    Q_OBJECT

public:
    TfrmPostTransmitDB(ReportsWindowServices services, QWidget *parent = nullptr);
    ~TfrmPostTransmitDB() override;

    // Opens the window modally on `ReportsFolder` (trailing "/"), with the ERA export folder text of
    // Program Setup. Returns false when it could not open.
    bool ViewReports(const QString &ReportsFolder, const QString &ERAExportText);
    // ViewReports without showing the window (what it does before it shows itself); tests use it.
    bool prepareReports(const QString &ReportsFolder, const QString &ERAExportText);

    // Displays the file of the selected row.
    void doloadf();
    // Enables or disables every menu of the window.
    void DisableButts(bool enabled);

    // The rows listed, in their order, and the selected one (-1: none).
    const QList<ReportsListStore::Row> &listedRows() const { return rows_; }
    int currentRow() const;
    bool selectFile(const QString &fileName);
    bool isListOpen() const { return listOpen_; }

    // What the Tools menu's maintenance commands work on: the reports folder (trailing "/") and its
    // tables, and the practice database (open while the window is).
    const QString &reportsFolder() const { return reportsFolder_; }
    platform::db::Connection &reportsConnection() { return connPostTransmit; }
    platform::db::Connection &practiceConnection() { return connPostDatapath; }

    // The find dialogs' "Find".
    void findInFiles(const QString &sought, FileTextSearch::Direction direction);
    void findInReport(const QString &sought);

    // Tool bar (hints as captions).
    QToolBar *toolBar;
    QAction *tbPrint;       // "Print Selected Report"
    QAction *tbPrintall;    // "Print All Unprinted Reports"
    QAction *ToolButton1;   // "Process this report"
    QAction *ToolButton2;   // "Process all unprocessed reports"
    QAction *ToolButton4;   // "Add report(s)"
    QAction *tbDelete;      // "Delete report"
    QAction *ToolButton6;   // "Find file containing text"
    QAction *ToolButton7;   // "Search report for text"
    QAction *tbCopyFile;    // "Copy File To"
    QAction *tbExit;        // "Close"

    QLineEdit *edtRSPSrch;         // "Search by file name"
    QCheckBox *chkDisplayReport;   // "Display Reports"
    QLineEdit *edtFilter;          // the list's filter box, shown while "Show Filtering" is on
    QTableView *cxGrid1;
    QTextEdit *reFile;
    QTextBrowser *WebBrowser1;

    QMenuBar *menuBar;
    QMenu *View1;
    QMenu *Tools1;
    QMenu *Copy1;
    QMenu *Mark1;
    QMenu *ANSI1;
    QMenu *Maintenance1;
    QMenu *Conversion1;
    QMenu *Fixes1;
    QMenu *PopupMenu1;
    QAction *All1;                   // "All Files"
    QAction *AllReports1;            // "Response Reports"
    QAction *ShowFiltering1;         // "Show Filtering" (View, check item)
    QAction *ShowFiltering2;         // "Show Filtering" / "Hide Filtering" (the list's pop-up menu)
    QAction *Font1;                  // "Font"
    QAction *OpenPDFFile1;           // "Open PDF File"
    QAction *Refresh1;               // "Refresh"
    QAction *CopyToClipboard1;       // "Copy to Clipboard and Open Wordpad"
    QAction *CopyFileToClipboard1;   // "Copy File to Clipboard and Open Wordpad"
    QAction *MarkAllProcessed1;      // "Mark All Processed"
    QAction *MarkAllPrinted1;        // "Mark All Printed"
    QAction *List837Claims1;         // "List 837 Claims"
    QAction *AddAllToClaimsTracker1; // "Add All to Claims Tracker"
    QAction *AddSegmentPositions1;   // "Add Segment Positions"
    QAction *NormalizeANSIFile1;     // "Normalize ANSI File"
    QAction *PackandIndex1;          // "Pack and Index"
    QAction *Purge837Files1;         // "Purge 837 files older than 180 days"
    QAction *Purge997Files1;         // "Purge 997 files older than 180 days"
    QAction *RecoverFiles1;          // "Recover Files Removed from Index"
    QMenu *ConvertLegacy835s1;       // "Convert Legacy 835s"
    QAction *ConvertLegacyDB1;       // "Convert Legacy DB"
    QAction *DeleteXML9971;          // "Delete XML 997"
    QAction *FixBrokenlinks1;        // "Fix Broken links"
    QAction *FixFileExtensions1;     // "Fix File Extensions"
    QAction *StripCRLF1;             // "Strip CRLF"
    QAction *NewNormalize1;          // "New Normalize" (hidden)
    QAction *Decrypt1;               // "Decrypt" (the report view's pop-up menu)
    QAction *N9972;                  // "Process Selected 997"
    QAction *cbAutoPrint;            // "Process Report after Printing"
    QAction *CopyFileTo1;            // "Copy File to..."
    QAction *ChangePrintStatus1;     // "Change Print Status"
    QAction *ChangeProcessedStatus1; // "Change Processed Status"
    QAction *DeleteReport1;          // "Delete Report"
    QAction *OpenPDF1;               // "Open PDF"
    QAction *AddToClaimsTracker1;    // "Add To Claims Tracker"

public slots:
    void tbPrintClick();
    void tbPrintallClick();
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton4Click();
    void tbDeleteClick();
    void ToolButton6Click();
    void ToolButton7Click();
    void tbCopyFileClick();
    void tbExitClick();
    void All1Click();
    void AllReports1Click();
    void ShowFiltering1Click();
    void Font1Click();
    void OpenPDFFile1Click();
    void Refresh1Click();
    void CopyToClipboard1Click();
    void CopyFileToClipboard1Click();
    void MarkAllProcessed1Click();
    void MarkAllPrinted1Click();
    void List837Claims1Click();
    void AddAllToClaimsTracker1Click();
    void AddToClaimsTracker1Click();
    void N9972Click();
    void ChangePrintStatus1Click();
    void ChangeProcessedStatus1Click();
    void edtRSPSrchEnter();
    void AddSegmentPositions1Click();
    void NormalizeANSIFile1Click();
    void NewNormalize1Click();
    void StripCRLF1Click();
    void PackandIndex1Click();
    void Purge837Files1Click();
    void Purge997Files1Click();
    void RecoverFiles1Click();
    void ConvertLegacy835s(int days);
    void ConvertLegacyDB1Click();
    void DeleteXML9971Click();
    void FixBrokenlinks1Click();
    void FixFileExtensions1Click();
    void Decrypt1Click();

protected:
    void closeEvent(QCloseEvent *event) override;   // FormClose

private:
    void buildControls();
    void buildMenus();
    void buildToolsMenus();
    MaintenanceCommands maintenance();
    // After a maintenance command: the reports list again, the selected file shown.
    void showReportsAgain();
    void loadSettings();
    // The switches as the window holds them.
    ReportsWindowOptions editedOptions() const;
    // Re-reads the list with `filter`, keeps it open, and focuses `fileName` (the last row when empty or
    // gone) without displaying rows on the way.
    void openList(ReportsListStore::Filter filter, const QString &fileName = {});
    void closeList();
    const ReportsListStore::Row *selected() const;
    void showLines(const QStringList &lines, bool asBrowser = false);
    void appendLines(const QStringList &lines);
    void tell(const QStringList &messages);
    // Prints `lines` titled `title`; `ask`: the print dialog first. True when printed.
    bool printLines(const QString &title, const QStringList &lines, bool ask);
    void processCareVuReport(const QString &fileName, ReportProcessing::Outcome &outcome);
    ReportProcessing processing();
    bool trackerAvailable();
    void feedTracker(const QList<ReportsListStore::Row> &rows);
    void setCaptionFor(const QString &fileName);
    bool runGuarded(const std::function<void()> &work);
    void copyToClipboardAndOpen(const QString &text);

    ReportsWindowServices s_;
    platform::db::Connection connPostTransmit;
    platform::db::Connection connPostDatapath;
    std::unique_ptr<ReportsIndex> index_;
    QString reportsFolder_;
    QString eraExportFolder_;
    ReportsListStore::Filter filter_ = ReportsListStore::Filter::Reports;
    QList<ReportsListStore::Row> rows_;
    bool listOpen_ = false;
    bool filling_ = false;
    QStandardItemModel *model_;
    QSortFilterProxyModel *proxy_;
    QStackedWidget *display_;
    QFont printFont_;
    std::unique_ptr<QPrinter> printer_;
};

// Opens the reports window on the run's reports folder, as "View Claim Responses" does: a window
// made for this one opening. `eraExportText` is Program Setup's ERA export folder.
void openReportsWindow(QWidget *parent, ReportsWindowServices services, const QString &eraExportText);
