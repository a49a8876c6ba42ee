#include "platform/FileVersion.h"

#include "version.h"

#include <QFile>

namespace platform::fileversion {

namespace {
constexpr char kMarker[] = "\x01TSLN-FILE-VERSION=";
}

QString current()
{
    return QStringLiteral(QUILLON_FILE_VERSION);
}

QString ofFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray marker(kMarker);
    const qint64 chunk = 1 << 20;
    QByteArray carry;
    while (!file.atEnd()) {
        QByteArray data = carry + file.read(chunk);
        const auto at = data.indexOf(marker);
        if (at >= 0) {
            // The rest of the marker may lie in the next chunk.
            const qint64 need = at + marker.size() + 64;
            if (data.size() < need && !file.atEnd())
                data += file.read(need - data.size());
            const auto start = at + marker.size();
            const auto end = data.indexOf('\x01', start);
            if (end < 0)
                return {};
            return QString::fromLatin1(data.mid(start, end - start));
        }
        carry = data.right(marker.size());
    }
    return {};
}

}  // namespace platform::fileversion
