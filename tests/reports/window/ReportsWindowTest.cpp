// The reports window under the offscreen platform with a scripted prompter: a working folder with a
// file of every kind the reports index tells apart, registered when the window opens, then each
// command on that reports folder.

#include "reports/windows/TfrmPostTransmitDB.h"

#include "platform/Clock.h"
#include "platform/db/Query.h"
#include "platform/report/ReportDocument.h"
#include "platform/widgets/CommandGuard.h"
#include "reports/index/ReportFileMoves.h"
#include "tests/support/KeyedPrompter.h"
#include "tests/support/MenuKeyWalk.h"
#include "tests/support/PracticeFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTableView>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <stdexcept>

using testsupport::ScriptedPrompter;

namespace {

// What arrives in the working folder (name there, fixture), oldest first.
const std::pair<const char *, const char *> kArrivals[] = {
    {"400000001.TXT", "400000001.837"},   // a sent claim file, renamed by its content
    {"INTR.TA1", "INTR.TA1"},
    {"ACKE.TXT", "ACKE.997"},             // a 997 under another name
    {"AV2.EBR", "AV2.EBR"},
    {"AV3.DPR", "AV3.DPR"},
    {"CV1.RSP", "CV1.RSP"},
    {"STATEMENT.PDF", "STATEMENT.PDF"},
    {"FAKE.PDF", "FAKE.PDF"},
    {"RESPONSE.XML", "RESPONSE.XML"},
    {"ERROR.TXT", "ERROR.TXT"},
    {"REMIT.835", "REMIT.835"},           // handed to the 835 list
    {"ELIG.270", "ELIG.270"},             // no row
    {"REPLY.TXT", "REPLY.271"},           // no row, renamed by its content
    {"AV1.IBR", "AV1.IBR"},               // the newest
};

struct Window {
    testsupport::IsolatedUser user;
    testsupport::TempDir dir;
    testsupport::PracticeFixture practice{dir.path()};
    RunValues run;
    ScriptedPrompter prompter;
    QStringList tracked;
    platform::db::Connection *trackerConnection = nullptr;
    QStringList remittances;
    QStringList opened;
    QList<QStringList> printed;   // the texts of each printed document
    bool printerConfirmed = true;
    QString failWith;   // when set, the desktop and the printer fail with it
    std::unique_ptr<TfrmPostTransmitDB> w;

    // `asker` answers the window's questions in place of the scripted prompter.
    explicit Window(const QString &clearinghouse = QStringLiteral("AVAILITY"), bool withHandoffs = true,
                    platform::Prompter *asker = nullptr)
    {
        run.ClearinghouseCode = clearinghouse;
        run.submitterId = QStringLiteral("SUB1");
        run.dictionaryPath = practice.dictionaryPath;
        run.reportsFolder = dir.path() + QStringLiteral("REPORTS/");
        run.workingFolder = dir.path() + QStringLiteral("WORK/");
        run.localProductFolder = dir.path() + QStringLiteral("LOCAL/");
        run.productFolder = dir.path() + QStringLiteral("PRODUCT/");
        for (const QString &folder : {run.reportsFolder, run.workingFolder, run.localProductFolder, run.productFolder})
            QDir().mkpath(folder);
        int day = 1;
        for (const auto &[name, fixture] : kArrivals) {
            const QString path = run.workingFolder + QLatin1String(name);
            QFile::copy(testsupport::fixturePath(QStringLiteral("reports/folder/") + QLatin1String(fixture)), path);
            QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            reportsindex::setModified(path, QDateTime(QDate(2026, 11, day++), QTime(9, 0)), nullptr);
        }
        for (int claim : {12, 13})
            practice.insert(QStringLiteral("MWCLA"), {{"Claim Number", claim},
                                                      {"Chart Number", claim == 12 ? "CHART001" : "CHART002"},
                                                      {"Claim Status 1", "2"},
                                                      {"Comment", "old"}});

        ReportsWindowServices services(run, asker ? *asker : static_cast<platform::Prompter &>(prompter));
        if (withHandoffs) {
            // The tracker records on the window's own connection to the reports folder.
            services.trackerOn = [this](platform::db::Connection &reports) {
                trackerConnection = &reports;
                return [this](const QString &path) { tracked.append(QFileInfo(path).fileName()); };
            };
            services.handoffs.addRemittance = [this](const ReportsIndexHandoffs::Remittance &r, QString *) {
                remittances.append(QFileInfo(r.path).fileName());
                QDir().mkpath(r.remittanceFolder);
                return QFile::rename(r.path, r.remittanceFolder + QFileInfo(r.path).fileName());
            };
        }
        services.openWithDesktop = [this](const QString &path) {
            failIfAsked();
            opened.append(path);
            return true;
        };
        services.confirmPrinter = [this] { return printerConfirmed; };
        services.printDocument = [this](const report::Document &document) {
            failIfAsked();
            printed.append(document.texts());
            return true;
        };
        w = std::make_unique<TfrmPostTransmitDB>(services);
    }

    bool open() { return w->prepareReports(run.reportsFolder, {}); }
    void failIfAsked() const
    {
        if (!failWith.isEmpty())
            throw std::runtime_error(failWith.toStdString());
    }

    QStringList listed() const
    {
        QStringList names;
        for (const auto &row : w->listedRows())
            names.append(row.fileName);
        return names;
    }
    QString current() const { return w->currentRow() >= 0 ? w->listedRows()[w->currentRow()].fileName : QString(); }
    void select(const QString &name) { ASSERT_TRUE(w->selectFile(name)) << name.toStdString(); }
    QString shown() const { return w->reFile->toPlainText(); }
    EdiFilesStore::Row row(const QString &name) const
    {
        for (const auto &r : w->listedRows()) {
            if (r.fileName == name)
                return r;
        }
        return {};
    }
    QString status(int claim)
    {
        platform::db::Query q(practice.db, QStringLiteral("SELECT \"Claim Status 1\" FROM \"MWCLA\" WHERE \"Claim Number\" = :c"));
        q.bind(QStringLiteral(":c"), claim).exec();
        return q.next() ? q.text(QStringLiteral("Claim Status 1")) : QString();
    }
};

}  // namespace

TEST(ReportsWindow, OpeningRegistersTheWorkingFolderAndShowsTheNewestReport)
{
    Window window;
    ASSERT_TRUE(window.open());
    EXPECT_EQ(window.listed(), QStringList({"ACKE.TXT", "AV2.EBR", "AV3.DPR", "CV1.RSP", "STATEMENT.PDF", "FAKE.PDF",
                                            "RESPONSE.XML", "ERROR.TXT.ERR", "AV1.IBR"}));
    EXPECT_EQ(window.current(), "AV1.IBR");
    EXPECT_TRUE(window.shown().contains(QLatin1String("Availity Batch ID: AV1"))) << window.shown().toStdString();
    EXPECT_EQ(window.w->windowTitle(), "Post Transmit... AV1.IBR");
    EXPECT_EQ(window.remittances, QStringList{"REMIT.835"});
    EXPECT_EQ(window.trackerConnection, &window.w->reportsConnection());
    EXPECT_TRUE(window.tracked.contains("AV1.IBR"));   // AVAILITY: every file is tracked
    EXPECT_TRUE(QFileInfo::exists(window.run.workingFolder + "ELIG.270"));
    EXPECT_TRUE(QFileInfo::exists(window.run.workingFolder + "REPLY.271"));
    EXPECT_TRUE(QFileInfo::exists(window.run.reportsFolder + "400000001.837"));
    EXPECT_EQ(window.row("AV1.IBR").processed, false);  // AVAILITY reports wait for processing

    window.w->All1Click();
    EXPECT_TRUE(window.listed().contains("400000001.837"));
    EXPECT_TRUE(window.listed().contains("INTR.TA1"));
    EXPECT_EQ(window.row("ACKE.TXT").ext, "997");
    window.w->AllReports1Click();
    EXPECT_FALSE(window.listed().contains("400000001.837"));
}

TEST(ReportsWindow, WithoutTheOtherPartsTheWindowSaysWhatIsMissing)
{
    Window window(QStringLiteral("AVAILITY"), false);
    ASSERT_TRUE(window.open());
    EXPECT_TRUE(QFileInfo::exists(window.run.workingFolder + "REMIT.835"));
    EXPECT_TRUE(window.prompter.shown.join('\n').contains(QLatin1String("the 835 list is not available")));
    window.prompter.shown.clear();
    window.w->AddAllToClaimsTracker1Click();
    EXPECT_EQ(window.prompter.shown, QStringList{"The claim tracker is not available."});

    Window noSubmitter;
    noSubmitter.run.submitterId.clear();
    EXPECT_FALSE(noSubmitter.open());
    EXPECT_EQ(noSubmitter.prompter.shown, QStringList{"Submitter ID was not properly identified."});
}

TEST(ReportsWindow, DisplaysEachKindAsItsText)
{
    Window window;
    ASSERT_TRUE(window.open());
    window.select("ACKE.TXT");
    EXPECT_TRUE(window.shown().contains(QLatin1String("400000001"))) << window.shown().toStdString();
    window.select("CV1.RSP");   // no converter under AVAILITY: shown as received
    EXPECT_TRUE(window.shown().startsWith(QLatin1String("            CareVu Initial Report")));
    window.select("STATEMENT.PDF");
    EXPECT_TRUE(window.shown().startsWith(QLatin1String("This file is an Adobe PDF.")));
    window.select("RESPONSE.XML");
    EXPECT_EQ(window.w->WebBrowser1->toPlainText().count(QLatin1String("<script>")), 1);   // text, never run
    EXPECT_FALSE(window.w->WebBrowser1->isHidden() && window.w->reFile->isHidden());
    QFile::remove(window.run.reportsFolder + "AV2.EBR");
    window.select("AV2.EBR");
    EXPECT_EQ(window.shown(), "File could not be found.");

    // With "Display Reports" off an XML row leaves the display as it was.
    window.select("AV3.DPR");
    const QString dpr = window.shown();
    window.w->chkDisplayReport->setChecked(false);
    window.select("RESPONSE.XML");
    window.w->doloadf();
    EXPECT_EQ(window.shown(), dpr);
}

TEST(ReportsWindow, PrintsTheSelectedReportAndAllUnprintedOnes)
{
    Window window;
    ASSERT_TRUE(window.open());
    window.select("AV1.IBR");
    window.w->tbPrintClick();
    ASSERT_EQ(window.printed.size(), 1);
    EXPECT_EQ(window.printed[0].first(), "File: AV1.IBR");
    EXPECT_TRUE(window.printed[0].join('\n').contains(QLatin1String("Availity Batch ID: AV1")));
    EXPECT_TRUE(window.row("AV1.IBR").printed);

    // A cancelled print dialog prints nothing and leaves the row unprinted.
    window.printerConfirmed = false;
    window.select("AV3.DPR");
    window.w->tbPrintClick();
    EXPECT_EQ(window.printed.size(), 1);
    EXPECT_FALSE(window.row("AV3.DPR").printed);

    // Print all: every unprinted report but the XML one, asking once; AVAILITY keeps Processed.
    window.printerConfirmed = true;
    window.prompter.shown.clear();
    window.w->tbPrintallClick();
    EXPECT_EQ(window.printed.size(), 8);
    EXPECT_EQ(window.prompter.shown, QStringList{"Complete."});
    EXPECT_FALSE(window.row("RESPONSE.XML").printed);
    EXPECT_TRUE(window.row("AV3.DPR").printed);
    EXPECT_FALSE(window.row("AV3.DPR").processed);

    window.prompter.shown.clear();
    window.w->MarkAllPrinted1Click();   // answered No: nothing
    EXPECT_FALSE(window.row("RESPONSE.XML").printed);
    window.prompter.queue(true);
    window.w->MarkAllPrinted1Click();
    EXPECT_TRUE(window.row("RESPONSE.XML").printed);
    window.prompter.shown.clear();
    window.w->tbPrintallClick();
    EXPECT_EQ(window.prompter.shown, QStringList({"There are no unprinted reports.", "Complete."}));
}

TEST(ReportsWindow, PrintAllUnderAnotherClearinghouseMarksRowsProcessedAndConvertsEbr)
{
    Window window(QStringLiteral("ZIRMED"));
    ASSERT_TRUE(window.open());
    window.select("AV2.EBR");
    EXPECT_TRUE(window.shown().startsWith(QLatin1String("1|")));   // shown raw
    window.w->tbPrintallClick();
    bool convertedEbr = false;
    for (const QStringList &texts : std::as_const(window.printed))
        convertedEbr = convertedEbr || (texts.first() == "File: AV2.EBR" && texts.join('\n').contains("Availity Batch ID"));
    EXPECT_TRUE(convertedEbr);
}

TEST(ReportsWindow, ProcessesTheSelectedReportAndThe997)
{
    Window window;
    ASSERT_TRUE(window.open());
    window.select("AV1.IBR");
    window.w->ToolButton1Click();
    EXPECT_EQ(window.status(12), "3");
    EXPECT_TRUE(window.row("AV1.IBR").processed);

    window.select("ACKE.TXT");
    window.w->N9972Click();
    EXPECT_EQ(window.status(13), "3");
    EXPECT_TRUE(window.shown().contains(QLatin1String("0001*13*CHART002*9*11*Y~"))) << window.shown().toStdString();
    window.w->List837Claims1Click();
    EXPECT_TRUE(window.shown().contains(QLatin1String("0001*12*CHART001*5*8**~")));
}

TEST(ReportsWindow, ProcessesAllUnprocessedReports)
{
    Window window;
    ASSERT_TRUE(window.open());
    window.w->ToolButton2Click();   // answered No
    EXPECT_EQ(window.status(12), "2");
    EXPECT_EQ(window.prompter.shown.last(), "Complete.");

    Window again;
    ASSERT_TRUE(again.open());
    again.prompter.queue(true);
    again.w->ToolButton2Click();
    EXPECT_EQ(again.status(12), "3");
    EXPECT_EQ(again.status(13), "3");
    EXPECT_FALSE(again.w->isListOpen());
    EXPECT_EQ(again.prompter.shown.last(), "Complete.");
    again.open();
    for (const char *name : {"ACKE.TXT", "AV1.IBR", "AV2.EBR", "AV3.DPR"})
        EXPECT_TRUE(again.row(QLatin1String(name)).processed) << name;
    again.prompter.shown.clear();
    again.w->ToolButton2Click();
    EXPECT_EQ(again.prompter.shown, QStringList({"There are no unprocessed reports.", "Complete."}));
}

TEST(ReportsWindow, CareVuReportsAreProcessedAfterTheQuestion)
{
    Window window(QStringLiteral("CAREVU"));
    ASSERT_TRUE(window.open());
    window.select("CV1.RSP");
    window.w->ToolButton1Click();   // No
    EXPECT_EQ(window.status(12), "2");
    window.prompter.queue(true);
    window.w->ToolButton1Click();
    EXPECT_EQ(window.status(12), "3");
    EXPECT_TRUE(window.prompter.shown.contains("Complete."));

    // "Process Report after Printing": printing an unprocessed CareVu report posts it.
    Window printing(QStringLiteral("CAREVU"));
    ASSERT_TRUE(printing.open());
    printing.w->cbAutoPrint->setChecked(true);
    printing.select("CV1.RSP");
    printing.w->tbPrintClick();
    EXPECT_EQ(printing.printed.size(), 1);
    EXPECT_EQ(printing.status(12), "3");
    EXPECT_TRUE(printing.row("CV1.RSP").processed);
}

// Processing for rejections changes claims: in the real question box, Return and Escape both answer
// No, and no claim changes.
TEST(ReportsWindow, ReturnOrEscapeAtTheRejectionQuestionsChangesNoClaim)
{
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
        testsupport::KeyedPrompter current(key);
        Window careVu(QStringLiteral("CAREVU"), true, &current);
        ASSERT_TRUE(careVu.open());
        careVu.select("CV1.RSP");
        careVu.w->ToolButton1Click();
        EXPECT_EQ(current.shown.value(0), QStringLiteral("Would you like to process the current file for rejections?"));
        EXPECT_EQ(current.answers, QList<platform::Prompter::Answer>{platform::Prompter::Answer::No});
        EXPECT_EQ(careVu.status(12), "2");

        testsupport::KeyedPrompter all(key);
        Window window(QStringLiteral("AVAILITY"), true, &all);
        ASSERT_TRUE(window.open());
        window.w->ToolButton2Click();
        EXPECT_EQ(all.shown.value(0), QStringLiteral("Would you like to process all unprocessed files for rejects?"));
        EXPECT_EQ(all.answers, QList<platform::Prompter::Answer>{platform::Prompter::Answer::No});
        EXPECT_EQ(window.status(12), "2");
        EXPECT_EQ(window.status(13), "2");
    }
}

TEST(ReportsWindow, AddsReportsAskingBeforeRemovingTheOriginals)
{
    Window window;
    ASSERT_TRUE(window.open());
    testsupport::TempDir elsewhere;
    const QString original = elsewhere.file("LATE.IBR");
    QFile::copy(testsupport::fixturePath("reports/folder/AV1.IBR"), original);
    window.prompter.queue(QStringList{original});
    window.prompter.queue(true);    // mark printed
    window.prompter.queue(false);   // keep the originals
    window.w->ToolButton4Click();
    EXPECT_EQ(window.prompter.folders, QStringList{window.run.workingFolder});   // the choice starts there
    EXPECT_TRUE(QFileInfo::exists(original));
    EXPECT_TRUE(QFileInfo::exists(window.run.reportsFolder + "LATE.IBR"));
    EXPECT_TRUE(window.row("LATE.IBR").printed);

    window.prompter.queue(QStringList{original});
    window.prompter.queue(false);   // not printed
    window.prompter.queue(true);    // remove the originals
    window.w->ToolButton4Click();
    EXPECT_FALSE(QFileInfo::exists(original));
    EXPECT_FALSE(window.row("LATE.IBR").printed);
}

TEST(ReportsWindow, DeletesCopiesAndOpensFiles)
{
    Window window;
    ASSERT_TRUE(window.open());
    window.select("AV3.DPR");
    window.w->tbDeleteClick();   // No
    EXPECT_TRUE(window.listed().contains("AV3.DPR"));
    window.prompter.queue(true);
    window.prompter.queue(false);
    window.w->tbDeleteClick();
    EXPECT_FALSE(window.listed().contains("AV3.DPR"));
    EXPECT_TRUE(QFileInfo::exists(window.run.reportsFolder + "AV3.DPR"));
    EXPECT_EQ(window.current(), "AV2.EBR");   // the file before it by name
    window.select("ACKE.TXT");
    window.prompter.queue(true);
    window.prompter.queue(true);
    window.w->tbDeleteClick();
    EXPECT_FALSE(QFileInfo::exists(window.run.reportsFolder + "ACKE.TXT"));
    EXPECT_EQ(window.current(), "AV1.IBR");   // the first by name: the one after it

    testsupport::TempDir target;
    window.prompter.queue(target.file("copy.ebr"));
    window.w->tbCopyFileClick();
    EXPECT_EQ(testsupport::readFile(target.file("copy.ebr")), testsupport::readFile(window.run.reportsFolder + "AV1.IBR"));

    window.prompter.shown.clear();
    window.w->OpenPDFFile1Click();
    window.select("FAKE.PDF");
    window.w->OpenPDFFile1Click();
    EXPECT_EQ(window.prompter.shown, QStringList({"The file is not a PDF file.", "The file is not a PDF file."}));
    window.select("STATEMENT.PDF");
    window.w->OpenPDFFile1Click();
    EXPECT_EQ(window.opened, QStringList{window.run.reportsFolder + "STATEMENT.PDF"});

    // The report's text goes to the clipboard and, in place of Wordpad, to the desktop's editor.
    window.select("AV1.IBR");
    window.w->CopyToClipboard1->trigger();
    ASSERT_EQ(window.opened.size(), 2);
    EXPECT_EQ(window.opened[1], window.run.workingFolder + "temp/AV1.IBR.txt");
    EXPECT_EQ(QString::fromLocal8Bit(testsupport::readFile(window.opened[1])), window.shown());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), window.shown());
}

TEST(ReportsWindow, FlagsAndTracker)
{
    Window window;
    ASSERT_TRUE(window.open());
    window.select("AV2.EBR");
    window.w->ChangeProcessedStatus1Click();
    EXPECT_TRUE(window.row("AV2.EBR").processed);
    window.w->ChangePrintStatus1Click();
    EXPECT_TRUE(window.row("AV2.EBR").printed);
    // Ticking Printed in the list writes the row.
    window.select("AV3.DPR");
    QAbstractItemModel *list = window.w->cxGrid1->model();
    list->setData(list->index(window.w->cxGrid1->currentIndex().row(), 1), Qt::Checked, Qt::CheckStateRole);
    window.w->Refresh1Click();
    EXPECT_TRUE(window.row("AV3.DPR").printed);

    window.prompter.queue(true);
    window.w->MarkAllProcessed1Click();
    EXPECT_TRUE(window.row("AV1.IBR").processed);

    window.tracked.clear();
    window.w->AddAllToClaimsTracker1Click();
    EXPECT_EQ(window.tracked, QStringList({"400000001.837", "ACKE.TXT", "AV1.IBR", "AV2.EBR", "AV3.DPR"}));
    window.tracked.clear();
    window.select("CV1.RSP");
    window.w->AddToClaimsTracker1Click();
    EXPECT_EQ(window.tracked, QStringList{"CV1.RSP"});
}

TEST(ReportsWindow, SearchesByNameAndForText)
{
    Window window;
    ASSERT_TRUE(window.open());
    // The filter box shows while "Show Filtering" is on; the list's pop-up names what it does next.
    window.w->ShowFiltering2->trigger();
    EXPECT_FALSE(window.w->edtFilter->isHidden());
    EXPECT_EQ(window.w->ShowFiltering2->text(), "Hide &Filtering");
    window.w->edtFilter->setText(".pdf");
    EXPECT_EQ(window.w->cxGrid1->model()->rowCount(), 2);
    window.w->ShowFiltering2->trigger();
    EXPECT_TRUE(window.w->edtFilter->isHidden());
    EXPECT_EQ(window.w->cxGrid1->model()->rowCount(), 9);

    window.w->edtRSPSrch->setText("cv1");
    window.w->edtRSPSrchEnter();
    EXPECT_EQ(window.current(), "CV1.RSP");
    // A name is found by any part of it, typed in the edit and entered; a text no name holds is told.
    window.select("AV1.IBR");
    window.prompter.shown.clear();
    window.w->edtRSPSrch->setText("v1.rs");
    QTest::keyClick(window.w->edtRSPSrch, Qt::Key_Return);
    EXPECT_EQ(window.current(), "CV1.RSP");
    window.w->edtRSPSrch->setText("nowhere");
    QTest::keyClick(window.w->edtRSPSrch, Qt::Key_Return);
    EXPECT_EQ(window.current(), "CV1.RSP");
    EXPECT_EQ(window.prompter.shown, QStringList{"No file name in the list contains \"nowhere\"."});

    // Find in files, upwards from CV1.RSP: AV3.DPR does not hold the text, AV2.EBR does. Downwards from
    // the last row but one, the last row is tested where the search ends.
    window.w->findInFiles("Subscriber ID is missing", FileTextSearch::Direction::Up);
    EXPECT_EQ(window.current(), "AV2.EBR");   // the file before it by name
    window.select("ACKE.TXT");
    window.prompter.queue(true);
    window.prompter.queue(true);
    window.w->tbDeleteClick();
    EXPECT_FALSE(QFileInfo::exists(window.run.reportsFolder + "ACKE.TXT"));
    EXPECT_EQ(window.current(), "AV1.IBR");   // the first by name: the one after it
    window.prompter.shown.clear();
    window.select("ERROR.TXT.ERR");
    window.w->findInFiles("nowhere at all", FileTextSearch::Direction::Down);
    EXPECT_EQ(window.current(), "AV1.IBR");
    EXPECT_EQ(window.prompter.shown, QStringList{"No file found."});

    window.select("ERROR.TXT.ERR");
    window.prompter.shown.clear();
    window.w->findInReport("COULD NOT");
    EXPECT_EQ(window.prompter.shown, QStringList{"Text found."});
    EXPECT_EQ(window.w->reFile->textCursor().selectedText(), "could not");
    window.w->findInReport("could not");
    EXPECT_EQ(window.prompter.shown.last(), "Text was not found.");
}

// A restored index may name any path, and a crash may leave a download's temporary file: neither
// reaches outside the reports folder nor becomes a report.
TEST(ReportsWindow, RowsNameOnlyFilesOfTheReportsFolderAndPartialDownloadsAreNoReports)
{
    Window window;
    const QString partial = window.run.workingFolder + ".AV9.IBR.0123456789ab.part";
    testsupport::writeFile(partial, "ISA*00*partial");
    ASSERT_TRUE(window.open());
    EXPECT_FALSE(window.listed().contains(".AV9.IBR.0123456789AB.PART"));
    EXPECT_FALSE(QFileInfo::exists(partial));
    EXPECT_FALSE(QFileInfo::exists(window.run.reportsFolder + ".AV9.IBR.0123456789AB.PART"));

    const QString victim = window.dir.path() + "VICTIM.TXT";
    testsupport::writeFile(victim, "not a report");
    EdiFilesStore::Row crafted;
    crafted.fileName = "../VICTIM.TXT";
    crafted.ext = "TXT";
    EdiFilesStore(window.w->reportsConnection()).replace(crafted);
    window.w->Refresh1Click();
    window.select("../VICTIM.TXT");
    window.prompter.shown.clear();
    window.prompter.queue(true);
    window.prompter.queue(true);
    window.w->tbDeleteClick();
    EXPECT_TRUE(QFileInfo::exists(victim));
    EXPECT_FALSE(window.listed().contains("../VICTIM.TXT"));
    EXPECT_TRUE(window.prompter.shown.last().contains("no file was deleted")) << window.prompter.shown.last().toStdString();
}

// The window's commands share the program's guard: one that fails, as the user starts it from the
// menu, is shown and the window goes on with its menus on.
TEST(ReportsWindow, AFailingCommandIsShownAndTheWindowGoesOn)
{
    Window window;
    ASSERT_TRUE(window.open());
    window.select("STATEMENT.PDF");
    window.failWith = "the desktop is not reachable";
    platform::GuardedApplication::setPrompter(&window.prompter);
    for (QAction *command : {window.w->OpenPDFFile1, window.w->ToolButton4, window.w->tbPrint}) {
        SCOPED_TRACE(command->objectName().toStdString());
        window.prompter.shown.clear();
        if (command == window.w->ToolButton4)   // the file choice fails
            window.prompter.queue(QVariant::fromValue(ScriptedPrompter::Failure{window.failWith}));
        QMetaObject::invokeMethod(command, &QAction::trigger, Qt::QueuedConnection);
        QCoreApplication::sendPostedEvents(command, QEvent::MetaCall);
        EXPECT_EQ(window.prompter.shown.value(window.prompter.shown.size() - 1), "the desktop is not reachable");
        EXPECT_TRUE(window.w->tbPrint->isEnabled());
        EXPECT_TRUE(window.w->ToolButton4->isEnabled());
    }
    platform::GuardedApplication::setPrompter(nullptr);
    window.failWith.clear();
    window.w->OpenPDFFile1Click();
    EXPECT_EQ(window.opened.value(window.opened.size() - 1), window.run.reportsFolder + "STATEMENT.PDF");
}

TEST(ReportsWindow, CloseKeepsTheFontAndTheProcessingSwitch)
{
    Window window;
    ASSERT_TRUE(window.open());
    window.w->cbAutoPrint->setChecked(true);
    QFont font = window.w->reFile->document()->defaultFont();
    font.setPointSize(15);
    window.w->reFile->document()->setDefaultFont(font);
    window.w->tbExitClick();
    EXPECT_TRUE(window.prompter.shown.isEmpty()) << window.prompter.shown.join('|').toStdString();

    TfrmPostTransmitDB reopened(ReportsWindowServices(window.run, window.prompter));
    EXPECT_TRUE(reopened.cbAutoPrint->isChecked());
    EXPECT_EQ(reopened.reFile->document()->defaultFont().pointSize(), 15);
}

// On a screen 1280 pixels wide the whole tool bar shows ("Copy File To" and "Close" not behind an
// overflow button), each button with its hint; Escape closes the window.
TEST(ReportsWindow, EveryButtonShowsAt1280PixelsAndEscapeCloses)
{
    Window window;
    ASSERT_TRUE(window.open());
    TfrmPostTransmitDB &w = *window.w;
    w.resize(1280, 800);
    w.show();
    QApplication::processEvents();
    QStringList hidden;
    for (QAction *action : w.toolBar->actions()) {
        const QWidget *button = w.toolBar->widgetForAction(action);
        if (!action->isSeparator() && !(button && button->isVisible()))
            hidden << action->toolTip();
    }
    EXPECT_EQ(hidden, QStringList{});
    EXPECT_EQ(w.tbCopyFile->toolTip(), QStringLiteral("Copy File To"));
    EXPECT_EQ(w.tbPrintall->toolTip(), QStringLiteral("Print All Unprinted Reports"));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// The menus from the keyboard: every menu and item (the pop-up menus' too) has a letter of its own within
// its menu, and Alt with the letters reaches every command; F10 opens the first menu; Escape closes an
// open menu, then leaves the menu bar, and only then closes the window.
TEST(ReportsWindow, EveryMenuCommandIsReachedByKeysAndEscapeLeavesAMenuFirst)
{
    Window window;
    ASSERT_TRUE(window.open());
    TfrmPostTransmitDB &w = *window.w;
    QStringList faults;
    const QList<testsupport::KeyPath> paths = testsupport::keyPaths(w.menuBar->actions(), &faults);
    testsupport::keyPaths(w.PopupMenu1->actions(), &faults);
    testsupport::keyPaths(w.reFile->actions(), &faults);
    EXPECT_EQ(faults, QStringList{});
    EXPECT_GE(paths.size(), 30);
    EXPECT_EQ(w.AllReports1->text().remove('&'), QStringLiteral("Response Reports"));

    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The commands are reached but not run: the menu bar tells which item was chosen.
    testsupport::expectKeysChooseEachItem(&w, w.menuBar, paths);

    // Escape goes where the user's key goes: to an open menu, else to the focus.
    const auto escape = [&w] {
        QWidget *to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
        QTest::keyClick(to ? to : &w, Qt::Key_Escape);
    };
    QTest::keyClick(&w, Qt::Key_F10);
    EXPECT_EQ(QApplication::activePopupWidget(), w.View1);
    escape();   // closes the menu
    EXPECT_FALSE(QApplication::activePopupWidget());
    EXPECT_TRUE(w.isVisible());
    escape();   // leaves the menu bar
    EXPECT_EQ(w.menuBar->activeAction(), nullptr);
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(&w, Qt::Key_Alt);   // marks the first menu without opening it
    EXPECT_EQ(w.menuBar->activeAction(), w.View1->menuAction());
    escape();
    EXPECT_EQ(w.menuBar->activeAction(), nullptr);
    EXPECT_TRUE(w.isVisible());
    escape();   // no menu in use: the window closes, as "Close" does
    EXPECT_FALSE(w.isVisible());
}

// Every tool button by its letter (the caption shows it), none a menu's or a field's; the search box and
// "Display Reports" by theirs; the list, the window's only other field, by Tab.
TEST(ReportsWindow, EveryToolButtonAndFieldIsReachedByItsLetter)
{
    Window window;
    ASSERT_TRUE(window.open());
    TfrmPostTransmitDB &w = *window.w;
    w.resize(1280, 800);   // the whole tool bar shows
    ASSERT_TRUE(testsupport::showActive(&w));
    QStringList faults;
    const QList<testsupport::FieldKey> fields = testsupport::fieldKeys(&w, &faults);
    EXPECT_EQ(faults, QStringList{"cxGrid1: no label with a letter names this field"});
    QList<QChar> taken;
    for (const testsupport::FieldKey &k : fields)
        taken << k.key.toLower();
    for (QAction *menu : w.menuBar->actions())
        taken << menu->text().at(menu->text().indexOf(QLatin1Char('&')) + 1).toLower();
    faults.clear();
    const QList<testsupport::KeyPath> tools = testsupport::toolKeys(w.toolBar, &faults, taken);
    EXPECT_EQ(faults, QStringList{});
    EXPECT_EQ(tools.size(), 10);
    EXPECT_EQ(w.tbPrint->iconText(), QStringLiteral("&Print"));   // the button shows its letter
    testsupport::expectKeysReachEachField(&w, fields);
    testsupport::expectKeysPressEachTool(&w, w.toolBar, tools);
}

TEST(ReportsWindow, ToolsCommandsRunOnTheListedReports)
{
    Window window;
    ASSERT_TRUE(window.open());
    // Fix Broken links: a row whose file is gone goes.
    QFile::remove(window.run.reportsFolder + "AV2.EBR");
    window.w->FixBrokenlinks1->trigger();
    EXPECT_FALSE(window.listed().contains("AV2.EBR"));

    // The X12 touch-ups of the displayed report.
    window.w->All1Click();
    window.select("400000001.837");
    window.w->AddSegmentPositions1->trigger();
    EXPECT_TRUE(window.shown().contains(QLatin1String("ST*837*0001~  1-1"))) << window.shown().toStdString();
    window.prompter.shown.clear();
    window.w->Decrypt1->trigger();
    EXPECT_EQ(window.prompter.shown, QStringList{"This file does not appear to be a PGP Encrypted File"});

    // Without the 835 list the legacy 835 conversion says so.
    window.prompter.shown.clear();
    window.w->ConvertLegacy835s1->actions().first()->trigger();
    EXPECT_EQ(window.prompter.shown, QStringList{"The 835 list is not available."});

    // The claim file is older than 180 days by the time the purge runs.
    platform::FixedClock later(QDateTime(QDate(2027, 6, 1), QTime(9, 0)));
    ASSERT_TRUE(window.listed().contains("400000001.837"));
    Window dated;
    ReportsWindowServices services(dated.run, dated.prompter);
    services.clock = &later;
    TfrmPostTransmitDB purging(services);
    ASSERT_TRUE(purging.prepareReports(dated.run.reportsFolder, {}));
    purging.Purge837Files1->trigger();
    EXPECT_FALSE(QFileInfo::exists(dated.run.reportsFolder + "400000001.837"));
}
