#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

// What one worker process said: its exit status (-1 when it crashed or never ended) and its output.
struct WorkerSaid {
    int exitCode = -1;
    QString output;
};

// Starts one process of `program` (a program of the build's bin folder) per entry of `arguments`,
// each given the practice's server (as its last argument, its password through its standard input)
// when the tests run on one. Each worker connects and writes "ready"; once all have, each is told
// "go" at the same moment, so that their work overlaps. Waits for each up to `waitMs`.
std::vector<WorkerSaid> runTogether(const QString &program, const std::vector<QStringList> &arguments, int waitMs);

}  // namespace testsupport
