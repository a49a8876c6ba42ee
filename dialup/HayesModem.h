#pragma once

#include <QString>

#include <functional>

namespace dialup {

class SerialLine;

// Dialling a Hayes-compatible modem on an open serial line: verbose result codes are asked for,
// then the number is dialled by tone and the modem's answer is read.
namespace hayes {

enum class DialResult { Connected, NoDialtone, Busy, NoCarrier, NoAnswer, Failed };

// The number as it goes after "ATDT": control characters and ";" (which would end the dial command
// and take further commands) are left out.
QString dialString(const QString &phone);

// Waits at most `commandTimeoutMs` for the modem to take the set-up command and `connectTimeoutMs`
// for the call; `stop` is asked between reads (it runs the event loop, so an Abort reaches it).
DialResult dial(SerialLine &line, const QString &phone, int commandTimeoutMs, int connectTimeoutMs,
                const std::function<bool()> &stop);

}  // namespace hayes

}  // namespace dialup
