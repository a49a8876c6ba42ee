/*
 * Checks how the settings file paths are put together from the run values and the program version,
 * and that codes unfit for a file name give no path.
 */
#include "core/settings/SettingsFiles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using settings::SettingsFiles;

// The product folder and the local one differ, so a mixed-up path is noticed.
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
    // An empty clearinghouse code leaves its place empty, so the name starts with the underscore.
    other.ClearinghouseCode = "";
    const SettingsFiles next(other, "5.2.0.1");
    EXPECT_EQ(next.submitterIniShared(), "/medisoft/Tessaline/_XYZ_5.ini");
    EXPECT_EQ(next.programIni(), "/medisoft/Tessaline/TSLN_5.ini");
    // Without a version argument the running program's is used, so this line has to follow a new
    // major version.
    EXPECT_EQ(SettingsFiles(runValues()).programIni(), "/medisoft/Tessaline/TSLN_4.ini");
}

TEST(SettingsFiles, RefusesNamesThatAreNotOneFileName)
{
    RunValues run = runValues();
    run.submitterId = "../x";
    // Both values contain a slash and would lead into another folder.
    run.ReceiverCode = "A/B";
    const SettingsFiles files(run, "4.0.0.0");
    EXPECT_EQ(files.submitterIniShared(), "");
    EXPECT_EQ(files.submitterIniLocal(), "");
    EXPECT_EQ(files.receiverOptionsIni(), "");
    EXPECT_FALSE(files.problem(SettingsFiles::File::SubmitterShared).isEmpty());
    EXPECT_FALSE(files.problem(SettingsFiles::File::ReceiverOptions).isEmpty());
    // The program file uses neither code and stays available.
    EXPECT_EQ(files.programIni(), "/medisoft/Tessaline/TSLN_4.ini");
}

}  // namespace
