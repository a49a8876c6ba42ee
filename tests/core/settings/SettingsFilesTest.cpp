#include "core/settings/FormGroups.h"
#include "core/settings/FormSettingsFile.h"
#include "core/settings/SettingsFiles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using settings::FormSettingsFile;
using settings::SettingsFiles;

RunValues runValues()
{
    RunValues run;
    run.ReceiverCode = "EDI01";
    run.ClearinghouseCode = "ZIRMED";
    run.submitterId = "ABC123";
    run.dataFolder = "/practice/data/";
    run.productFolder = "/medisoft/Tessaline/";
    run.localProductFolder = "/home/u/.local/share/Tessaline/";
    return run;
}

TEST(SettingsFiles, NamesTheFourFiles)
{
    const SettingsFiles files(runValues(), "4.0.0.0");
    EXPECT_EQ(files.submitterIniShared(), "/medisoft/Tessaline/ZIRMED_ABC123_4.ini");
    EXPECT_EQ(files.submitterIniLocal(), "/home/u/.local/share/Tessaline/ZIRMED_ABC123_4.ini");
    EXPECT_EQ(files.programIni(), "/medisoft/Tessaline/TSLN_4.ini");
    EXPECT_EQ(files.receiverOptionsIni(), "/practice/data/EDI01.ini");

    // A new major version and a new submitter start from new files; the version is the running one by default.
    RunValues other = runValues();
    other.submitterId = "XYZ";
    other.ClearinghouseCode = "";
    const SettingsFiles next(other, "5.2.0.1");
    EXPECT_EQ(next.submitterIniShared(), "/medisoft/Tessaline/_XYZ_5.ini");
    EXPECT_EQ(next.programIni(), "/medisoft/Tessaline/TSLN_5.ini");
    EXPECT_EQ(SettingsFiles(runValues()).programIni(), "/medisoft/Tessaline/TSLN_4.ini");
}

TEST(SettingsFiles, RefusesNamesThatAreNotOneFileName)
{
    RunValues run = runValues();
    run.submitterId = "../x";
    run.ReceiverCode = "A/B";
    const SettingsFiles files(run, "4.0.0.0");
    EXPECT_EQ(files.submitterIniShared(), "");
    EXPECT_EQ(files.submitterIniLocal(), "");
    EXPECT_EQ(files.receiverOptionsIni(), "");
    EXPECT_FALSE(files.problem(SettingsFiles::File::SubmitterShared).isEmpty());
    EXPECT_FALSE(files.problem(SettingsFiles::File::ReceiverOptions).isEmpty());
    EXPECT_EQ(files.programIni(), "/medisoft/Tessaline/TSLN_4.ini");
}

TEST(FormGroups, EveryWindowGroupHasItsSectionBaseAndFile)
{
    using File = SettingsFiles::File;
    struct Row {
        const char *window, *section;
        int group, base;
        File file;
        bool saved;
    };
    const Row expected[] = {
        {"frm837", "frm837", 100, 100, File::ReceiverOptions, true},
        {"frm837", "frm837", 101, 100, File::ReceiverOptions, true},
        {"frm837", "frm837", 102, 100, File::ReceiverOptions, true},
        {"frm835Setup", "frm835Setup", 100, 100, File::ReceiverOptions, true},
        {"frm835Setup", "frm835Setup", 101, 100, File::ReceiverOptions, true},
        {"frm835Setup", "frm835", 200, 100, File::ReceiverOptions, false},
        {"frmFTPSetup", "frmFTPSetup", 100, 100, File::SubmitterShared, true},
        {"frmFTPSetup", "frmFTPSetup", 102, 100, File::SubmitterShared, true},
        {"frmFTPSetup", "frmFTPSetup", 200, 200, File::SubmitterShared, true},
        {"frmSetup", "frmSetup", 100, 100, File::SubmitterShared, true},
        {"frmSetup", "frmSetup", 301, 300, File::Program, true},
        {"frmSetup", "frmSetup", 200, 200, File::SubmitterLocal, true},
        {"frmPostTransmitDB", "frmPostTransmitDB", 100, 100, File::SubmitterLocal, true},
    };
    const auto &groups = settings::formGroups();
    ASSERT_EQ(groups.size(), std::size(expected));
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Row &e = expected[i];
        const settings::FormGroup &g = groups[i];
        SCOPED_TRACE(std::string(e.window) + " " + std::to_string(e.group));
        EXPECT_EQ(g.window, e.window);
        EXPECT_EQ(g.section, e.section);
        EXPECT_EQ(g.group, e.group);
        EXPECT_EQ(g.base, e.base);
        EXPECT_EQ(g.file, e.file);
        EXPECT_EQ(g.saved, e.saved);
    }
    EXPECT_TRUE(settings::formStoresLabels("frmSetup"));
    EXPECT_TRUE(settings::formStoresLabels("frmFTPSetup"));
    EXPECT_FALSE(settings::formStoresLabels("frm837"));
    EXPECT_FALSE(settings::formStoresLabels("frmPostTransmitDB"));
}

TEST(FormSettingsFile, MissingKeysGiveTheDefaultsOfGroupAndBase)
{
    struct Case {
        int group, base;
        bool checked;
        int index;
    };
    const Case cases[] = {{100, 100, false, 0}, {101, 100, true, 1}, {102, 100, true, 2},
                          {200, 100, true, 100}, {200, 200, false, 0}, {301, 300, true, 1}};
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("s.ini"), "[frmSetup]\r\nbad=x\r\n");
    for (const Case &c : cases) {
        for (const QString &path : {dir.file("none.ini"), dir.file("s.ini")}) {
            const FormSettingsFile file(path, "frmSetup");
            EXPECT_EQ(file.readChecked("cb", FormSettingsFile::defaultChecked(c.group, c.base)), c.checked);
            EXPECT_EQ(file.readIndex("rg", FormSettingsFile::defaultIndex(c.group, c.base)), c.index);
            // A value that is not a number reads as the default number.
            EXPECT_EQ(file.readIndex("bad", FormSettingsFile::defaultIndex(c.group, c.base)), c.index);
            EXPECT_EQ(file.readChecked("bad", FormSettingsFile::defaultChecked(c.group, c.base)), c.checked);
            EXPECT_EQ(file.readText("edt"), "");
            EXPECT_EQ(file.readFont("reFile", {"Courier", 9}), (FormSettingsFile::Font{"Courier", 9}));
            EXPECT_FALSE(file.readMenuChecked("cbAutoPrint"));
        }
    }
}

TEST(FormSettingsFile, FailedWriteIsReported)
{
    FormSettingsFile file("/nonexistent-folder/x.ini", "frmSetup");
    EXPECT_FALSE(file.writeText("edt", "v"));
    EXPECT_FALSE(file.lastError().isEmpty());
}

}  // namespace
