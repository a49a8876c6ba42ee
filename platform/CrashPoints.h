#pragma once

#include <QString>

#include <functional>

// Named moments of the steps that must come out whole when the program is killed half-way (a report
// fetched, filed and indexed; a remittance stored and listed; every database transaction committed,
// "committed" with the database's path). Nothing happens at them in the
// program: a test's child process sets a hook to stop itself at one, and the test then checks that
// the next run finds everything where it can take it up.
namespace platform::crashpoints {

using Hook = std::function<void(const char *point, const QString &path)>;

// Every point reached from now on goes to `hook` (empty: none).
void setHook(Hook hook);

// `point` names the moment; `path` the file it concerns.
void reached(const char *point, const QString &path);

}  // namespace platform::crashpoints
