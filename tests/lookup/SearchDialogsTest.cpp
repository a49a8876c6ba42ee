#include "tests/support/LookupPractice.h"

#include "lookup/LookupList.h"
#include "lookup/windows/TfrmSrchInsurance.h"
#include "lookup/windows/TfrmSrchPatient.h"
#include "lookup/windows/TfrmSrchProcedure.h"
#include "lookup/windows/TfrmSrchProvider.h"
#include "platform/PracticeLogin.h"
#include "platform/Registry.h"
#include "platform/db/Connection.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using testsupport::column;
using testsupport::practicePath;
using testsupport::whenModal;

namespace {

// Chooses a combo item as the user does.
void choose(TfrmSrchBase &dialog, const QString &item)
{
    const int index = dialog.ComboBox1->findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    dialog.ComboBox1->setCurrentIndex(index);
    emit dialog.ComboBox1->activated(index);
}

int currentRow(const TfrmSrchBase &dialog) { return dialog.DBGrid1->currentIndex().row(); }
QString current(const TfrmSrchBase &dialog, const QString &column)
{
    return dialog.AdsQuery1->value(currentRow(dialog), column);
}

}  // namespace

TEST(SearchDialogs, PatientByLastNameMovesToTheFirstAtOrAfterTheTypedText)
{
    TfrmSrchPatient dialog;
    EXPECT_EQ(dialog.windowTitle(), "Patient Search");
    EXPECT_EQ(dialog.ComboBox1->currentText(), "Chart Number");
    QString lastName;
    whenModal([&](QWidget *shown) {
        ASSERT_EQ(shown, &dialog);
        EXPECT_EQ(dialog.AdsQuery1->value(0, "Chart Number"), column(R"(SELECT MIN("Chart Number") FROM "MWPAT")").value(0));
        EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4}$").match(dialog.AdsQuery1->value(0, "Date of Birth")).hasMatch());
        choose(dialog, "Last Name");
        QTest::keyClicks(dialog.Edit1, "smi");
        EXPECT_EQ(dialog.Edit1->text(), "SMI");   // typed in lower case, shown and searched in upper case
        lastName = current(dialog, "Last Name");
        dialog.btnSelect->click();
    });
    const QString chart = dialog.GetPatient(practicePath());

    EXPECT_FALSE(dialog.AdsConnection1.isOpen());
    EXPECT_EQ(column(QStringLiteral(R"(SELECT "Last Name" FROM "MWPAT" WHERE "Chart Number" = '%1')").arg(chart)),
              QStringList{lastName});
    // No patient's last name lies between the typed text and the one found.
    for (const QString &name : column(R"(SELECT "Last Name" FROM "MWPAT")"))
        EXPECT_FALSE(name.toUpper() >= "SMI" && name.toUpper() < lastName.toUpper()) << name.toStdString();
    EXPECT_GE(lastName.toUpper(), "SMI");
}

TEST(SearchDialogs, ProviderOpensByCodeAndReturnsTheDoubleClickedRow)
{
    testsupport::IsolatedUser user;
    platform::Registry().writeString(platform::practicelogin::SettingKey, platform::practicelogin::SettingValue, "s3cret");
    TfrmSrchProvider dialog;
    EXPECT_EQ(dialog.windowTitle(), "Provider Search");
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), -1);
    EXPECT_EQ(dialog.ComboBox1->placeholderText(), "Code");
    whenModal([&](QWidget *) {
        EXPECT_EQ(dialog.AdsConnection1.handle().userName(), "user");
        EXPECT_EQ(dialog.AdsConnection1.handle().password(), "s3cret");
        EXPECT_EQ(dialog.AdsQuery1->columnCount(), 4);
        EXPECT_EQ(currentRow(dialog), 0);
        EXPECT_EQ(current(dialog, "Code"), "DR1");
        const QModelIndex second = dialog.AdsQuery1->index(1, 2);
        dialog.DBGrid1->setCurrentIndex(second);
        emit dialog.DBGrid1->doubleClicked(second);
    });
    EXPECT_EQ(dialog.GetProvider(practicePath()), "DR2");

    // The next search on the same practice keeps the connection; Cancel returns nothing.
    whenModal([&](QWidget *) { dialog.btnCancel->click(); });
    EXPECT_EQ(dialog.GetProvider(practicePath()), "");
    EXPECT_TRUE(dialog.AdsConnection1.isOpen());
}

// The search dialogs log in as the program does: upper case where the practice holds the marker file.
TEST(SearchDialogs, PasswordIsUpperCasedByThePracticesMarkerFile)
{
    testsupport::IsolatedUser user;
    platform::Registry().writeString(platform::practicelogin::SettingKey, platform::practicelogin::SettingValue, "s3cret");
    QFile marker(QFileInfo(practicePath()).absolutePath() + QStringLiteral("/tslnallcaps.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    TfrmSrchProvider dialog;
    whenModal([&](QWidget *) {
        EXPECT_EQ(dialog.AdsConnection1.handle().password(), "S3CRET");
        dialog.btnCancel->click();
    });
    dialog.GetProvider(practicePath());
    marker.remove();
}

TEST(SearchDialogs, InsuranceListsEveryColumnAndFindsANameExactly)
{
    TfrmSrchInsurance dialog;
    EXPECT_EQ(dialog.windowTitle(), "Insurance Search");
    const QString name = column(R"(SELECT "Name" FROM "MWINS" WHERE "Code" = 'HUM01')").value(0);
    ASSERT_FALSE(name.isEmpty());
    whenModal([&](QWidget *) {
        EXPECT_EQ(dialog.AdsQuery1->columnCount(), dialog.AdsConnection1.columns("MWINS").size());
        QTest::keyClicks(dialog.Edit1, name);
        choose(dialog, "Name");
        EXPECT_EQ(current(dialog, "Name"), name);
        dialog.btnSelect->click();
    });
    EXPECT_EQ(dialog.GetInsurance(practicePath()), "HUM01");
}

TEST(SearchDialogs, ProcedureByTypeAndByDescription)
{
    const QStringList all = column(R"(SELECT "Code 1" FROM "MWPRO")");
    const QStringList typeA = column(R"(SELECT "Code 1" FROM "MWPRO" WHERE "Type" = 'A')");
    ASSERT_LT(typeA.size(), all.size());

    struct Case {
        QString filter;
        int rows;
    };
    for (const Case &c : {Case{"", int(all.size())}, Case{"A", int(typeA.size())}}) {
        SCOPED_TRACE(c.filter.toStdString());
        TfrmSrchProcedure dialog;
        EXPECT_EQ(dialog.windowTitle(), "Procedure Search");
        whenModal([&](QWidget *) {
            EXPECT_EQ(dialog.AdsQuery1->rowCount(), c.rows);
            for (int row = 0; !c.filter.isEmpty() && row < dialog.AdsQuery1->rowCount(); ++row)
                EXPECT_EQ(dialog.AdsQuery1->value(row, "Type"), c.filter);
            dialog.btnCancel->click();
        });
        QString description = "left over";
        EXPECT_EQ(dialog.GetProcedure(practicePath(), c.filter, &description), "");
        EXPECT_EQ(description, "");
    }

    TfrmSrchProcedure dialog;
    whenModal([&](QWidget *) {
        QTest::keyClicks(dialog.Edit1, "insurance payment");
        choose(dialog, "Description");
        QStringList descriptions;
        for (int row = 0; row < dialog.AdsQuery1->rowCount(); ++row)
            descriptions << dialog.AdsQuery1->value(row, "Description").toUpper();
        EXPECT_TRUE(std::is_sorted(descriptions.begin(), descriptions.end()));
        EXPECT_EQ(current(dialog, "Description"), "INSURANCE PAYMENT");
        dialog.btnSelect->click();
    });
    QString description;
    const QString code = dialog.GetProcedure(practicePath(), "", &description);
    EXPECT_EQ(description, "INSURANCE PAYMENT");
    EXPECT_EQ(column(QStringLiteral(R"(SELECT "Description" FROM "MWPRO" WHERE "Code 1" = '%1')").arg(code)),
              QStringList{description});
}

TEST(SearchDialogs, DatabaseErrorsLeaveTheOperationWithoutShowingTheDialog)
{
    testsupport::TempDir dir;
    TfrmSrchPatient patient;
    EXPECT_THROW(patient.GetPatient(dir.file("MWDDF.ADD")), platform::db::Error);

    testsupport::writeFile(dir.file("EMPTY.ADD"), {});   // a database without the practice's tables
    TfrmSrchProvider provider;
    EXPECT_THROW(provider.GetProvider(dir.file("EMPTY.ADD")), platform::db::Error);
    EXPECT_FALSE(patient.isVisible() || provider.isVisible());
}

// Every column is as wide as its caption and its longest text, and the window shows all of them.
// With QUILLON_SCREENSHOTS=<folder> each dialog is also saved as a picture.
TEST(SearchDialogs, ColumnsShowTheirCaptionsAndTextsWhole)
{
    TfrmSrchPatient patient;
    TfrmSrchProvider provider;
    TfrmSrchInsurance insurance;
    TfrmSrchProcedure procedure;
    const std::vector<std::pair<TfrmSrchBase *, std::function<void()>>> dialogs = {
        {&patient, [&] { patient.GetPatient(practicePath()); }},
        {&provider, [&] { provider.GetProvider(practicePath()); }},
        {&insurance, [&] { insurance.GetInsurance(practicePath()); }},
        {&procedure, [&] { QString description; procedure.GetProcedure(practicePath(), {}, &description); }},
    };
    const QString pictures = qEnvironmentVariable("QUILLON_SCREENSHOTS");
    for (const auto &[dialog, open] : dialogs) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        whenModal([&, dialog = dialog](QWidget *) {
            QTableView *grid = dialog->DBGrid1;
            int total = 0;
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                const QString caption = grid->model()->headerData(c, Qt::Horizontal).toString();
                EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->fontMetrics().horizontalAdvance(caption))
                    << caption.toStdString();
                int longest = 0;
                for (int r = 0; r < grid->model()->rowCount(); ++r)
                    longest = std::max(longest, grid->fontMetrics().horizontalAdvance(grid->model()->index(r, c).data().toString()));
                EXPECT_GE(grid->columnWidth(c), longest) << caption.toStdString();
                total += grid->columnWidth(c);
            }
            // Within what the screen allows (the test screen is narrow).
            const int screenWidth = dialog->screen()->availableGeometry().width();
            EXPECT_GE(grid->viewport()->width(), std::min(total, screenWidth - 80)) << "columns cut off on the right";
            if (!pictures.isEmpty())
                dialog->grab().save(pictures + "/" + dialog->objectName() + ".png");
            dialog->btnCancel->click();
        });
        open();
    }
}
