#pragma once

#include <QString>

#include <functional>

// A seam for tests that inject database failures: a hook run before every statement that writes
// (INSERT, UPDATE, DELETE), with the path of the connection's database and the statement text. A hook
// that throws platform::db::Error makes the statement fail as a failing database would. The program
// itself never sets one; with none set a write costs one test of an empty function.
namespace platform::db::writehook {

using BeforeWrite = std::function<void(const QString &databasePath, const QString &sql)>;

// Sets the hook (an empty one removes it). For tests only.
void set(BeforeWrite hook);
// Runs the hook, when one is set, for a statement about to run on `databasePath`.
void before(const QString &databasePath, const QString &sql);

// Sets a hook for the life of a test scope and removes it at the end.
class Scoped {
public:
    explicit Scoped(BeforeWrite hook) { set(std::move(hook)); }
    ~Scoped() { set({}); }
    Scoped(const Scoped &) = delete;
    Scoped &operator=(const Scoped &) = delete;
};

}  // namespace platform::db::writehook
