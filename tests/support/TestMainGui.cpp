#include "platform/widgets/CommandGuard.h"
#include "tests/support/LocalPostgres.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's guard of window commands; a test that forces errors sets its prompter.
    platform::GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!testsupport::useEngineOfEnvironment())
        return 1;
    return RUN_ALL_TESTS();
}
