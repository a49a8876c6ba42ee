/*
 * Drives the remittance windows as a user would, by filling fields and triggering buttons, and
 * checks labels, prompts and stored rows. A Windows object supplies the database and a prompter
 * that records messages and gives queued answers. The windows get both through services(). Modal
 * dialogs are answered by a timer, which has to be armed before the action that opens the dialog;
 * answers to questions likewise have to be queued before the click that asks them.
 */
#include "EobFixture.h"

#include "remittance/eob/PrimaryResultsStore.h"
#include "remittance/eob/windows/TfrmNewCAS.h"
#include "remittance/eob/windows/TfrmRemitCLA.h"
#include "remittance/eob/windows/TfrmRemitInfo.h"
#include "remittance/eob/windows/TfrmRemitTRN.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using platform::Money;

namespace {

const QString kChart = QStringLiteral("DOEJA000");
Money money(const char *text) { return *Money::parse(QLatin1String(text)); }

// services() hands out the database, the prompter and a callback that captures `this`, so declare
// this object before the window that uses it and do not move it. The callback returns `overage` as
// it is at the time of the call, so a test can change it after the window was built.
struct Windows {
    EobFixture f;
    testsupport::ScriptedPrompter prompter;
    QString overage;
    EobWindowServices services() { return {f.practice.db, prompter, [this] { return overage; }, {}}; }
};

// While the dialog runs modally: types `reason` and `amount` in the first row (unless null) and
// presses "&Save"; when the amount is refused the dialog stays open and is cancelled.
void answerDialog(TfrmNewCAS *dialog, const QString &reason, const QString &amount, bool *stayedOpen = nullptr)
{
    // The action that opens the dialog does not return until the dialog closes. The timer is
    // therefore started first and fires inside the dialog's own event loop. The strings are
    // captured by value because this function has long returned by then.
    QTimer::singleShot(0, dialog, [=] {
        // A null string leaves the preset text of the field as it is; an empty one would clear it.
        if (!reason.isNull())
            dialog->edtReason[0]->setText(reason);
        if (!amount.isNull())
            dialog->edtAmount[0]->setText(amount);
        dialog->btnSave->click();
        // The click has been handled completely by now, so a dialog that is still visible has
        // refused the entry. `stayedOpen` must still exist at this point, which holds because the
        // caller is waiting in trigger().
        if (stayedOpen)
            *stayedOpen = dialog->isVisible();
        // Without this a refused dialog would never close and the test would hang.
        if (dialog->isVisible())
            dialog->btnCancel->click();
    });
}

void addWaitingClaim(EobFixture &f, int claim, const QString &chart)
{
    f.practiceRow(QStringLiteral("MWCLA"), {{"Claim Number", claim}, {"Chart Number", chart}, {"Claim Status 1", "6"},
                                            {"Claim Status 2", "1"}, {"Secondary Billing Method", "E"}, {"EMC Receiver 2", "R1"},
                                            {"Insurance Carrier 2", "INS2"}, {"Date Created", QDate(2024, 1, 31)}});
}

}  // namespace

TEST(TfrmRemitInfo, ListsWaitingClaimsWithTheMinimumAndChangesTheirStatus)
{
    Windows w;
    // Claim 8 has the chart that sorts first and claim 7 the number that sorts first, so the two
    // list orders give different top rows.
    addWaitingClaim(w.f, 8, QStringLiteral("AAB00000"));
    addWaitingClaim(w.f, 7, kChart);
    // "Claim Status 2" is 2 here instead of 1, and the claim must stay off the list; that is why
    // two items are expected and not three.
    w.f.practiceRow(QStringLiteral("MWCLA"), {{"Claim Number", 9}, {"Chart Number", kChart}, {"Claim Status 1", "6"},
                                              {"Claim Status 2", "2"}, {"Secondary Billing Method", "E"}, {"EMC Receiver 2", "R1"}});
    w.f.practiceRow(QStringLiteral("MWERC"), {{"Chart Number", kChart}, {"Claim Number", 7}, {"Adjudication Date", QDate(2024, 3, 1)},
                                              {"Payer Amount Paid", "60"}});
    w.f.practiceRow(QStringLiteral("MWERC"), {{"Chart Number", "AAB00000"}, {"Claim Number", 8}, {"Adjudication Date", QDate(2024, 3, 1)}});
    TfrmRemitInfo window(w.services());
    // Shown twice on purpose: the second showing must rebuild the list, not append the same claims
    // again.
    window.FormShow();
    window.FormShow();
    ASSERT_EQ(window.lvClaims->columnCount(), 8);
    EXPECT_EQ(window.lvClaims->headerItem()->text(0), QStringLiteral("Status"));
    EXPECT_EQ(window.lvClaims->headerItem()->text(7), QStringLiteral("Date Created"));
    ASSERT_EQ(window.lvClaims->topLevelItemCount(), 2);
    QTreeWidgetItem *first = window.lvClaims->topLevelItem(0);
    EXPECT_EQ(first->text(0), QStringLiteral("7"));
    EXPECT_EQ(first->checkState(0), Qt::Checked);
    EXPECT_EQ(first->text(1), kChart);
    EXPECT_EQ(first->text(2), QStringLiteral("INS2"));
    EXPECT_EQ(first->text(7), QStringLiteral("1/31/2024"));
    EXPECT_EQ(first->text(4), QString());   // null "Secondary Billing Date"
    EXPECT_EQ(window.lvClaims->topLevelItem(1)->checkState(0), Qt::Unchecked);   // date without payer amount
    EXPECT_EQ(window.lblEditing->text(), QStringLiteral("Now editing claim 7"));

    // "Basic" opens the entry for the selected claim and checks the minimum again afterwards.
    window.lvClaims->setCurrentItem(window.lvClaims->topLevelItem(1));
    QString opened;
    // Takes the place of the entry window and completes claim 8, which had a date but no payer
    // amount. The check box can only change if the window looks at the database again after the
    // callback returns.
    window.openBasic = [&](int claim, const QString &chart) {
        opened = QString::number(claim) + QLatin1Char(' ') + chart;
        w.f.practice.db.execute(QStringLiteral(R"(UPDATE "MWERC" SET "Payer Amount Paid" = 5 WHERE "Claim Number" = 8)"));
    };
    window.btnBasic->click();
    EXPECT_EQ(opened, QStringLiteral("8 AAB00000"));
    EXPECT_EQ(window.lvClaims->topLevelItem(1)->checkState(0), Qt::Checked);

    // The chart order is used at the next showing.
    window.cbSecondaryIndex->setCurrentIndex(1);
    // Choosing the other order does not sort the list at once: claim 7 stays on top until FormShow
    // runs again.
    EXPECT_EQ(window.lvClaims->topLevelItem(0)->text(0), QStringLiteral("7"));
    window.FormShow();
    EXPECT_EQ(window.lvClaims->topLevelItem(0)->text(0), QStringLiteral("8"));

    window.lvClaims->setCurrentItem(window.lvClaims->topLevelItem(0));
    window.Done1->trigger();
    // Marking claim 8 as done sets this status to 6, which takes the claim out of the list and
    // leaves claim 7 alone in it.
    EXPECT_EQ(w.f.practiceValue(QStringLiteral(R"(SELECT "Claim Status 2" FROM "MWCLA" WHERE "Claim Number" = 8)")).toString(),
              QStringLiteral("6"));
    ASSERT_EQ(window.lvClaims->topLevelItemCount(), 1);
    EXPECT_EQ(window.lvClaims->topLevelItem(0)->text(0), QStringLiteral("7"));

    // The list still has a claim, but none is selected, so the button answers with a prompt.
    window.lvClaims->clearSelection();
    window.btnAdvanced->click();
    EXPECT_EQ(w.prompter.shown, QStringList{QStringLiteral("You must select a claim by clicking on the Claim Number from the list.")});
}

TEST(TfrmRemitInfo, WithoutWaitingClaimsTheButtonsDoNothing)
{
    Windows w;
    TfrmRemitInfo window(w.services());
    window.FormShow();
    bool opened = false;
    // On an empty list the buttons return silently, without the prompt that a filled list with no
    // selection gives.
    window.openBasic = window.openAdvanced = [&](int, const QString &) { opened = true; };
    window.btnBasic->click();
    window.btnAdvanced->click();
    EXPECT_EQ(window.lvClaims->topLevelItemCount(), 0);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(w.prompter.shown.isEmpty());
}

// A hand-entered row of a claim without posted payments opens as stored and is saved as shown, with
// the columns the window does not show kept; a tax of three decimals is refused and nothing written.
TEST(TfrmRemitCLA, KeepsAHandEnteredRowAndRefusesThreeDecimals)
{
    Windows w;
    // No payment is posted, so the stored 45.5 and January 9 are what the window must show.
    // "Coverage Amount" and "4 Group Code" have no field in it.
    w.f.practiceRow(QStringLiteral("MWERC"), {{"Chart Number", kChart}, {"Claim Number", 7}, {"Adjudication Date", QDate(2024, 1, 9)},
                                              {"Payer Amount Paid", "45.5"}, {"Coverage Amount", "70"}, {"4 Group Code", "OA"},
                                              {"1 Group Code", "CO"}, {"1 Reason Code 1", "45"}, {"1 Amount 1", "12"}});
    TfrmRemitCLA window(w.services());
    ASSERT_TRUE(window.prepare(7, kChart));
    EXPECT_EQ(window.lblChart->text(), kChart);
    EXPECT_EQ(window.general[ClaimPaymentEntry::PayerAmtPaid]->text(), QStringLiteral("45.5"));
    EXPECT_EQ(window.edtAdjDate->date(), QDate(2024, 1, 9));
    EXPECT_EQ(window.cbGroupCode[0]->currentText(), QStringLiteral("CO"));
    EXPECT_EQ(window.edtAmount[0][0]->text(), QStringLiteral("12"));

    window.general[ClaimPaymentEntry::Tax]->setText(QStringLiteral("12.345"));
    window.btnSaveClick();
    // One prompt that quotes the typed text; the save stops there, and the tax column is still
    // null afterwards.
    ASSERT_EQ(w.prompter.shown.size(), 1);
    EXPECT_TRUE(w.prompter.shown[0].contains(QStringLiteral("12.345")));
    EXPECT_EQ(window.general[ClaimPaymentEntry::Tax]->text(), QStringLiteral("12.345"));   // kept for correcting
    EXPECT_FALSE(PrimaryResultsStore(w.f.practice.db).claimRows(kChart, 7).at(0).tax);

    window.general[ClaimPaymentEntry::Tax]->setText(QStringLiteral("1.25"));
    window.edtReason[1][0]->setText(QStringLiteral("2"));   // group 2 has no group code: not saved
    window.btnSaveClick();
    // Read back after the second save, which must combine three things: the changed tax, the
    // values shown but not touched, and the columns without a field.
    const ClaimResult saved = PrimaryResultsStore(w.f.practice.db).claimRows(kChart, 7).at(0);
    EXPECT_EQ(saved.tax, money("1.25"));
    EXPECT_EQ(saved.payerAmountPaid, money("45.5"));
    EXPECT_EQ(saved.adjudicationDate, QDate(2024, 1, 9));
    EXPECT_EQ(saved.coverageAmount, money("70"));
    EXPECT_EQ(saved.groups[3].groupCode, QStringLiteral("OA"));
    EXPECT_EQ(saved.groups[0].reasons[0].amount, money("12"));
    EXPECT_TRUE(saved.groups[1].reasons[0].isEmpty());

    ASSERT_TRUE(window.prepare(7, kChart));
    // Queued beforehand as the answer Yes to the question that deleting asks.
    w.prompter.queue(true);
    window.btnDeleteClick();
    EXPECT_EQ(w.f.practiceCount(QStringLiteral("MWERC")), 0);
    // Claim number 0 is turned down by prepare itself, with a message, so the return value has to
    // be checked before the window is used.
    EXPECT_FALSE(window.prepare(0, kChart));
    EXPECT_EQ(w.prompter.shown.last(), QStringLiteral("The claim selected was invalid."));
}

// A charge of 100.00 paid 60.00: balance 40.00; a CO 45 of 40.00 typed in the dialog explains it and
// moves to the next charge; a negative co-insurance is refused in the dialog; cancelling an edit
// changes nothing.
TEST(TfrmRemitTRN, AdjustmentGroupsThroughTheDialog)
{
    Windows w;
    // The allowed amount equals the billed 100, which leaves nothing for an allowed adjustment.
    // Charge 102 is paid 55 on 50 and so has a negative balance of -5.
    w.f.charge(101, kChart, 7, "100", "100");
    w.f.charge(102, kChart, 7, "50");
    w.f.primaryPayment(201, 101, kChart, "-60", QDate(2024, 2, 20));
    w.f.primaryPayment(202, 102, kChart, "-55", QDate(2024, 2, 21));
    TfrmRemitTRN window(w.services());
    ASSERT_TRUE(window.prepare(7, kChart));
    EXPECT_EQ(window.lblBalance->text(), QStringLiteral("Unexplained Balance: 40.00"));
    // The claim's values cover both payments: 60 + 55 = 115, with the later of the two dates.
    EXPECT_EQ(window.edtPayerAmtPaid->text(), QStringLiteral("115"));
    EXPECT_EQ(window.edtAdjDate->date(), QDate(2024, 2, 21));

    // Amount equal to the allowed amount: refused, nothing written.
    window.tbAllowedAdj->trigger();
    EXPECT_EQ(w.prompter.shown.size(), 1);

    answerDialog(window.frmNewCAS, QStringLiteral("45"), QStringLiteral("40"));
    window.tbAddCAS->trigger();
    // 100 - 60 - 40 = 0 explains the first charge, so the window goes on to index 1 and shows the
    // balance of that charge, 50 - 55 = -5.
    EXPECT_EQ(window.currentCharge(), 1);
    EXPECT_EQ(window.lblBalance->text(), QStringLiteral("Unexplained Balance: -5.00"));
    std::vector<LineResult> rows = PrimaryResultsStore(w.f.practice.db).lineRows(101);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].group.groupCode, QStringLiteral("CO"));
    EXPECT_EQ(rows[0].group.reasons[0].amount, money("40"));

    bool stayedOpen = false;
    // Both texts are null, so the dialog is saved with what it was preset to, the balance of
    // -5.00.
    answerDialog(window.frmNewCAS, QString(), QString(), &stayedOpen);
    window.tbCoInsAdj->trigger();   // the preset -5.00
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(w.prompter.shown.last().contains(QStringLiteral("-5.00")));
    EXPECT_TRUE(PrimaryResultsStore(w.f.practice.db).lineRows(102).empty());

    // Back to the first charge, since the edit and delete actions below work on the group of the
    // current charge.
    window.grdCharges->setCurrentCell(0, 0);
    // answerDialog would press Save, so this test arms its own timer to type a new amount and
    // cancel. Capturing by reference works because trigger() returns only after the dialog is
    // closed.
    QTimer::singleShot(0, window.frmNewCAS, [&] {
        window.frmNewCAS->edtAmount[0]->setText(QStringLiteral("1"));
        window.frmNewCAS->btnCancel->click();
    });
    window.tbEditCAS->trigger();
    EXPECT_EQ(PrimaryResultsStore(w.f.practice.db).lineRows(101).at(0).group.reasons[0].amount, money("40"));
    EXPECT_EQ(window.lblID->text(), QString::number(rows[0].uniqueId));

    w.prompter.queue(true);
    window.tbDeleteCAS->trigger();
    EXPECT_TRUE(PrimaryResultsStore(w.f.practice.db).lineRows(101).empty());
    // With the CO 45 gone, the balance is again 100 - 60 = 40.
    EXPECT_EQ(window.lblBalance->text(), QStringLiteral("Unexplained Balance: 40.00"));
}

// Best Guess on a charge billed 100.00, allowed 80.00, paid 60.00: CO 45 of 20.00, PR 2 of 20.00, and
// the claim row saved; closing with an unexplained charge asks, and No keeps the window open.
TEST(TfrmRemitTRN, BestGuessThenClosing)
{
    Windows w;
    w.f.charge(101, kChart, 7, "100", "80");
    w.f.charge(102, kChart, 7, "30");
    w.f.primaryPayment(201, 101, kChart, "-60", QDate(2024, 2, 20));
    // The payment added above does not fill the charge's own paid column, so it is set here to
    // agree with the payment.
    w.f.practice.db.execute(QStringLiteral(R"(UPDATE "MWTRN" SET "Insurance 1 Amount Paid" = -60 WHERE "Entry Number" = 101)"));
    TfrmRemitTRN window(w.services());
    ASSERT_TRUE(window.prepare(7, kChart));
    window.tbBestGuess->trigger();
    const std::vector<LineResult> rows = PrimaryResultsStore(w.f.practice.db).lineRows(101);
    ASSERT_EQ(rows.size(), 2u);
    // Reason and amount run together: "45" and "20.00" give "4520.00". The next check puts the
    // group in front, so "PR", "2" and "20.00" give "PR220.00".
    EXPECT_EQ(rows[0].group.reasons[0].code + rows[0].group.reasons[0].amount->format(2), QStringLiteral("4520.00"));
    EXPECT_EQ(rows[1].group.groupCode + rows[1].group.reasons[0].code + rows[1].group.reasons[0].amount->format(2),
              QStringLiteral("PR220.00"));
    // No claim save was clicked up to here; the row comes from the best guess and holds the
    // payment's amount and date.
    const ClaimResult claim = PrimaryResultsStore(w.f.practice.db).claimRows(kChart, 7).at(0);
    EXPECT_EQ(claim.payerAmountPaid, money("60"));
    EXPECT_EQ(claim.adjudicationDate, QDate(2024, 2, 20));

    // Charge 102 (30.00, unpaid) is not explained.
    window.show();
    // The queued No answers the question asked on closing, and the close is given up.
    w.prompter.queue(false);
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(w.prompter.shown.last(), QStringLiteral("You are not done with all transactions. Do you want to quit anyway?"));
    window.edtPayerAmtPaid->setText(QStringLiteral("61"));
    window.btnSaveClaim->click();
    EXPECT_EQ(PrimaryResultsStore(w.f.practice.db).claimRows(kChart, 7).at(0).payerAmountPaid, money("61"));
    // Charge 102 is still unexplained and no further answer is queued. The window now gets this
    // text from the callback, and the close goes through.
    w.overage = QStringLiteral(";12345;");
    window.close();
    EXPECT_FALSE(window.isVisible());
}
