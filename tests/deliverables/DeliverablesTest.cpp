#include "platform/FileVersion.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

// The program refuses to start when one of its three libraries is missing beside it.
TEST(Deliverables, MissingLibraryStopsTheProgramAtStart)
{
    testsupport::TempDir dir;
    const QString bin = testsupport::binDir() + "/";
    ASSERT_TRUE(QFile::copy(bin + "quillon", dir.file("quillon")));
    QFile::setPermissions(dir.file("quillon"), QFile::permissions(bin + "quillon"));
    for (const char *lib : {"libquillonut.so", "libquillonco.so"})   // libquillondu.so left out
        ASSERT_TRUE(QFile::copy(bin + lib, dir.file(lib)));

    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("LD_LIBRARY_PATH");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(dir.file("quillon"), {});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(p.readAll().contains("libquillondu.so"));
}

TEST(Deliverables, EveryBinaryCarriesTheVersion)
{
    for (const char *file : {"quillon", "updatecv4", "libquillonut.so", "libquillonco.so", "libquillondu.so"})
        EXPECT_EQ(platform::fileversion::ofFile(testsupport::binDir() + "/" + file), platform::fileversion::current()) << file;
}
