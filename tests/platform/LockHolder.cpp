// Holds the named lock given as its argument, says "held" (or "taken" when another process holds it),
// then waits for a line on standard input, so a test can make it end or kill it.
#include "platform/InstanceLock.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    platform::InstanceLock lock(QString::fromLocal8Bit(argv[1]));
    if (!lock.tryAcquire()) {
        std::puts("taken");
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
