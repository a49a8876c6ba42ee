#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

struct Outcome {
    int exitCode;
    QString output;
};

Outcome runTool(const QStringList &arguments)
{
    QProcess process;
    process.start(testsupport::binDir() + "/make-demo-practice", arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

}  // namespace

TEST(MakeDemoPractice, RefusesBadArgumentsWithAMessage)
{
    testsupport::TempDir dir;
    const struct {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{}, "--data <folder> is required"},
        {{"--data", dir.path() + "P", "--claims", "many"}, "--claims needs a whole number"},
        {{"--data", dir.path() + "P", "--claims", "-3"}, "--claims needs a whole number"},
        {{"--data", dir.path() + "P", "--data-version", "0"}, "--data-version needs a whole number"},
        {{"--data", dir.path() + "P", "--seed", "x"}, "--seed needs a whole number"},
        // Folder names the settings would not give back as given: refused before anything is made.
        {{"--data", dir.path() + "a\nb/P", "--register"}, "has a backslash or a line break"},
        {{"--data", dir.path() + "a\\b/P", "--register"}, "has a backslash or a line break"},
        {{"--data", dir.path() + "P", "--root", dir.path() + "r\rs/"}, "has a backslash or a line break"},
    };
    for (const auto &c : cases) {
        const Outcome r = runTool(c.arguments);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_TRUE(r.output.contains(c.message)) << r.output.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.path() + "P/MWDDF.ADD"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
}

TEST(MakeDemoPractice, MakesAndRegistersThePractice)
{
    testsupport::IsolatedUser user;
    const QString root = user.home() + "Practices/";
    const Outcome r = runTool({"--data", root + "DEMO", "--root", root, "--claims", "3", "--register"});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_TRUE(QFile::exists(root + "DEMO/MWDDF.ADD"));
    platform::Registry registry;
    EXPECT_EQ(registry.readString("Software\\Medisoft", "Current Practice"), root + "DEMO/");
    EXPECT_EQ(registry.readString("Software\\Medisoft\\EMC Receiver", root + "DEMO/MWDDF.ADD"), "DEMO01");
}
