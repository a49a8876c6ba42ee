/*
 * Checks that the version reported in code is four dot-separated numbers and reads back
 * identically from a built library on disk.
 */
#include "platform/FileVersion.h"
#include "tests/support/TestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(FileVersion, EachBinaryCarriesTheBuildVersion)
{
    const QString version = platform::fileversion::current();
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$").match(version).hasMatch()) << version.toStdString();
    EXPECT_EQ(platform::fileversion::ofFile(testsupport::binDir() + "/libquillonut.so"), version);
    EXPECT_EQ(platform::fileversion::ofFile(testsupport::binDir() + "/missing-file"), "");
    // An existing file without a version gives the same empty string as a missing one.
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("plain"), "no marker here");
    EXPECT_EQ(platform::fileversion::ofFile(dir.file("plain")), "");
}
