// The program's message boxes, shown and measured: a box with a short text is still as wide as its
// title and the title bar's icon and buttons, so the title is never cut.

#include "platform/widgets/QtPrompter.h"

#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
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

// A question naming a thousand claims stays on a 1024x768 screen with its buttons (its text scrolls), a
// short one is laid out as before, and Return gives the answer the question names as its default, here
// the one that changes nothing, as Escape does. The box is shown by a probe program on a screen of that
// size.
TEST(QtPrompter, ALongQuestionFitsTheScreenAndReturnGivesItsDefault)
{
    testsupport::TempDir dir;
    const QString config = dir.file(QStringLiteral("screen.json"));
    testsupport::writeFile(config, R"({"windowFrameMargins": true, "screens": [{"name": "small", "x": 0, "y": 0, )"
                                   R"("width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    for (const int claims : {3, 998}) {
        SCOPED_TRACE(claims);
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        probe.setProcessEnvironment(env);
        probe.start(testsupport::binDir() + QStringLiteral("/message_box_probe"), {QString::number(claims)});
        ASSERT_TRUE(probe.waitForFinished(60000)) << probe.errorString().toStdString();
        QRect screen, box;
        QList<QRect> buttons;
        int scrolls = -1, answer = -1;
        for (const QByteArray &line : probe.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            const auto rect = [&f] { return QRect(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt()); };
            if (f[0] == "screen")
                screen = rect();
            else if (f[0] == "box")
                box = rect();
            else if (f[0] == "button")
                buttons << rect();
            else if (f[0] == "scrolls")
                scrolls = f[1].toInt();
            else if (f[0] == "answer")
                answer = f[1].toInt();
        }
        ASSERT_EQ(screen.height(), 768);
        EXPECT_TRUE(screen.contains(box)) << box.height() << " px high from " << box.y() << " on a " << screen.height()
                                          << " px screen";
        ASSERT_EQ(buttons.size(), 3);
        for (const QRect &button : buttons)
            EXPECT_TRUE(screen.contains(button)) << button.y();
        EXPECT_EQ(scrolls, claims > 100 ? 1 : 0);
        EXPECT_EQ(answer, int(platform::Prompter::Answer::Cancel));

        QProcess escaped;
        escaped.setProcessEnvironment(env);
        escaped.start(testsupport::binDir() + QStringLiteral("/message_box_probe"),
                      {QString::number(claims), QString(), QStringLiteral("escape")});
        ASSERT_TRUE(escaped.waitForFinished(60000)) << escaped.errorString().toStdString();
        EXPECT_TRUE(escaped.readAllStandardOutput().contains("answer 2\n")) << "Escape must answer Cancel";
    }
}
