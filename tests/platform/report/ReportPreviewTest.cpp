/*
 * Opens the modal report preview and works it from inside its own event loop, checking what it
 * asks, writes and reports. Each test lays out a small report with a fixed date, queues a
 * zero-delay timer and then calls exec(), which blocks until the dialog closes. The timer has to
 * be queued first: its lambda runs once the dialog's loop is turning, finds the dialog as the
 * active modal widget, acts on it and closes it. Results come back through locals captured by
 * reference and are checked after exec() returns.
 */
#include "platform/report/widgets/ReportPreview.h"

#include "tests/support/MenuKeyWalk.h"
#include "tests/support/ScriptedPrompter.h"
#include "platform/report/ReportLayout.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

TEST(ReportPreview, OpensMaximisedSavesAsPdfRefusesOtherFilesAndIsNotAPrint)
{
    testsupport::TempDir dir;
    report::Report r;
    r.title = QStringLiteral("CLM0042.QRP");
    r.pageHeader = report::Band(QStringLiteral("pageHeader"), 20);
    r.pageHeader.label(QStringLiteral("EMC Verification"), QRectF(0, 0, 200, 14));
    QList<report::Output> heard;
    r.afterPrint = [&heard](report::Output o) { heard.append(o); };
    const report::Document doc = report::Layout(QDateTime(QDate(2024, 3, 5), QTime(9, 0))).run(r);

    const QString notPdf = dir.file(QStringLiteral("old.QRP"));
    testsupport::writeFile(notPdf, QByteArray("QRP rendered report"));
    testsupport::ScriptedPrompter prompter;
    // The answers are used up in order, so this queue has to match the order in which the actions
    // are triggered below: the first path goes to the save, the second to the open.
    prompter.queue(dir.file(QStringLiteral("saved.pdf")));
    prompter.queue(notPdf);

    bool maximised = false;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        // Read while the dialog is still open, because the pointer is of no use once exec() has
        // returned.
        maximised = dialog->windowState().testFlag(Qt::WindowMaximized);
        for (const char *name : {"actSaveReport", "actOpenReport"}) {
            QAction *action = dialog->findChild<QAction *>(QString::fromLatin1(name));
            ASSERT_NE(action, nullptr) << name;
            action->trigger();
        }
        // Closing by reject() with nothing sent to a printer leaves exec() false, even though a
        // PDF was saved on the way.
        static_cast<QPrintPreviewDialog *>(dialog)->reject();
    });
    report::ReportPreview preview(prompter);
    EXPECT_FALSE(preview.exec(doc));
    EXPECT_TRUE(maximised);
    EXPECT_TRUE(testsupport::readFile(dir.file(QStringLiteral("saved.pdf"))).startsWith("%PDF-"));
    EXPECT_EQ(prompter.shown, (QStringList{QStringLiteral("Save Report"), QStringLiteral("Open Saved Report"),
                                           QStringLiteral("This file is not a saved report. Saved reports are PDF files: ") + notPdf}));
    // The order counts: showing the preview is reported first, then the save. The refused file
    // adds no entry.
    EXPECT_EQ(heard, (QList<report::Output>{report::Output::Preview, report::Output::Pdf}));
}

TEST(ReportPreview, APrintJobFromThePreviewIsAPrint)
{
    testsupport::TempDir dir;
    report::Report r;
    r.title = QStringLiteral("EOB");
    r.pageHeader = report::Band(QStringLiteral("pageHeader"), 20);
    r.pageHeader.label(QStringLiteral("Tessaline EOB"), QRectF(0, 0, 200, 14));
    int prints = 0;
    // The comparison adds 1 for Printer and 0 for anything else, so the Preview report leaves the
    // count alone.
    r.afterPrint = [&prints](report::Output o) { prints += o == report::Output::Printer; };
    const report::Document doc = report::Layout(QDateTime(QDate(2024, 3, 5), QTime(9, 0))).run(r);

    // The print job goes to a file printer, as the print dialog would send it.
    const QString printed = dir.file(QStringLiteral("printed.pdf"));
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(printed);
        // Printing starts with this call and uses the dialog's own printer, so the format and file
        // name have to be set on it before.
        dialog->findChild<QPrintPreviewWidget *>()->print();
        dialog->accept();
    });
    testsupport::ScriptedPrompter prompter;
    EXPECT_TRUE(report::ReportPreview(prompter).exec(doc));
    EXPECT_EQ(prints, 1);
    EXPECT_TRUE(testsupport::readFile(printed).startsWith("%PDF-"));
}

// Every command of the preview's tool bar (pictures only) by Alt and a letter that its hint names,
// "Open" of a saved report among them.
TEST(ReportPreview, EveryToolBarCommandIsReachedByItsLetter)
{
    report::Report r;
    r.title = QStringLiteral("CLM0042.QRP");
    r.pageHeader = report::Band(QStringLiteral("pageHeader"), 20);
    r.pageHeader.label(QStringLiteral("EMC Verification"), QRectF(0, 0, 200, 14));
    const report::Document doc = report::Layout(QDateTime(QDate(2024, 3, 5), QTime(9, 0))).run(r);
    bool walked = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Key presses reach the dialog's shortcuts when its window is active, so the walk waits
        // for that.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        QToolBar *bar = dialog->findChild<QToolBar *>();
        QStringList faults;
        const QList<testsupport::KeyPath> paths = testsupport::toolKeys(bar, &faults);
        EXPECT_EQ(faults, QStringList{});
        EXPECT_EQ(dialog->findChild<QAction *>(QStringLiteral("actOpenReport"))->toolTip(), QStringLiteral("Open (Alt+O)"));
        testsupport::expectKeysPressEachTool(dialog, bar, paths);
        // Reached after the whole walk; a failed ASSERT returns from the lambda alone, and the
        // flag then stays false for the check after exec().
        walked = true;
        dialog->reject();
    });
    testsupport::ScriptedPrompter prompter;
    report::ReportPreview(prompter).exec(doc);
    EXPECT_TRUE(walked);
}
