#pragma once

#include "platform/Prompter.h"
#include "platform/widgets/QtPrompter.h"

// The prompter of the running program: Qt message boxes and dialogs, with every message and
// question also written to standard error (so a start that ends at once leaves its reason where a
// script or a test can read it). On a display-less platform ("offscreen", "minimal") nobody can
// answer a dialog: only standard error is written, questions answer No and choices are cancelled.
class ProgramPrompter final : public platform::Prompter {
public:
    ProgramPrompter();

    void setParent(QWidget *parent) { dialogs_.setParent(parent); }
    bool isInteractive() const { return interactive_; }

    void showMessage(const QString &text, Icon icon = Icon::Information) override;
    bool askYesNo(const QString &text, Answer defaultAnswer = Answer::Yes) override;
    Answer askYesNoCancel(const QString &text, Answer defaultAnswer = Answer::Yes) override;
    bool askText(const QString &caption, const QString &prompt, QString *value, bool secret = false) override;
    QString chooseOpenFile(const QString &caption, const QString &folder, const QString &filter) override;
    QStringList chooseOpenFiles(const QString &caption, const QString &folder, const QString &filter) override;
    QString chooseSaveFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString chooseFolder(const QString &caption, const QString &folder) override;

private:
    platform::QtPrompter dialogs_;
    bool interactive_;
};
