#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// The ceiling of a restore, decided from what an archive declares before anything is written: its
// items must fit on the disk of the reports folder with room to spare, counted as the disk stores
// them (each file in whole blocks, each file and folder one of the disk's file entries), and no large
// item may expand beyond what reports compress to (a damaged archive, or one made to fill the disk).
namespace restoreroom {

// Room that stays free on the disk once the items are written.
inline constexpr quint64 Margin = 64ULL * 1024 * 1024;
// File entries (inodes) that stay free on a disk that counts them.
inline constexpr quint64 EntryMargin = 1000;
// An item larger than this may be at most MaxRatio times its compressed size.
inline constexpr quint64 RatioCheckedAbove = 1024 * 1024;
inline constexpr quint64 MaxRatio = 200;

// An archive item as the archive declares it.
struct Item {
    QString name;
    quint64 size = 0;         // once extracted
    quint64 compressed = 0;   // in the archive
};

// The free room of a disk.
struct Disk {
    quint64 available = 0;              // bytes
    quint64 blockSize = 4096;           // a file takes its size rounded up to whole blocks
    std::optional<quint64> entries;     // free file entries, where the disk tells them
};

// The free room of the disk that holds `path` (an existing file or folder); nothing free when it
// cannot be read.
Disk diskOf(const QString &path);

// Why `files` and `folders` more folders cannot be restored into `folder` on `disk`, in words for the
// user; empty when they can.
QString refusal(const std::vector<Item> &files, quint64 folders, const QString &folder, const Disk &disk);

}  // namespace restoreroom
