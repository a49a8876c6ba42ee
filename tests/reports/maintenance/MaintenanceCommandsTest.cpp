/*
 * Runs the maintenance commands as a user would, against the fixture's reports folder and index. A
 * scripted prompter supplies the queued yes or no answers and records messages and questions in
 * one list, so the tests can check both wording and order. Results are then confirmed in the files
 * themselves, since a command's return value alone does not show what was left untouched.
 */
#include "reports/maintenance/windows/MaintenanceCommands.h"

#include "ReportsFolderFixture.h"
#include "core/windows/TfrmOutput.h"
#include "reports/converters/Era835XmlFiles.h"
#include "reports/index/EdiFileKinds.h"
#include "tests/support/ScriptedPrompter.h"

#include <QFile>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The base class and the prompter are constructed before the commands, which are built from them;
// keep this member order.
struct Commands : ReportsFolderFixture {
    testsupport::ScriptedPrompter prompter;
    MaintenanceCommands commands{{db, folder(), "SUB1", clock, prompter, nullptr}};
};

}  // namespace

// Each command ends with its own message, also after a failure, and lists what it could not do first.
TEST(MaintenanceCommands, EndingMessages)
{
    Commands f;
    // The row is old enough to purge, but its name leads out of the reports folder, so it is
    // listed in the message.
    f.addRow("../OUTSIDE.837", "837", reportsindex::TypeTransaction, f.Today.addDays(-400));
    f.commands.Purge837();
    ASSERT_EQ(f.prompter.shown.size(), 1);
    EXPECT_TRUE(f.prompter.shown[0].contains("../OUTSIDE.837"));

    f.prompter.shown.clear();
    f.commands.PackAndIndex();
    // No 835 report has been added, so empty hooks are enough here.
    f.commands.ConvertLegacy835s(30, {});
    f.commands.FixBrokenLinks();   // removes the row above; nothing to tell
    EXPECT_EQ(f.prompter.shown, QStringList({"Done.", "Conversion Complete."}));

    f.prompter.shown.clear();
    f.writeFile("LOST.RSP", "x");
    // With the database closed the recovery fails, giving two messages: the failure first, then
    // the usual ending.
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
    // The timer must be set before the call below, which does not return until the window closes.
    // It fires while the window is open, notes that it is visible and accepts it; without it the
    // test would hang.
    QTimer::singleShot(0, &output, [&] {
        shown = output.isVisible();
        output.accept();
    });
    // The returned path is the text file, named after the document with the extension TXT.
    EXPECT_EQ(ShowEra835XmlText(output, written.xmlPath), f.path("REMIT.TXT"));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(output.mmoOutput->toPlainText().contains("Payer: ACME HEALTH"));
}

// Strip CRLF asks first and touches only X12 reports; Normalize gives an X12 report one segment a line
// again; both hand back the file's new text.
TEST(MaintenanceCommands, StripAndNormalizeTheSelectedReport)
{
    Commands f;
    const QByteArray oneLine = Interchange("997");
    f.writeFile("ACK.997", oneLine);
    f.writeFile("R.RSP", "line one\nline two\n");

    const auto normalised = f.commands.NormalizeAnsiFile("ACK.997", "997");
    ASSERT_TRUE(normalised);
    EXPECT_EQ(normalised->size(), 8);
    // A report that is not X12 yields no text.
    EXPECT_FALSE(f.commands.NormalizeAnsiFile("R.RSP", "RSP"));
    const QByteArray normalisedFile = f.content("ACK.997");

    // Answering no leaves the normalised file as it was.
    f.prompter.queue(false);
    EXPECT_FALSE(f.commands.StripCRLF("ACK.997", "997", *normalised));
    EXPECT_EQ(f.content("ACK.997"), normalisedFile);

    // Even after a yes, an RSP report is not stripped.
    f.prompter.queue(true);
    EXPECT_FALSE(f.commands.StripCRLF("R.RSP", "RSP", {"line one"}));
    EXPECT_EQ(f.content("R.RSP"), "line one\nline two\n");

    f.prompter.queue(true);
    const auto stripped = f.commands.StripCRLF("ACK.997", "997", *normalised);
    ASSERT_TRUE(stripped);
    // All eight segments now form a single line.
    EXPECT_EQ(stripped->size(), 1);
    EXPECT_FALSE(f.content("ACK.997").contains('\n') || f.content("ACK.997").contains('\r'));
    EXPECT_EQ(f.prompter.shown, QStringList({"Are you sure?", "Are you sure?", "Are you sure?"}));

    // The question comes before the file is looked for, so a missing file still uses up an answer
    // and its message comes last.
    f.prompter.queue(true);
    EXPECT_FALSE(f.commands.StripCRLF("GONE.997", "997", {}));
    EXPECT_EQ(f.prompter.shown.last(), "Could not find " + f.folder() + "GONE.997");
}

TEST(MaintenanceCommands, DecryptHandsTheReportBack)
{
    Commands f;
    testsupport::TempDir work;
    f.writeFile("R.PGP", "-----BEGIN PGP MESSAGE-----\n");
    // The result tells the caller whether the report was handed over; either way one message is
    // shown.
    EXPECT_FALSE(f.commands.Decrypt("plain", "R.PGP", work.path()));
    EXPECT_TRUE(f.commands.Decrypt("-----BEGIN PGP MESSAGE-----", "R.PGP", work.path()));
    EXPECT_EQ(f.prompter.shown, QStringList({"This file does not appear to be a PGP Encrypted File",
                                             "Reopen the Post Transmit Window to view the decrypted file."}));
    EXPECT_TRUE(QFile::exists(work.file("R.PGP")));
}
