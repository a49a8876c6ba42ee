#include "core/data/StartArguments.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QMap>

#include <ostream>

#include <gtest/gtest.h>

namespace {

struct StartCase {
    const char *name;
    QStringList arguments;         // "%P" stands for the practice folder (without "/")
    bool databaseFile;             // the practice folder holds "MWDDF.ADD"
    QString expectedCode;
    bool expectRegistryFolder;     // the data folder came from "Current Practice"
};

// The case's name stands for it in test listings (not the bytes of its lists).
void PrintTo(const StartCase &c, std::ostream *os)
{
    *os << c.name;
}

class StartArgumentsTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartArgumentsTest, ResolvesReceiverAndFolders)
{
    const StartCase &c = GetParam();
    testsupport::TempDir dir;
    const QString argFolder = dir.path() + QStringLiteral("Practice");        // kept as given, case and all
    const QString registryFolder = dir.path() + QStringLiteral("Current");
    QDir().mkpath(argFolder);
    QDir().mkpath(registryFolder);
    if (c.databaseFile) {
        testsupport::writeFile(argFolder + QStringLiteral("/MWDDF.ADD"), "db");
        testsupport::writeFile(registryFolder + QStringLiteral("/MWDDF.ADD"), "db");
    }

    QMap<QString, QString> emc{{registryFolder + QStringLiteral("/MWDDF.ADD"), QStringLiteral("byPath01")},
                               {registryFolder, QStringLiteral("byFolder01")}};
    StartArguments::MedisoftRegistry registry;
    registry.rootDataPath = dir.path() + QStringLiteral("Root");
    registry.currentPractice = registryFolder;
    registry.emcReceiver = [&emc](const QString &name) { return emc.value(name); };

    QStringList arguments;
    for (const QString &a : c.arguments)
        arguments << QString(a).replace(QStringLiteral("%P"), argFolder);
    RunValues values;
    StartArguments::resolve(arguments, registry, values);

    const QString folder = (c.expectRegistryFolder ? registryFolder : argFolder) + QLatin1Char('/');
    EXPECT_EQ(values.ReceiverCode, c.expectedCode);
    EXPECT_EQ(values.dataFolder, folder);
    EXPECT_EQ(values.dictionaryPath, folder + QStringLiteral("MWDDF.ADD"));
    EXPECT_EQ(values.rootDataPath, dir.path() + QStringLiteral("Root/"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartArgumentsTest,
    ::testing::Values(
        // Two arguments: the code is upper-cased, the folder keeps its case and gets a "/".
        StartCase{"TwoArguments", {"demo01", "%P"}, true, "DEMO01", false},
        StartCase{"ThirdArgumentIgnored", {"demo01", "%P", "extra"}, true, "DEMO01", false},
        // Fewer than two: the command line is ignored; the registry's code keeps its case and is
        // named by the practice database path when the file exists, else by "Current Practice".
        StartCase{"OneArgumentUsesRegistry", {"IGNORED"}, true, "byPath01", true},
        StartCase{"NoArgumentsUsesRegistry", {}, true, "byPath01", true},
        StartCase{"NoDatabaseFileNamesByFolder", {}, false, "byFolder01", true},
        StartCase{"EmptyCodeStaysEmpty", {"", "%P"}, true, "", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StartArguments, FindsTheDatabaseWhateverTheCaseOfItsName)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file(QStringLiteral("mwddf.add")), "db");
    EXPECT_EQ(StartArguments::dictionaryPathIn(dir.path()), dir.file(QStringLiteral("mwddf.add")));
    EXPECT_EQ(StartArguments::dictionaryPathIn(dir.path() + QStringLiteral("none/")), dir.path() + QStringLiteral("none/MWDDF.ADD"));
}

TEST(StartArguments, MessageWithoutReceiverNamesDatabaseAndCode)
{
    RunValues values;
    values.dictionaryPath = QStringLiteral("/p/MWDDF.ADD");
    EXPECT_EQ(StartArguments::notStartedFromMedisoftMessage(values),
              QStringLiteral("This program must be executed from within the Medisoft environment. Datapath: /p/MWDDF.ADD Receiver: "));
}

}  // namespace
