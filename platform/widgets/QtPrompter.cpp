#include "platform/widgets/QtPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>

namespace platform {

namespace {

// A message box wide enough for its title: a short text ("Done.") would make the box so narrow that
// the title bar cuts the program's name down to a letter or two.
QMessageBox::StandardButton ask(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    const QString title = QApplication::applicationDisplayName();
    QMessageBox box(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // Escape is the answer that changes nothing: Cancel where offered, else No.
    if (buttons.testFlag(QMessageBox::Cancel))
        box.setEscapeButton(QMessageBox::Cancel);
    else if (buttons.testFlag(QMessageBox::No))
        box.setEscapeButton(QMessageBox::No);
    QFont titleFont = box.font();
    titleFont.setBold(true);
    // The title bar also holds the window's icon and its buttons.
    const int width = QFontMetrics(titleFont).horizontalAdvance(title) + QtPrompter::TitleBarExtra;
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    return QMessageBox::StandardButton(box.exec());
}

}  // namespace

void QtPrompter::showMessage(const QString &text, Icon icon)
{
    switch (icon) {
    case Icon::Information: ask(parent_, QMessageBox::Information, text, QMessageBox::Ok); break;
    case Icon::Warning: ask(parent_, QMessageBox::Warning, text, QMessageBox::Ok); break;
    case Icon::Error: ask(parent_, QMessageBox::Critical, text, QMessageBox::Ok); break;
    }
}

namespace {

QMessageBox::StandardButton buttonOf(Prompter::Answer answer)
{
    switch (answer) {
    case Prompter::Answer::Yes: return QMessageBox::Yes;
    case Prompter::Answer::No: return QMessageBox::No;
    case Prompter::Answer::Cancel: return QMessageBox::Cancel;
    }
    return QMessageBox::Cancel;
}

}  // namespace

bool QtPrompter::askYesNo(const QString &text, Answer defaultAnswer)
{
    const auto button = defaultAnswer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No;
    return ask(parent_, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, button) == QMessageBox::Yes;
}

Prompter::Answer QtPrompter::askYesNoCancel(const QString &text, Answer defaultAnswer)
{
    switch (ask(parent_, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                buttonOf(defaultAnswer))) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

bool QtPrompter::askText(const QString &caption, const QString &prompt, QString *value, bool secret)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent_, caption, prompt, secret ? QLineEdit::Password : QLineEdit::Normal,
                                               *value, &ok);
    if (ok)
        *value = text;
    return ok;
}

QString QtPrompter::chooseOpenFile(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent_, caption, folder, filter);
}

QStringList QtPrompter::chooseOpenFiles(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileNames(parent_, caption, folder, filter);
}

QString QtPrompter::chooseSaveFile(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getSaveFileName(parent_, caption, folder, filter);
}

QString QtPrompter::chooseFolder(const QString &caption, const QString &folder)
{
    return QFileDialog::getExistingDirectory(parent_, caption, folder);
}

}  // namespace platform
