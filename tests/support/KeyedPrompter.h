#pragma once

#include "platform/Prompter.h"

#include <QStringList>

namespace testsupport {

// A Prompter whose questions are the program's real question boxes (the Qt prompter's), each answered
// by one key as a clerk answers it: Return (the box's default button) or Escape. Messages are recorded,
// not shown; a text or file choice is cancelled. Needs a QApplication.
class KeyedPrompter final : public platform::Prompter {
public:
    explicit KeyedPrompter(int key) : key_(key) {}

    QStringList shown;           // every message and question, in order
    QList<Answer> answers;       // what the key answered, one per question

    void showMessage(const QString &text, Icon icon = Icon::Information) override;
    bool askYesNo(const QString &text, Answer defaultAnswer = Answer::Yes) override;
    Answer askYesNoCancel(const QString &text, Answer defaultAnswer = Answer::Yes) override;
    bool askText(const QString &, const QString &, QString *, bool = false) override { return false; }
    QString chooseOpenFile(const QString &, const QString &, const QString &) override { return {}; }
    QStringList chooseOpenFiles(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseSaveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }

private:
    // Presses the key on the question box as soon as it is shown.
    void pressWhenShown();

    int key_;
};

}  // namespace testsupport
