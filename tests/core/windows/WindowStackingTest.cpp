#include "core/windows/WindowStacking.h"

#include <QDialog>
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
