#pragma once

#include "platform/Prompter.h"

#include <QPointer>
#include <QWidget>

namespace platform {

// The Prompter of the running program: Qt message boxes and file dialogs over a parent window.
class QtPrompter final : public Prompter {
public:
    // What a title bar holds besides its title (the window's icon and buttons), in pixels: a message
    // box is at least as wide as its title and this.
    static constexpr int TitleBarExtra = 160;
    // The narrowest width a message box wraps its text to, and the height kept on the screen for a box's
    // title bar, margins and buttons besides its text: a taller text scrolls.
    static constexpr int WrapWidth = 500;
    static constexpr int BoxFrameReserve = 220;

    explicit QtPrompter(QWidget *parent = nullptr) : parent_(parent) {}
    void setParent(QWidget *parent) { parent_ = parent; }

    void showMessage(const QString &text, Icon icon = Icon::Information) override;
    bool askYesNo(const QString &text, Answer defaultAnswer = Answer::Yes) override;
    Answer askYesNoCancel(const QString &text, Answer defaultAnswer = Answer::Yes) override;
    bool askText(const QString &caption, const QString &prompt, QString *value, bool secret = false) override;
    QString chooseOpenFile(const QString &caption, const QString &folder, const QString &filter) override;
    QStringList chooseOpenFiles(const QString &caption, const QString &folder, const QString &filter) override;
    QString chooseSaveFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString chooseFolder(const QString &caption, const QString &folder) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace platform
