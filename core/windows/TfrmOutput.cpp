/*
 * Shows a text report or a web page in one maximised dialog and prints the text. Both views sit in
 * one stack, so bringing one forward hides the other but leaves its content alone. Printing works
 * on the one printer the window owns; the print dialog sets up that same printer, so the user's
 * choices also hold for later jobs that do not ask. A printer failure leaves PrintReport as an
 * exception, which the menu command turns into a message; another caller has to catch it itself.
 */
#include "core/windows/TfrmOutput.h"

#include "platform/Prompter.h"

#include <QAbstractTextDocumentLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <stdexcept>

TfrmOutput::TfrmOutput(platform::Prompter &prompter, QWidget *parent)
    : QDialog(parent), mmoOutput(new QTextEdit(this)), WebBrowser1(new QTextBrowser(this)),
      prompter_(prompter), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      views_(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("frmOutput"));
    setWindowTitle(QStringLiteral("Information"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    mmoOutput->setObjectName(QStringLiteral("mmoOutput"));
    mmoOutput->setLineWrapMode(QTextEdit::NoWrap);
    mmoOutput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoOutput->setAcceptRichText(false);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setOpenExternalLinks(true);
    views_->addWidget(mmoOutput);
    views_->addWidget(WebBrowser1);

    auto *menu = new QMenuBar(this);
    Print1 = menu->addAction(QStringLiteral("&Print"));
    Print1->setObjectName(QStringLiteral("Print1"));
    Close1 = menu->addAction(QStringLiteral("&Close"));
    Close1->setObjectName(QStringLiteral("Close1"));
    connect(Print1, &QAction::triggered, this, &TfrmOutput::Print1Click);
    connect(Close1, &QAction::triggered, this, &TfrmOutput::Close1Click);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(views_);

    // The dialog used until setPrintDialog replaces it. A replacement has to put its choices into
    // the printer it is given, because PrintReport prints on that object.
    printDialog_ = [](QPrinter &printer, QWidget *owner) {
        QPrintDialog dialog(&printer, owner);
        dialog.setObjectName(QStringLiteral("PrintDialog1"));
        return dialog.exec() == QDialog::Accepted;
    };
}

TfrmOutput::~TfrmOutput() = default;

void TfrmOutput::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Applied on each show, after the base class has handled the event; the OR keeps the window's
    // other state flags.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmOutput::showText()
{
    views_->setCurrentWidget(mmoOutput);
}

void TfrmOutput::showText(const QString &text)
{
    mmoOutput->setPlainText(text);
    showText();
}

QString TfrmOutput::text() const
{
    return mmoOutput->toPlainText();
}

void TfrmOutput::showBrowser()
{
    views_->setCurrentWidget(WebBrowser1);
}

bool TfrmOutput::executePrintDialog()
{
    return printDialog_(*printer_, this);
}

bool TfrmOutput::PrintReport(const QString &title, bool askForPrinter)
{
    if (askForPrinter && !executePrintDialog())
        return false;
    printer_->setDocName(title);
    const auto failed = [&title]() {
        return std::runtime_error(QStringLiteral("The report \"%1\" could not be printed.").arg(title).toStdString());
    };
    // Lay out a copy of the text on the printer's pages, so the window's own document keeps its
    // screen layout; the pages carry the text only, as the window shows it.
    std::unique_ptr<QTextDocument> copy(mmoOutput->document()->clone());
    copy->documentLayout()->setPaintDevice(printer_.get());
    // In the printer's own dots, the unit of the copy's layout now that the printer is its paint
    // device. pageCount() below depends on this size.
    const QSizeF page(printer_->width(), printer_->height());
    copy->setPageSize(page);
    QPainter painter;
    if (!painter.begin(printer_.get()))
        throw failed();
    // begin() has already opened the first page, so newPage() is needed from the second page on.
    for (int index = 0; index < copy->pageCount(); ++index) {
        if (index > 0 && !printer_->newPage())
            throw failed();
        painter.save();
        // The copy is one tall strip. With a page height of 6000 and index 2, the origin moves up
        // by 12000, so the part from 12000 to 18000 lands on the sheet. save() and restore() keep
        // these shifts from adding up.
        painter.translate(0, -index * page.height());
        copy->drawContents(&painter, QRectF(QPointF(0, index * page.height()), page));
        painter.restore();
    }
    // Closing the job can fail too, so the end is checked before success is reported.
    if (!painter.end() || printer_->printerState() == QPrinter::Error)
        throw failed();
    return true;
}

void TfrmOutput::Print1Click()
{
    // An exception must not leave a slot into Qt's event loop. A cancelled dialog answers false,
    // which needs no message.
    try {
        PrintReport(QStringLiteral("Kelvarox Report"), true);
    } catch (const std::exception &e) {
        prompter_.showMessage(QString::fromStdString(e.what()), platform::Prompter::Icon::Error);
    }
}

void TfrmOutput::Close1Click()
{
    close();
}
