#include "claims/builder/FileWriteFailure.h"

#include <QDir>
#include <QStorageInfo>

namespace {

// Less than this is no room for a claim file's next buffer of segments.
constexpr qint64 kFullBelowBytes = 64 * 1024;

bool saysFull(const QString &reason)
{
    return reason.contains(QLatin1String("No space left"), Qt::CaseInsensitive)
        || reason.contains(QLatin1String("quota"), Qt::CaseInsensitive);
}

}  // namespace

QString fileWriteFailure(const QString &reason, const QString &folder)
{
    const QString where = QDir::toNativeSeparators(QDir::cleanPath(folder));
    const QStorageInfo storage(folder);
    const bool full = saysFull(reason) || (storage.isValid() && storage.bytesAvailable() < kFullBelowBytes);
    if (!full)
        return reason;
    return QStringLiteral("The disk or folder %1 is full, so the claim file could not be written there (%2); free "
                          "space on it and build the claims again.")
        .arg(where, reason.isEmpty() ? QStringLiteral("no reason given") : reason);
}
