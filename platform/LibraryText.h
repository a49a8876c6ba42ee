#pragma once

#include <QString>

// Texts across the exported functions of the program's libraries, as their interfaces fix them:
// - a text argument is a length-prefixed string: one byte holding the length (at most 255), then
//   that many characters in the Windows Latin-1 code page; the callee copies it on entry;
// - a text result goes into a 256-byte buffer that the caller owns and passes first;
// - an out text is a caller-owned character buffer followed by its maximum length; it receives at
//   most that many characters and a terminating zero (so the buffer holds maximum length + 1).
namespace platform::librarytext {

inline constexpr int MaxLength = 255;
inline constexpr int ResultBufferSize = 256;

// The text of a length-prefixed string; empty for a null pointer.
QString read(const unsigned char *lengthPrefixed);
// Writes `text`, cut to 255 characters, as a length-prefixed string into a 256-byte buffer.
void writeResult(unsigned char *buffer, const QString &text);
// Writes `text`, cut to `maxLength` characters, and a terminating zero into `buffer`. Nothing is
// written for a null buffer or a negative length.
void writeOut(char *buffer, int maxLength, const QString &text);

}  // namespace platform::librarytext
