#include "platform/db/FileWriteBack.h"

#include "platform/db/SqliteStatement.h"

#include <sqlite3.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>

namespace platform::db {

namespace {
// Enough for the disk to take in one go, little enough for the commit to find most of a load written.
constexpr off_t kStep = 4 * 1024 * 1024;

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A descriptor this process already holds on `file`: SQLite's own. Opening one of our own would not do:
// closing it would, by POSIX's rules for record locks, drop every lock the process holds on the file,
// SQLite's included, and let another workstation into the middle of the transaction.
int heldDescriptor(const struct stat &file)
{
    DIR *open = ::opendir("/proc/self/fd");
    if (!open)
        return -1;
    int found = -1;
    while (const dirent *entry = ::readdir(open)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat held {};
        if (end != entry->d_name && *end == '\0' && fd != ::dirfd(open) && ::fstat(int(fd), &held) == 0
            && S_ISREG(held.st_mode) && sameFile(held, file)) {
            found = int(fd);
            break;
        }
    }
    ::closedir(open);
    return found;
}
}  // namespace

FileWriteBack::FileWriteBack(const Connection &connection)
{
    if (!connection.sqlite())
        return;
    const char *name = sqlite3_db_filename(connection.sqlite()->db(), "main");
    if (name && *name && ::stat(name, &file_) == 0)
        fd_ = heldDescriptor(file_);
}

void FileWriteBack::step()
{
    // The descriptor is checked again each time: should SQLite have closed it, its number may name
    // another file by now.
    struct stat held {};
    if (fd_ < 0 || ::fstat(fd_, &held) != 0 || !sameFile(held, file_) || held.st_size < started_ + kStep)
        return;
    started_ = held.st_size;
    // A failure only leaves the writing to the commit's sync, as without this.
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

}  // namespace platform::db
