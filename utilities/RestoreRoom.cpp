#include "utilities/RestoreRoom.h"

#include <limits>

namespace restoreroom {

namespace {

// Whole megabytes, rounded up, as the user reads disk space.
QString megabytes(quint64 bytes)
{
    constexpr quint64 MB = 1024 * 1024;
    return QString::number(bytes / MB + (bytes % MB != 0 ? 1 : 0));
}

}  // namespace

QString refusal(const std::vector<Item> &items, const QString &folder, quint64 available)
{
    quint64 total = 0;
    for (const Item &item : items) {
        // size > MaxRatio * compressed, without overflowing.
        if (item.size > RatioCheckedAbove && item.compressed <= (item.size - 1) / MaxRatio)
            return QStringLiteral("The archive's item %1 would expand from %2 to %3 bytes, far more than reports "
                                  "compress: the archive is damaged or is no backup of reports. Nothing was restored.")
                .arg(item.name)
                .arg(item.compressed)
                .arg(item.size);
        total = item.size > std::numeric_limits<quint64>::max() - total ? std::numeric_limits<quint64>::max()
                                                                        : total + item.size;
    }
    if (total > available || available - total < Margin)
        return QStringLiteral("The archive's reports need %1 MB, and the disk of %2 has %3 MB free, of which %4 MB "
                              "must stay free. Nothing was restored.")
            .arg(megabytes(total), folder, megabytes(available), megabytes(Margin));
    return {};
}

}  // namespace restoreroom
