// The program's message boxes, shown and measured: a box with a short text is still as wide as its
// title and the title bar's icon and buttons, so the title is never cut.

#include "platform/widgets/QtPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

TEST(QtPrompter, EveryBoxIsWideEnoughForItsTitle)
{
    const QString before = QApplication::applicationDisplayName();
    QApplication::setApplicationDisplayName(QStringLiteral("Tessaline"));
    platform::QtPrompter prompter;
    struct Case { const char *what; std::function<void()> show; };
    const Case cases[] = {
        {"message", [&] { prompter.showMessage(QStringLiteral("Text found.")); }},
        {"warning", [&] { prompter.showMessage(QStringLiteral("."), platform::Prompter::Icon::Warning); }},
        {"question", [&] { prompter.askYesNo(QStringLiteral("Go?")); }},
        {"question with cancel", [&] { prompter.askYesNoCancel(QStringLiteral("Go?")); }},
    };
    for (const Case &c : cases) {
        QString title;
        int width = 0, needed = 0;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            width = box->width();
            QFont bold = box->font();
            bold.setBold(true);
            needed = QFontMetrics(bold).horizontalAdvance(title) + platform::QtPrompter::TitleBarExtra;
            box->reject();
        });
        c.show();
        EXPECT_EQ(title, QStringLiteral("Tessaline")) << c.what;
        EXPECT_GE(width, needed) << c.what;
    }
    QApplication::setApplicationDisplayName(before);
}
