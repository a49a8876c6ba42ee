#include "tests/support/ScriptedPrompter.h"

#include <stdexcept>

namespace testsupport {


QVariant ScriptedPrompter::next()
{
    if (answers.empty())
        return {};
    QVariant v = answers.front();
    answers.pop_front();
    if (v.metaType() == QMetaType::fromType<Failure>())
        throw std::runtime_error(v.value<Failure>().text.toStdString());
    return v;
}

void ScriptedPrompter::showMessage(const QString &text, Icon icon)
{
    shown << text;
    if (icon != Icon::Information)
        warnings << text;
}

bool ScriptedPrompter::askYesNo(const QString &text, Answer defaultAnswer)
{
    shown << text;
    defaults.push_back(defaultAnswer);
    return next().toBool();
}

platform::Prompter::Answer ScriptedPrompter::askYesNoCancel(const QString &text, Answer defaultAnswer)
{
    shown << text;
    defaults.push_back(defaultAnswer);
    const QVariant v = next();
    if (v.typeId() == QMetaType::fromType<Answer>().id())
        return v.value<Answer>();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? Answer::Yes : Answer::No;
    return Answer::Cancel;
}

bool ScriptedPrompter::askText(const QString &caption, const QString &prompt, QString *value, bool)
{
    shown << caption + QLatin1String(": ") + prompt;
    const QVariant v = next();
    if (!v.isValid())
        return false;
    *value = v.toString();
    return true;
}

QString ScriptedPrompter::chooseOpenFile(const QString &caption, const QString &folder, const QString &)
{
    shown << caption;
    folders << folder;
    return next().toString();
}

QStringList ScriptedPrompter::chooseOpenFiles(const QString &caption, const QString &folder, const QString &)
{
    shown << caption;
    folders << folder;
    return next().toStringList();
}

QString ScriptedPrompter::chooseSaveFile(const QString &caption, const QString &folder, const QString &)
{
    shown << caption;
    folders << folder;
    return next().toString();
}

QString ScriptedPrompter::chooseFolder(const QString &caption, const QString &folder)
{
    shown << caption;
    folders << folder;
    return next().toString();
}

}  // namespace testsupport
