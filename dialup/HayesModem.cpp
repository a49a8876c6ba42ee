#include "dialup/HayesModem.h"

#include "dialup/SerialLine.h"

namespace dialup::hayes {

QString dialString(const QString &phone)
{
    QString out;
    for (const QChar c : phone)
        if (c.unicode() >= 32 && c.unicode() < 127 && c != QLatin1Char(';'))
            out += c;
    return out;
}

DialResult dial(SerialLine &line, const QString &phone, int commandTimeoutMs, int connectTimeoutMs,
                const std::function<bool()> &stop)
{
    // Echo off and verbose result codes, whatever state the last program left the modem in.
    line.send(QByteArrayLiteral("ATE0V1\r"));
    if (!line.waitFor(QByteArrayLiteral("OK"), Qt::CaseInsensitive, commandTimeoutMs))
        return DialResult::Failed;
    line.send("ATDT" + dialString(phone).toLatin1() + '\r');
    static const QList<QByteArray> results = {"CONNECT", "NO DIALTONE", "NO DIAL TONE", "BUSY",
                                              "NO CARRIER", "NO ANSWER", "ERROR"};
    switch (line.waitForAnyLine(results, connectTimeoutMs, stop)) {
    case 0:
        return DialResult::Connected;
    case 1:
    case 2:
        return DialResult::NoDialtone;
    case 3:
        return DialResult::Busy;
    case 4:
        return DialResult::NoCarrier;
    case 5:
        return DialResult::NoAnswer;
    default:
        return DialResult::Failed;
    }
}

}  // namespace dialup::hayes
