#pragma once

#include "platform/Prompter.h"

#include <QStringList>
#include <QVariant>

#include <deque>
#include <vector>

namespace testsupport {

// A Prompter for tests: records every text shown or asked (in `shown`), and answers questions and
// choices from a queue. An answer is a bool (Yes/No), an Answer, a QString (text, file, folder) or a
// QStringList (several files). With the queue empty, questions answer No/Cancel and choices are
// cancelled.
class ScriptedPrompter final : public platform::Prompter {
public:
    // Queued as an answer, makes the question or choice it answers throw std::runtime_error(text):
    // a command that fails while it asks.
    struct Failure {
        QString text;
    };

    QStringList shown;
    QStringList warnings;   // the texts of shown messages with a warning or error icon, also in `shown`
    // The folder each file or folder choice started in, in order.
    QStringList folders;
    std::deque<QVariant> answers;
    // The default answer (the one Return gives) of each question asked, in order.
    std::vector<Answer> defaults;

    void queue(const QVariant &answer) { answers.push_back(answer); }

    void showMessage(const QString &text, Icon icon = Icon::Information) override;
    bool askYesNo(const QString &text, Answer defaultAnswer = Answer::Yes) override;
    Answer askYesNoCancel(const QString &text, Answer defaultAnswer = Answer::Yes) override;
    bool askText(const QString &caption, const QString &prompt, QString *value, bool secret = false) override;
    QString chooseOpenFile(const QString &caption, const QString &folder, const QString &filter) override;
    QStringList chooseOpenFiles(const QString &caption, const QString &folder, const QString &filter) override;
    QString chooseSaveFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString chooseFolder(const QString &caption, const QString &folder) override;

private:
    QVariant next();
};

}  // namespace testsupport
