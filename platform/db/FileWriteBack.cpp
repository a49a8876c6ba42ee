#include "platform/db/FileWriteBack.h"

#include "platform/db/SqliteStatement.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::db {

namespace {
// Enough for the disk to take in one go, little enough for the commit to find most of a load written.
constexpr off_t kStep = 4 * 1024 * 1024;
}  // namespace

FileWriteBack::FileWriteBack(const Connection &connection)
{
    if (!connection.sqlite())
        return;
    const char *name = sqlite3_db_filename(connection.sqlite()->db(), "main");
    if (name && *name)
        file_ = ::open(name, O_RDONLY | O_CLOEXEC);
}

FileWriteBack::~FileWriteBack()
{
    if (file_ >= 0)
        ::close(file_);
}

void FileWriteBack::step()
{
    struct stat file {};
    if (file_ < 0 || ::fstat(file_, &file) != 0 || file.st_size < started_ + kStep)
        return;
    started_ = file.st_size;
    // A failure only leaves the writing to the commit's sync, as without this.
    ::sync_file_range(file_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

}  // namespace platform::db
