#include <QCoreApplication>

#include "tests/support/LocalPostgres.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!testsupport::useEngineOfEnvironment())
        return 1;
    return RUN_ALL_TESTS();
}
