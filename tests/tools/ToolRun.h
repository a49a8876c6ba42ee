#pragma once

#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

// One run of a tool of the build's bin folder: its exit status and what it printed.
namespace tooltest {

struct Outcome {
    int exitCode;
    QString out;
    QString err;
};

inline Outcome run(const QString &tool, const QStringList &arguments, int milliseconds = 240000)
{
    QProcess process;
    process.start(testsupport::binDir() + QLatin1Char('/') + tool, arguments);
    EXPECT_TRUE(process.waitForFinished(milliseconds));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace tooltest
