#include "reports/maintenance/windows/MaintenanceCommands.h"

#include "ReportsFolderFixture.h"
#include "core/windows/TfrmOutput.h"
#include "reports/converters/Era835XmlFiles.h"
#include "reports/index/EdiFileKinds.h"
#include "tests/support/ScriptedPrompter.h"

#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct Commands : ReportsFolderFixture {
    testsupport::ScriptedPrompter prompter;
    MaintenanceCommands commands{{db, folder(), "SUB1", clock, prompter, nullptr}};
};

}  // namespace

// Each command ends with its own message, also after a failure, and lists what it could not do first.
TEST(MaintenanceCommands, EndingMessages)
{
    Commands f;
    f.addRow("../OUTSIDE.837", "837", reportsindex::TypeTransaction, f.Today.addDays(-400));
    f.commands.Purge837();
    ASSERT_EQ(f.prompter.shown.size(), 1);
    EXPECT_TRUE(f.prompter.shown[0].contains("../OUTSIDE.837"));

    f.prompter.shown.clear();
    f.commands.PackAndIndex();
    f.commands.ConvertLegacy835s(30, {});
    f.commands.FixBrokenLinks();   // removes the row above; nothing to tell
    EXPECT_EQ(f.prompter.shown, QStringList({"Done.", "Conversion Complete."}));

    f.prompter.shown.clear();
    f.writeFile("LOST.RSP", "x");
    f.db.close();
    f.commands.RecoverFiles();
    ASSERT_EQ(f.prompter.shown.size(), 2);
    EXPECT_EQ(f.prompter.shown.last(), "Done.");
}

// A saved 835 document is shown as text in the output window; a missing one shows nothing.
TEST(MaintenanceCommands, ShowEra835XmlText)
{
    Commands f;
    testsupport::ScriptedPrompter prompter;
    TfrmOutput output(prompter);
    EXPECT_TRUE(ShowEra835XmlText(output, f.path("MISSING.XML")).isEmpty());

    f.writeFile("REMIT.835", testsupport::readFile(testsupport::fixturePath("reports/835xml/remit.835")));
    reports::Era835XmlFiles files(f.db, f.folder(), {});
    const auto written = files.Convert835toXML(f.path("REMIT.835"));
    ASSERT_TRUE(written.ok) << written.message.toStdString();
    bool shown = false;
    QTimer::singleShot(0, &output, [&] {
        shown = output.isVisible();
        output.accept();
    });
    EXPECT_EQ(ShowEra835XmlText(output, written.xmlPath), f.path("REMIT.TXT"));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(output.mmoOutput->toPlainText().contains("Payer: ACME HEALTH"));
}
