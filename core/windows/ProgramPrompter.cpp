/*
 * Writes messages and questions to standard error before a Qt dialog opens, so the text is there
 * even when no dialog can. The constructor settles interactive_ from the platform name, and the
 * other methods test that flag before they touch dialogs_. The file and folder choosers write
 * nothing to standard error and return an empty result without a display.
 */
#include "core/windows/ProgramPrompter.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

void echo(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace

ProgramPrompter::ProgramPrompter()
{
    // The name is set only once the QGuiApplication exists, so create the prompter after it.
    const QString platform = QGuiApplication::platformName();
    interactive_ = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void ProgramPrompter::showMessage(const QString &text, Icon icon)
{
    echo(text);
    if (interactive_)
        dialogs_.showMessage(text, icon);
}

bool ProgramPrompter::askYesNo(const QString &text, Answer defaultAnswer)
{
    echo(text);
    // Without a display the answer is No even when defaultAnswer is Yes.
    return interactive_ && dialogs_.askYesNo(text, defaultAnswer);
}

platform::Prompter::Answer ProgramPrompter::askYesNoCancel(const QString &text, Answer defaultAnswer)
{
    echo(text);
    return interactive_ ? dialogs_.askYesNoCancel(text, defaultAnswer) : Answer::Cancel;
}

bool ProgramPrompter::askText(const QString &caption, const QString &prompt, QString *value, bool secret)
{
    echo(prompt);
    // Without a display *value stays as the caller left it.
    return interactive_ && dialogs_.askText(caption, prompt, value, secret);
}

QString ProgramPrompter::chooseOpenFile(const QString &caption, const QString &folder, const QString &filter)
{
    return interactive_ ? dialogs_.chooseOpenFile(caption, folder, filter) : QString();
}

QStringList ProgramPrompter::chooseOpenFiles(const QString &caption, const QString &folder, const QString &filter)
{
    return interactive_ ? dialogs_.chooseOpenFiles(caption, folder, filter) : QStringList();
}

QString ProgramPrompter::chooseSaveFile(const QString &caption, const QString &folder, const QString &filter)
{
    return interactive_ ? dialogs_.chooseSaveFile(caption, folder, filter) : QString();
}

QString ProgramPrompter::chooseFolder(const QString &caption, const QString &folder)
{
    return interactive_ ? dialogs_.chooseFolder(caption, folder) : QString();
}
