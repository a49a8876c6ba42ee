#include "platform/widgets/QtPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace platform {

void QtPrompter::showMessage(const QString &text, Icon icon)
{
    const QString title = QApplication::applicationDisplayName();
    switch (icon) {
    case Icon::Information: QMessageBox::information(parent_, title, text); break;
    case Icon::Warning: QMessageBox::warning(parent_, title, text); break;
    case Icon::Error: QMessageBox::critical(parent_, title, text); break;
    }
}

bool QtPrompter::askYesNo(const QString &text)
{
    return QMessageBox::question(parent_, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

Prompter::Answer QtPrompter::askYesNoCancel(const QString &text)
{
    switch (QMessageBox::question(parent_, QApplication::applicationDisplayName(), text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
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
