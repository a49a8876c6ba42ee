#include "core/windows/WindowStacking.h"

#include "tests/support/MenuKeyWalk.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

// Windows made with the main window as their parent: one shown while a modal window is open comes up
// in front of that modal window (transient for it), and in front of its own parent again once no
// modal window is open. The main window, which the modal window belongs to, is never put in front of it.
TEST(WindowStacking, AWindowShownWhileAModalWindowIsOpenComesUpInFrontOfIt)
{
    WindowStacking stacking;
    QWidget main;
    main.show();
    QDialog modal(&main);
    QDialog session(&main);
    QWindow *sessionOwner = nullptr;
    QWindow *mainOwner = reinterpret_cast<QWindow *>(1);
    QTimer::singleShot(0, &modal, [&] {
        session.show();
        sessionOwner = session.windowHandle()->transientParent();
        session.hide();
        main.hide();
        main.show();
        mainOwner = main.windowHandle()->transientParent();
        modal.reject();
    });
    modal.exec();
    EXPECT_EQ(sessionOwner, modal.windowHandle());
    EXPECT_EQ(mainOwner, nullptr);

    session.show();
    EXPECT_EQ(session.windowHandle()->transientParent(), main.windowHandle());
}

// A question asked while a window shows work in progress (the FTP session window over Electronic
// Claims) comes up in front of that window, not behind it beside the modal window; answered by its key,
// it gives the focus back to the window of the work.
TEST(WindowStacking, AQuestionDuringAJobComesUpInFrontOfTheJobsWindow)
{
    WindowStacking stacking;
    QWidget main;
    ASSERT_TRUE(testsupport::showActive(&main));
    QDialog claims(&main);
    QDialog session(&main);
    QWindow *questionOwner = nullptr;
    QWidget *activeAfter = nullptr;
    int answer = -1;
    QTimer::singleShot(0, &claims, [&] {
        session.show();
        QMessageBox question(QMessageBox::Question, QStringLiteral("Tessaline"), QStringLiteral("Continue?"),
                             QMessageBox::Yes | QMessageBox::No, &main);
        QTimer::singleShot(0, &question, [&] {
            questionOwner = question.windowHandle()->transientParent();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&question));
            QTest::keyClick(&question, Qt::Key_Return);
            if (!QTest::qWaitFor([&] { return !question.isVisible(); }))
                question.done(-1);
        });
        answer = question.exec();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &session; }));
        activeAfter = QApplication::activeWindow();
        session.hide();
        claims.reject();
    });
    claims.exec();
    EXPECT_EQ(session.windowHandle()->transientParent(), claims.windowHandle());
    EXPECT_EQ(questionOwner, session.windowHandle());
    EXPECT_EQ(answer, QMessageBox::Yes);
    EXPECT_EQ(activeAfter, &session);
}

// Closing a window gives the focus back to the program's window beneath it: a report (made by the main
// window, as the report window makes it) closed by Escape over a modal window leaves that window active,
// and that window closed by Escape leaves the main window active.
TEST(WindowStacking, ClosingAWindowGivesTheFocusBackToTheWindowBeneath)
{
    WindowStacking stacking;
    QWidget main;
    ASSERT_TRUE(testsupport::showActive(&main));
    QDialog viewer(&main);
    QWidget *activeAfterReport = nullptr;
    QTimer::singleShot(0, &viewer, [&] {
        QDialog report(&main);
        QTimer::singleShot(0, &report, [&] { QTest::keyClick(&report, Qt::Key_Escape); });
        report.exec();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &viewer; }));
        activeAfterReport = QApplication::activeWindow();
        QTest::keyClick(&viewer, Qt::Key_Escape);
    });
    viewer.exec();
    EXPECT_EQ(activeAfterReport, &viewer);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }));
}
