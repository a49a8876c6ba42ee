#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Everything the program asks or tells the user goes through a Prompter: message boxes, Yes/No
// questions, a line of text, file and folder choices. Windows use the Qt one; tests use the scripted
// one, which records every text and answers from a queue.
class Prompter {
public:
    enum class Icon { Information, Warning, Error };
    enum class Answer { Yes, No, Cancel };

    virtual ~Prompter() = default;

    virtual void showMessage(const QString &text, Icon icon = Icon::Information) = 0;
    // `defaultAnswer` is the button Return presses. A question whose Yes deletes or overwrites the
    // clerk's data, or marks as done what may not be, gives No or Cancel here, so that no answer by
    // a reflex does what cannot be taken back. Escape always answers No (Cancel where offered).
    virtual bool askYesNo(const QString &text, Answer defaultAnswer = Answer::Yes) = 0;
    virtual Answer askYesNoCancel(const QString &text, Answer defaultAnswer = Answer::Yes) = 0;
    // A line of text; returns false when cancelled. `secret` hides what is typed.
    virtual bool askText(const QString &caption, const QString &prompt, QString *value, bool secret = false) = 0;
    // An empty result means the user cancelled.
    virtual QString chooseOpenFile(const QString &caption, const QString &folder, const QString &filter) = 0;
    // Several files at once; an empty list means the user cancelled.
    virtual QStringList chooseOpenFiles(const QString &caption, const QString &folder, const QString &filter) = 0;
    virtual QString chooseSaveFile(const QString &caption, const QString &folder, const QString &filter) = 0;
    virtual QString chooseFolder(const QString &caption, const QString &folder) = 0;
};

}  // namespace platform
