#include "platform/ProgramFile.h"
#include "tests/support/ProgramFiles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// Only a whole program file of this project, of the version asked for, passes.
TEST(ProgramFile, OnlyAWholeProgramOfThisProjectPasses)
{
    const QByteArray program = testsupport::programfiles::ofVersion("3.2.0.0");
    struct Case {
        const char *label;
        QByteArray bytes;
        QString expectedVersion;
        QString refusal;   // what the message says; empty: accepted
    };
    const Case cases[] = {
        {"program", program, "", ""},
        {"program of the listed version", program, "3.2.0.0", ""},
        {"listed version with fewer numbers", program, "3.2", ""},
        {"program of another version", program, "3.2.0.1", "is version 3.2.0.0, not version 3.2.0.1"},
        {"cut at three quarters", program.left(program.size() * 3 / 4), "", "is incomplete"},
        {"cut in half", program.left(program.size() / 2), "", "is incomplete"},
        {"only the header", program.left(200), "", "is incomplete"},
        {"one byte short", program.chopped(1), "", "is incomplete"},
        {"web page", "<html><body>Maintenance</body></html>", "", "is not a program for this computer"},
        {"empty", "", "", "is empty"},
        {"another program", testsupport::programfiles::foreign(), "", "is not a program of Tessaline"},
    };
    testsupport::TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::writeFile(dir.file("quillon"), c.bytes);
        const QString refusal = platform::programfile::refusal(dir.file("quillon"), "quillon", c.expectedVersion);
        if (c.refusal.isEmpty())
            EXPECT_EQ(refusal, "");
        else
            EXPECT_TRUE(refusal.startsWith("The downloaded file quillon ") && refusal.contains(c.refusal))
                << refusal.toStdString();
    }
    EXPECT_TRUE(platform::programfile::refusal(dir.file("missing"), "missing").contains("could not be read"));
}
