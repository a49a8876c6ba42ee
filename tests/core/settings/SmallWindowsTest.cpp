/*
 * Drives the small dialogs through their widgets, without a user: choosing a receiver, logging in,
 * following a job's progress and closing the splash window. Each test creates its own window, so
 * no state passes from one to the next.
 */
#include "core/data/ReceiverChoices.h"
#include "core/windows/RadioGroup.h"
#include "core/windows/TfrmChooseCHouse.h"
#include "core/windows/TfrmHTTP.h"
#include "core/windows/TfrmLogin.h"
#include "core/windows/TfrmProgress.h"
#include "core/windows/TfrmSplash.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(TfrmChooseCHouse, OffersTheReceiversAndAnswersTheChoice)
{
    TfrmChooseCHouse chooser;
    EXPECT_EQ(chooser.windowTitle(), "Choose your receiver");
    EXPECT_EQ(chooser.rgReceiver->title(), "Submit Claims to");
    EXPECT_EQ(chooser.rgReceiver->items(), receiverChoices());
    EXPECT_EQ(chooser.rgReceiver->itemIndex(), -1);

    // The index is the position in receiverChoices(), so inserting a choice before this one
    // changes the number.
    chooser.selectCode("AMGP_TX");
    EXPECT_EQ(chooser.rgReceiver->itemIndex(), 9);
    chooser.selectCode("THIN");   // not an item: nothing chosen
    EXPECT_EQ(chooser.rgReceiver->itemIndex(), -1);
    EXPECT_EQ(chooser.selectedCode(), "");

    // ChooseCHouse() returns only when the dialog is closed, so the click must be queued
    // beforehand. The zero timer fires once the dialog's event loop runs.
    const auto clickLater = [&chooser](const char *button) {
        QTimer::singleShot(0, &chooser, [&chooser, button] { chooser.findChild<QPushButton *>(button)->click(); });
    };
    clickLater("btnOK");   // OK with nothing chosen counts as Cancel
    EXPECT_EQ(chooser.ChooseCHouse(), QDialog::Rejected);
    chooser.selectCode("INGENIX");
    clickLater("btnCancel");
    EXPECT_EQ(chooser.ChooseCHouse(), QDialog::Rejected);
    // The selection made before the cancelled run is still in place, so OK now accepts it.
    clickLater("btnOK");
    EXPECT_EQ(chooser.ChooseCHouse(), QDialog::Accepted);
    EXPECT_EQ(chooser.selectedCode(), "INGENIX");
}

TEST(TfrmLogin, HoldsTheCredentialsWithTheNameInCapitalsAndThePasswordMasked)
{
    TfrmLogin login;
    EXPECT_EQ(login.windowTitle(), "Login");
    EXPECT_EQ(login.mePassword->echoMode(), QLineEdit::Password);
    // Credentials set by code keep their case; only typed names turn into capitals, as "admin"
    // does below.
    login.setCredentials("user", "tulkimer");
    EXPECT_EQ(login.userName(), "user");
    EXPECT_EQ(login.password(), "tulkimer");
    EXPECT_NE(login.mePassword->displayText(), "tulkimer");

    // The window is shown again before each way of closing it, as every one of them hides it.
    login.show();
    login.edtUserName->clear();
    QTest::keyClicks(login.edtUserName, "admin");
    EXPECT_EQ(login.userName(), "ADMIN");
    login.findChild<QPushButton *>("Button1")->click();   // OK keeps both
    EXPECT_EQ(login.password(), "tulkimer");
    login.show();
    login.close();   // closing the window keeps them too
    EXPECT_EQ(login.password(), "tulkimer");
    login.show();
    QTest::keyClick(&login, Qt::Key_Escape);   // Cancel empties both
    EXPECT_EQ(login.userName(), "");
    EXPECT_EQ(login.password(), "");
    EXPECT_FALSE(login.isVisible());
}

TEST(TfrmProgress, ShowsAJobItemByItem)
{
    TfrmProgress progress;
    EXPECT_EQ(progress.Label1->text(), "___");
    progress.beginJob(3);
    EXPECT_TRUE(progress.isVisible());
    EXPECT_FALSE(progress.isModal());
    EXPECT_EQ(progress.windowTitle(), "Progress");
    progress.nextItem("Claim 1");
    progress.nextItem("Claim 2");
    // The bar counts the items started, so the second of three already stands at 2.
    EXPECT_EQ(progress.gTotal->value(), 2);
    EXPECT_EQ(progress.gTotal->maximum(), 3);
    EXPECT_EQ(progress.Label1->text(), "Claim 2");

    progress.downloadProgress(250, 1000);
    EXPECT_EQ(progress.gCurrent->maximum(), 1000);
    EXPECT_EQ(progress.gCurrent->value(), 250);
    // Progress bars count in int, which ends at 2147483647, while 6 GiB is 6442450944. Half of the
    // bytes must still fill exactly half of the bar.
    const qint64 big = 6LL * 1024 * 1024 * 1024;   // beyond an int: scaled, same proportion
    progress.downloadProgress(big / 2, big);
    EXPECT_EQ(progress.gCurrent->value() * 2, progress.gCurrent->maximum());
    progress.endJob();
    EXPECT_FALSE(progress.isVisible());
}

TEST(TfrmSplash, ShowsTheVersionAndCloses)
{
    TfrmSplash splash("4.0.0.0", nullptr);
    EXPECT_EQ(splash.windowTitle(), "Tessaline");
    EXPECT_TRUE(splash.lblEDIVersion->text().contains("4.0.0.0"));
    // A missing product image would not fail by itself, only leave the label empty.
    EXPECT_FALSE(splash.imgProduct->pixmap().isNull());
    splash.show();
    splash.Button1->click();
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(TfrmHTTP().windowTitle(), "HTTP Setup");
}

}  // namespace
