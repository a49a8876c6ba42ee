#include "tests/support/ProgramFiles.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace testsupport::programfiles {

QByteArray ofVersion(const QString &version)
{
    QByteArray bytes = testsupport::readFile(testsupport::binDir() + "/marked_program");
    const QByteArray marker = "\x01TSLN-FILE-VERSION=";
    const qsizetype start = bytes.indexOf(marker) + marker.size();
    const qsizetype end = bytes.indexOf('\x01', start);
    EXPECT_GT(start, marker.size() - 1) << "marked_program carries no version marker";
    const QByteArray text = version.toLatin1() + '\x01';
    EXPECT_LE(text.size(), end - start + 1) << "version text too long for the marker";
    bytes.replace(start, text.size(), text);
    return bytes;
}

QByteArray foreign()
{
    return testsupport::readFile(QStringLiteral("/usr/bin/true"));
}

}  // namespace testsupport::programfiles
