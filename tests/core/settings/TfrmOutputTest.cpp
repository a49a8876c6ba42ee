#include "PdfText.h"

#include "core/windows/TfrmOutput.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QPrinter>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

class TfrmOutputTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    testsupport::ScriptedPrompter prompter;
    TfrmOutput output{prompter};
    int dialogs = 0;

    void SetUp() override
    {
        output.printer().setOutputFormat(QPrinter::PdfFormat);
        output.printer().setOutputFileName(dir.file("report.pdf"));
        output.mmoOutput->setPlainText("Claim 1001 has no diagnosis.\nProvider SMITH has no NPI.\n\nEnd (3)");
    }

    void answerDialog(bool confirm)
    {
        output.setPrintDialog([this, confirm](QPrinter &, QWidget *) {
            ++dialogs;
            return confirm;
        });
    }
};

TEST_F(TfrmOutputTest, PrintsTheTextUnderTheTitleToPdf)
{
    answerDialog(true);
    ASSERT_TRUE(output.PrintReport("Claim Errors", true));
    EXPECT_EQ(dialogs, 1);
    const QByteArray pdf = testsupport::readFile(dir.file("report.pdf"));
    EXPECT_EQ(pdftext::title(pdf), "Claim Errors");
    EXPECT_EQ(pdftext::lines(pdf), (QStringList{"Claim 1001 has no diagnosis.", "Provider SMITH has no NPI.", "End (3)"}));
    EXPECT_EQ(pdftext::pageCount(pdf), 1);
}

TEST_F(TfrmOutputTest, LongTextRunsOverPagesWithoutLosingLines)
{
    QStringList text;
    for (int i = 1; i <= 150; ++i)
        text << QStringLiteral("Line %1").arg(i);
    output.mmoOutput->setPlainText(text.join('\n'));
    ASSERT_TRUE(output.PrintReport("Long", false));
    EXPECT_EQ(dialogs, 0);
    const QByteArray pdf = testsupport::readFile(dir.file("report.pdf"));
    EXPECT_EQ(pdftext::lines(pdf), text);
    EXPECT_GT(pdftext::pageCount(pdf), 1);
}

TEST_F(TfrmOutputTest, CancelledPrintDialogPrintsNothing)
{
    answerDialog(false);
    EXPECT_FALSE(output.PrintReport("Claim Errors", true));
    EXPECT_FALSE(QFileInfo::exists(dir.file("report.pdf")));
    EXPECT_FALSE(output.executePrintDialog());   // a batch print's one question, cancelled
    EXPECT_FALSE(QFileInfo::exists(dir.file("report.pdf")));

    // "&Print" asks, titles the job "Kelvarox Report", and shows nothing when cancelled.
    output.Print1->trigger();
    EXPECT_EQ(dialogs, 3);
    EXPECT_FALSE(QFileInfo::exists(dir.file("report.pdf")));
    EXPECT_TRUE(prompter.shown.isEmpty());
    answerDialog(true);
    output.Print1->trigger();
    EXPECT_EQ(pdftext::title(testsupport::readFile(dir.file("report.pdf"))), "Kelvarox Report");
}

TEST_F(TfrmOutputTest, PrinterFailureReachesTheCaller)
{
    output.printer().setOutputFileName(dir.file("no-such-folder/report.pdf"));
    EXPECT_THROW(output.PrintReport("Claim Errors", false), std::runtime_error);
    answerDialog(true);
    output.Print1->trigger();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_TRUE(prompter.shown.at(0).contains("Kelvarox Report"));
}

}  // namespace
