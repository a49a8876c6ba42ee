#include "utilities/RestoreRoom.h"

#include <QFile>

#include <algorithm>
#include <limits>

#include <sys/statvfs.h>

namespace restoreroom {

namespace {

constexpr quint64 Most = std::numeric_limits<quint64>::max();

// Whole megabytes, rounded up, as the user reads disk space.
QString megabytes(quint64 bytes)
{
    constexpr quint64 MB = 1024 * 1024;
    return QString::number(bytes / MB + (bytes % MB != 0 ? 1 : 0));
}

// Sums and products that stop at the largest value rather than wrap.
quint64 sum(quint64 a, quint64 b)
{
    return a > Most - b ? Most : a + b;
}

quint64 product(quint64 a, quint64 b)
{
    return b != 0 && a > Most / b ? Most : a * b;
}

// What `size` bytes take on a disk of `blockSize` blocks.
quint64 onDisk(quint64 size, quint64 blockSize)
{
    return product(size / blockSize + (size % blockSize != 0 ? 1 : 0), blockSize);
}

}  // namespace

Disk diskOf(const QString &path)
{
    Disk disk;
    struct statvfs status {};
    if (::statvfs(QFile::encodeName(path).constData(), &status) != 0)
        return disk;
    const quint64 unit = status.f_frsize != 0 ? status.f_frsize : status.f_bsize;
    disk.available = quint64(status.f_bavail) * unit;
    disk.blockSize = std::max<quint64>(unit, 1);
    // A disk that does not count its file entries says it has none at all.
    if (status.f_files != 0)
        disk.entries = quint64(status.f_favail);
    return disk;
}

QString refusal(const std::vector<Item> &files, quint64 folders, const QString &folder, const Disk &disk)
{
    // The folder the items are written into, and each folder below it, take a block and an entry.
    const quint64 allFolders = sum(folders, 1);
    const quint64 entries = sum(quint64(files.size()), allFolders);
    quint64 total = product(allFolders, disk.blockSize);
    for (const Item &item : files) {
        // size > MaxRatio * compressed, without overflowing.
        if (item.size > RatioCheckedAbove && item.compressed <= (item.size - 1) / MaxRatio)
            return QStringLiteral("The archive's item %1 would expand from %2 to %3 bytes, far more than reports "
                                  "compress: the archive is damaged or is no backup of reports. Nothing was restored.")
                .arg(item.name)
                .arg(item.compressed)
                .arg(item.size);
        total = sum(total, onDisk(item.size, disk.blockSize));
    }
    if (total > disk.available || disk.available - total < Margin)
        return QStringLiteral("The archive's reports take %1 MB on the disk, and the disk of %2 has %3 MB free, of "
                              "which %4 MB must stay free. Nothing was restored.")
            .arg(megabytes(total), folder, megabytes(disk.available), megabytes(Margin));
    if (disk.entries && (entries > *disk.entries || *disk.entries - entries < EntryMargin))
        return QStringLiteral("The archive holds %1 files and folders, and the disk of %2 has room for %3 more, of "
                              "which %4 must stay free. Nothing was restored.")
            .arg(entries)
            .arg(folder)
            .arg(*disk.entries)
            .arg(EntryMargin);
    return {};
}

}  // namespace restoreroom
