#pragma once

#include <QtGlobal>

#include <optional>

namespace platform::db {

class Connection;

// While it lives, an SQLite connection keeps up to `kib` KiB of the file's pages in memory (SQLite's
// own default is about 2 MiB), so work that reads the same pages again and again (a claim build
// looking up claims, cases, patients and charges by key) reads each from the file once; the size
// before comes back when it ends. On a server it does nothing. Throws Error.
class PageCacheScope {
public:
    PageCacheScope(Connection &connection, int kib);
    ~PageCacheScope();
    PageCacheScope(const PageCacheScope &) = delete;
    PageCacheScope &operator=(const PageCacheScope &) = delete;

private:
    Connection &connection_;
    std::optional<qlonglong> before_;   // SQLite's own figure (negative: KiB; positive: pages)
};

}  // namespace platform::db
