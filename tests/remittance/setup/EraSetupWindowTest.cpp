/*
 * Exercises the setup window and the adjustments window against a temporary practice with one
 * insurance, one write-off code and one adjustment rule. The tests work the controls directly or
 * by Alt keys, then mostly read the result back through the option file or the tables, not through
 * the window that wrote it. Each test builds its own Folders, so what one stores does not reach
 * the next. The key and header tests compare captions word for word, so renaming a control or a
 * column means changing them too.
 */
#include "platform/IniFile.h"
#include "platform/db/Query.h"
#include "remittance/era/EraRuleTables.h"
#include "remittance/era/EraWorkSchema.h"
#include "remittance/setup/InsuranceOptionsTable.h"
#include "remittance/setup/RuleRows.h"
#include "remittance/setup/windows/Tfrm835Adjs.h"
#include "remittance/setup/windows/Tfrm835Setup.h"
#include "tests/support/MenuKeyWalk.h"
#include "tests/support/PracticeFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Folders {
    Folders() : practice(dir.path())
    {
        practice.insert("MWINS", {{"Code", "ACME"}, {"Name", "Acme Health"}});
        practice.insert("MWPRO", {{"Code 1", "WO"}, {"Type", "T"}, {"Description", "WRITE-OFF"}});
        own.openFolder(dir.path() + QStringLiteral("own/"));
        work.openFolder(dir.path() + QStringLiteral("835/1/"));
        // The options table has to exist before ensure() can give ACME its row. That row is the
        // single line the setup's insurance grid shows later.
        InsuranceOptionsTable(own).createMissing();
        InsuranceOptionsTable(own).ensure(QStringLiteral("ACME"));
        EraRuleTables(own).createMissing();
        EraCodePlan plan;
        // The only rule in the tables. The setup's rule grid shows it as its one row, and the
        // tests look it up again by ACME, CO and 45.
        plan.newAdjustmentRules.push_back({"ACME", "CO", "45", "WO", true, false, false});
        EraRuleTables(own).add(plan);
        eraworkschema::create(work);
        run.dataFolder = practice.dataFolder;
        run.ReceiverCode = QStringLiteral("RCV");
    }
    // Declared first because practice is constructed from dir.path() and members are initialised
    // in declaration order. Destruction runs backwards, so the connections go before the folder
    // does.
    testsupport::TempDir dir;
    testsupport::PracticeFixture practice;
    // Two databases in two folders: own keeps the insurance options and the rules, work holds the
    // working tables of one 835.
    platform::db::Connection own, work;
    RunValues run;
    testsupport::ScriptedPrompter prompter;
};

}  // namespace

TEST(Tfrm835Setup, OptionsSaveToTheReceiverFileAndCancelReadsThemBack)
{
    Folders f;
    Tfrm835Setup setup({f.run, f.own, f.practice.db, f.prompter});
    // Nothing has been saved for the receiver yet, so these are the defaults: adjustments shown,
    // denied claims not updated, and the prefix field disabled while its box is off.
    EXPECT_TRUE(setup.cbShowAdjustments->isChecked());
    EXPECT_FALSE(setup.cbUpdateClaimStatusDenied->isChecked());
    EXPECT_FALSE(setup.edtPrefix->isEnabled());
    for (QCheckBox *box : {setup.cbDefDate, setup.cbRecordAdj, setup.cbUsePrefix, setup.cbUpdateClaimStatusDenied})
        box->setChecked(true);
    // This box goes from on to off while the denied box goes from off to on, so options that
    // merely came back as defaults would fail the checks below.
    setup.cbShowAdjustments->setChecked(false);
    // setText() fills the field whether or not it is enabled, so the test does not depend on the
    // tick above having enabled it.
    setup.edtPrefix->setText(QStringLiteral("AB"));
    setup.btnSaveClick();

    const EraSetupOptions stored = EraSetupOptions::load(f.run.receiverOptionsIni());
    EXPECT_TRUE(stored.defaultDateIsPaymentDate && stored.recordAdjustments && stored.useChartPrefix && stored.updateClaimStatusDenied);
    EXPECT_FALSE(stored.showAdjustments);
    EXPECT_EQ(stored.chartPrefix, QStringLiteral("AB"));
    EXPECT_FALSE(platform::IniFile(f.run.receiverOptionsIni()).hasSection(QStringLiteral("frm835")));

    // Changed but not saved. Cancel has to read the receiver's file again, which still holds the
    // ticked value.
    setup.cbDefDate->setChecked(false);
    setup.btnCancelClick();
    EXPECT_TRUE(setup.cbDefDate->isChecked());
    EXPECT_TRUE(setup.editedOptions().updateClaimStatusDenied);
}

TEST(Tfrm835Setup, GridChangesAreStoredHoweverTheWindowCloses)
{
    Folders f;
    Tfrm835Setup setup({f.run, f.own, f.practice.db, f.prompter});
    setup.show();
    // Asserted, not just expected, because item(0, ...) on an empty grid would be a null pointer
    // in the lines below.
    ASSERT_EQ(setup.grdInsurance->rowCount(), 1);
    ASSERT_EQ(setup.grdRules->rowCount(), 1);
    // The cells are addressed by column number. The order is the one spelled out in
    // ColumnHeadersAreWords, where "Apply Reversals" is the seventh heading, index 6. Moving a
    // column means changing these numbers.
    setup.grdInsurance->item(0, 6)->setCheckState(Qt::Checked);    // ApplyReversals
    setup.grdRules->item(0, 4)->setCheckState(Qt::Checked);        // ApplySecondary
    // Cancel discards unsaved check boxes of the options, but changes made in the two grids stay
    // stored. Both lookups below go to the tables afresh.
    setup.btnCancelClick();
    EXPECT_TRUE(InsuranceOptionsTable(f.own).find(QStringLiteral("ACME"))->applyReversals);
    EXPECT_TRUE(RuleRows(f.own, RuleRows::Place::Defaults).adjustment("ACME", "CO", "45")->applySecondary);
}

TEST(Tfrm835Adjs, CancelStoresNothingAndContinueStoresTheOptions)
{
    Folders f;
    {
        EraAdjustmentList list({f.work, f.own, f.practice.db}, QStringLiteral("ACME"));
        Tfrm835Adjs window(list, f.prompter);
        window.cbApplyReversals->setChecked(true);
        window.reject();
        EXPECT_EQ(window.result(), Tfrm835Adjs::Cancelled);
    }
    // The window and its list are already destroyed here, so anything they stored while closing
    // would show up as well.
    EXPECT_FALSE(InsuranceOptionsTable(f.own).find(QStringLiteral("ACME"))->applyReversals);
    {
        EraAdjustmentList list({f.work, f.own, f.practice.db}, QStringLiteral("ACME"));
        Tfrm835Adjs window(list, f.prompter);
        window.cbApplyReversals->setChecked(true);
        // The same tick as in the first block, but left through the review button. Only the way
        // out differs, so it alone decides whether the option is stored.
        window.btnReviewClick();
        EXPECT_EQ(window.result(), Tfrm835Adjs::Review);
    }
    EXPECT_TRUE(InsuranceOptionsTable(f.own).find(QStringLiteral("ACME"))->applyReversals);
}

// Every page, check box, button and field of the setup by its letter, none shared among what the window
// shows at once; the prefix by its own label (it is typed in once "Use Chart Prefix" is ticked), and each
// of the two grids of the Adjustments page by a label of its own.
TEST(Tfrm835Setup, EveryPageCheckBoxAndFieldIsReachedByItsLetter)
{
    Folders f;
    Tfrm835Setup setup({f.run, f.own, f.practice.db, f.prompter});
    setup.cbUsePrefix->setChecked(true);
    // setChecked() emits toggled() but not clicked(), so the click handler is called by hand. It
    // must run before the keys are collected, as the prefix field is expected among them.
    setup.cbUsePrefixClick();
    ASSERT_TRUE(testsupport::showActive(&setup));
    QStringList faults;
    const QList<testsupport::FieldKey> keys = testsupport::fieldKeys(&setup, &faults);
    EXPECT_EQ(faults, QStringList{});
    const QList<QWidget *> reached = testsupport::targetsOf(keys);
    // Names the controls outright, so one that is missing from the collected keys fails under its
    // own object name even when no fault was reported.
    for (QWidget *w : std::initializer_list<QWidget *>{setup.cbDefDate, setup.cbRecordAdj, setup.cbUsePrefix, setup.edtPrefix,
                                                       setup.cbUpdateClaimStatusDenied, setup.cbShowAdjustments,
                                                       setup.grdInsurance, setup.grdRules})
        EXPECT_TRUE(reached.contains(w)) << w->objectName().toStdString();
    testsupport::expectKeysReachEachField(&setup, keys);
    setup.hide();
}

// The grids' column headers are words the clerk reads, not the stored columns' names; "Apply
// Reversal" as the adjustment list has always said it.
TEST(EraRuleGrids, ColumnHeadersAreWords)
{
    const auto headers = [](const QTableWidget *grid) {
        QStringList out;
        // horizontalHeaderItem() returns null for a column that was never given a header item, so
        // the windows must set one for each column or this loop crashes.
        for (int c = 0; c < grid->columnCount(); ++c)
            out << grid->horizontalHeaderItem(c)->text();
        return out;
    };
    const QStringList rule = {"Group Code", "Reason Code", "Adjustment Code", "Apply", "Apply Secondary",
                              "Apply Zero Payment", "Apply Reversal", "Statement Note"};
    const QStringList remark = {"Remark Code", "Apply Zero Payment", "Statement Note", "Description"};
    Folders f;
    EraAdjustmentList list({f.work, f.own, f.practice.db}, QStringLiteral("ACME"));
    Tfrm835Adjs window(list, f.prompter);
    // The adjustment window's grids have the eight rule columns plus "Description", nine in all.
    // The heading is appended to a copy, so rule still has eight for the setup's grid further
    // down.
    for (const QTableWidget *grid : {window.grdAdjustments, window.grdAdjustmentDefault})
        EXPECT_EQ(headers(grid), QStringList(rule) << "Description") << grid->objectName().toStdString();
    for (const QTableWidget *grid : {window.grdRemarks, window.grdRemarkDefault})
        EXPECT_EQ(headers(grid), remark) << grid->objectName().toStdString();
    Tfrm835Setup setup({f.run, f.own, f.practice.db, f.prompter});
    EXPECT_EQ(headers(setup.grdRules), rule);
    // Here the last heading is the plural "Apply Reversals", an option of the insurance. The rule
    // grids use the singular for a single rule.
    EXPECT_EQ(headers(setup.grdInsurance),
              (QStringList{"Insurance Code", "Payment Takeback Code", "Apply 1 Cent Charges", "Use Alternative Lookup",
                           "When Adjustment Causes Credit", "Modify Cross Over Status", "Apply Reversals"}));
}

// Every button and field by its letter, each of its own in the window (the grids through their tabs),
// and Alt+P is "Continue and Post".
TEST(Tfrm835Adjs, EveryButtonAndFieldIsReachedByItsLetter)
{
    Folders f;
    EraAdjustmentList list({f.work, f.own, f.practice.db}, QStringLiteral("ACME"));
    Tfrm835Adjs window(list, f.prompter);
    ASSERT_TRUE(testsupport::showActive(&window));
    QStringList faults;
    const QList<testsupport::FieldKey> keys = testsupport::fieldKeys(&window, &faults);
    EXPECT_EQ(faults, QStringList{});
    QStringList captions;
    // Keeps only the push buttons, in the order the keys were collected, so the comparison below
    // covers their order as well as their words.
    for (const testsupport::FieldKey &k : keys)
        if (qobject_cast<QPushButton *>(k.target))
            captions << k.caption;
    EXPECT_EQ(captions, (QStringList{"Cancel", "Continue and Review", "Continue and Post"}));
    testsupport::expectKeysReachEachField(&window, keys);

    // This key closes the window, so it comes after the walk through all the fields. The closing
    // is waited for, and the result must be ReviewAndPost, which tells this button from the plain
    // review.
    QTest::keyClick(&window, 'p', Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
    EXPECT_EQ(window.result(), Tfrm835Adjs::ReviewAndPost);
}
