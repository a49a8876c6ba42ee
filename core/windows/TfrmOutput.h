#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QPrinter;
class QStackedWidget;
class QTextBrowser;
class QTextEdit;

namespace platform {
class Prompter;
}

// "Information": shows text reports and error lists (mmoOutput) or a web page (WebBrowser1), and
// prints the text. PrintReport prints through the window's printer; the print dialog that may come
// first is replaceable, so callers and tests can answer it.
class TfrmOutput : public QDialog {
    Q_OBJECT

public:
    // Shows the print dialog for the printer; true when the user confirmed it.
    using PrintDialog = std::function<bool(QPrinter &printer, QWidget *parent)>;

    explicit TfrmOutput(platform::Prompter &prompter, QWidget *parent = nullptr);
    ~TfrmOutput() override;

    QTextEdit *mmoOutput;
    QTextBrowser *WebBrowser1;
    QAction *Print1;
    QAction *Close1;

    // The current printer; PrintReport without asking prints on it.
    QPrinter &printer() { return *printer_; }
    // PrintDialog1: replaces the print dialog (a Qt QPrintDialog unless set).
    void setPrintDialog(PrintDialog dialog) { printDialog_ = std::move(dialog); }
    // Shows PrintDialog1 for the current printer; true when the user confirmed it. A batch print asks
    // once this way, then prints each report with PrintReport without asking.
    bool executePrintDialog();

    // Prints the text of mmoOutput as a print job named `title`. With `askForPrinter` the print
    // dialog comes first: cancelled, nothing is printed and the answer is false. Throws
    // std::runtime_error when the printer fails.
    bool PrintReport(const QString &title, bool askForPrinter);

    // Brings the text view or the web page view to the front.
    void showText();
    void showBrowser();
    // Puts `text` in the text view and brings it to the front; text() is what it holds.
    void showText(const QString &text);
    QString text() const;

public slots:
    void Print1Click();   // "&Print": PrintReport("Kelvarox Report", asking)
    void Close1Click();   // "&Close"

protected:
    void showEvent(QShowEvent *event) override;   // FormShow: maximised

private:
    platform::Prompter &prompter_;
    std::unique_ptr<QPrinter> printer_;
    PrintDialog printDialog_;
    QStackedWidget *views_;
};
