#include "platform/report/widgets/ReportPreview.h"

#include "platform/Prompter.h"
#include "platform/ShellFolders.h"
#include "platform/report/ReportPainter.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QUrl>

namespace report {
namespace {

// The pages the printer's print range asks for (every page unless the print dialog chose a range).
bool paintOnPrinter(const Document &document, QPrinter &printer)
{
    printer.setFullPage(true);
    const bool range = printer.printRange() == QPrinter::PageRange;
    return paintDocument(document, printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
}

}  // namespace

bool ReportPreview::show(const Document &document, platform::Prompter &prompter, QWidget *parent, const QString &folder)
{
    ReportPreview window(prompter, parent);
    window.setFolder(platform::shellfolders::startFolder(folder));
    return window.exec(document);
}

bool ReportPreview::exec(const Document &document)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageSize(document.page.size);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(document.title);

    QPrintPreviewDialog dialog(&printer, parent_);
    dialog.setWindowTitle(document.title);
    // The preview paints on the printer's preview engine (a picture); only a print job, after the
    // print dialog, paints on the printer itself. A print dialog that was cancelled paints nothing.
    bool printed = false;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&document, &printed](QPrinter *target) {
        const bool job = target->paintEngine() != nullptr && target->paintEngine()->type() != QPaintEngine::Picture;
        if (paintOnPrinter(document, *target) && job)
            printed = true;
    });
    if (QPrintPreviewWidget *widget = dialog.findChild<QPrintPreviewWidget *>())
        widget->fitInView();
    addFileActions(dialog, document);
    dialog.setWindowState(Qt::WindowMaximized);
    document.printed(Output::Preview);
    dialog.exec();
    if (printed)
        document.printed(Output::Printer);
    return printed;
}

void ReportPreview::addFileActions(QPrintPreviewDialog &dialog, const Document &document)
{
    QToolBar *toolBar = dialog.findChild<QToolBar *>();
    if (toolBar == nullptr)
        return;
    toolBar->addSeparator();
    QAction *saveAction = toolBar->addAction(dialog.style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save"));
    saveAction->setObjectName(QStringLiteral("actSaveReport"));
    QObject::connect(saveAction, &QAction::triggered, &dialog, [this, &document] {
        const QString path = prompter_.chooseSaveFile(QStringLiteral("Save Report"), folder_ + pdfFileName(document.title),
                                                      QStringLiteral("PDF files (*.pdf)"));
        if (!path.isEmpty())
            save(document, path);
    });
    QAction *openAction = toolBar->addAction(dialog.style()->standardIcon(QStyle::SP_DirOpenIcon), QStringLiteral("Open"));
    openAction->setObjectName(QStringLiteral("actOpenReport"));
    QObject::connect(openAction, &QAction::triggered, &dialog, [this] {
        const QString path = prompter_.chooseOpenFile(QStringLiteral("Open Saved Report"), folder_,
                                                      QStringLiteral("PDF files (*.pdf)"));
        if (!path.isEmpty())
            open(path);
    });
}

bool ReportPreview::save(const Document &document, const QString &path)
{
    QString error;
    if (!savePdf(document, path, &error)) {
        prompter_.showMessage(error, platform::Prompter::Icon::Error);
        return false;
    }
    document.printed(Output::Pdf);
    return true;
}

bool ReportPreview::open(const QString &path)
{
    // Saved reports are PDF files; a report saved in another form (the old rendered-report files)
    // cannot be shown.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        prompter_.showMessage(QStringLiteral("The file could not be opened: ") + path, platform::Prompter::Icon::Warning);
        return false;
    }
    if (!file.read(5).startsWith("%PDF-")) {
        prompter_.showMessage(QStringLiteral("This file is not a saved report. Saved reports are PDF files: ") + path,
                              platform::Prompter::Icon::Warning);
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()))) {
        prompter_.showMessage(QStringLiteral("No program to show PDF files was found for ") + path,
                              platform::Prompter::Icon::Warning);
        return false;
    }
    return true;
}

}  // namespace report
