#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// The ceiling of a restore, decided from what an archive declares before anything is written: its
// items must fit on the disk of the reports folder with room to spare, and no large item may expand
// beyond what reports compress to (a damaged archive, or one made to fill the disk).
namespace restoreroom {

// Room that stays free on the disk once the items are written.
inline constexpr quint64 Margin = 64ULL * 1024 * 1024;
// An item larger than this may be at most MaxRatio times its compressed size.
inline constexpr quint64 RatioCheckedAbove = 1024 * 1024;
inline constexpr quint64 MaxRatio = 200;

// An archive item as the archive declares it.
struct Item {
    QString name;
    quint64 size = 0;         // once extracted
    quint64 compressed = 0;   // in the archive
};

// Why `items` cannot be restored into `folder` on a disk with `available` bytes free, in words for the
// user; empty when they can.
QString refusal(const std::vector<Item> &items, const QString &folder, quint64 available);

}  // namespace restoreroom
