#include "platform/report/widgets/ReportPreview.h"

#include "platform/Prompter.h"
#include "platform/ShellFolders.h"
#include "platform/report/ReportPainter.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QUrl>

#include <utility>

namespace report {
namespace {

// The pages the printer's print range asks for (every page unless the print dialog chose a range).
bool paintOnPrinter(const Document &document, QPrinter &printer)
{
    printer.setFullPage(true);
    const bool range = printer.printRange() == QPrinter::PageRange;
    return paintDocument(document, printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
}

// The letter of each command of the preview's tool bar, pressed with Alt: the bar shows pictures only,
// so each hint names its keys. The commands are found by the captions the print preview gives them.
const std::pair<const char *, const char *> ToolLetters[] = {
    {"Fit width", "Fit &width"},
    {"Fit page", "Fit pa&ge"},
    {"Zoom in", "Zoom &in"},
    {"Zoom out", "Zoo&m out"},
    {"Portrait", "Po&rtrait"},
    {"Landscape", "&Landscape"},
    {"First page", "Firs&t page"},
    {"Previous page", "Pre&vious page"},
    {"Next page", "&Next page"},
    {"Last page", "L&ast page"},
    {"Show single page", "Show singl&e page"},
    {"Show facing pages", "Show fa&cing pages"},
    {"Show overview of all pages", "S&how overview of all pages"},
    {"Print", "&Print"},
    {"Page setup", "Page set&up"},
    {"Save", "&Save"},
    {"Open", "&Open"},
};

void giveLetters(QToolBar *toolBar)
{
    for (QAction *action : toolBar->actions()) {
        const QString caption = action->text().remove(QLatin1Char('&'));
        for (const auto &[plain, lettered] : ToolLetters) {
            if (caption != QLatin1String(plain))
                continue;
            // The button's caption (not shown beside the picture) carries the letter Alt presses.
            action->setIconText(QString::fromLatin1(lettered));
            const QKeySequence keys = QKeySequence::mnemonic(action->iconText());
            action->setToolTip(caption + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + QLatin1Char(')'));
        }
    }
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
    if (QToolBar *toolBar = dialog.findChild<QToolBar *>())
        giveLetters(toolBar);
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
