/*
 * Converts between QString and the Windows-1252 byte buffers used at the library interface.
 */
#include "platform/LibraryText.h"

#include "platform/Windows1252.h"

#include <cstring>

namespace platform::librarytext {

QString read(const unsigned char *lengthPrefixed)
{
    if (!lengthPrefixed)
        return {};
    // The length byte is unsigned, giving 0 to 255, and no terminating zero is looked for.
    const int length = lengthPrefixed[0];
    return fromWindows1252(QByteArray(reinterpret_cast<const char *>(lengthPrefixed + 1), length));
}

void writeResult(unsigned char *buffer, const QString &text)
{
    if (!buffer)
        return;
    // Cutting after the conversion limits the bytes: 255 fit the length byte and, with it, fill
    // the 256-byte buffer.
    const QByteArray bytes = toWindows1252(text).left(MaxLength);
    buffer[0] = static_cast<unsigned char>(bytes.size());
    std::memcpy(buffer + 1, bytes.constData(), static_cast<size_t>(bytes.size()));
}

void writeOut(char *buffer, int maxLength, const QString &text)
{
    if (!buffer || maxLength < 0)
        return;
    const QByteArray bytes = toWindows1252(text).left(maxLength);
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
    buffer[bytes.size()] = '\0';
}

}  // namespace platform::librarytext
