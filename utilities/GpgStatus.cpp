#include "utilities/GpgStatus.h"

#include <QRegularExpression>

namespace gpgstatus {

namespace {

struct SpecialMessage {
    std::string_view keyword;
    const char *format;
};

// The keywords whose message is not the keyword itself.
constexpr SpecialMessage SpecialMessages[] = {
    {"GOODSIG", "GOOD signature! %1:s%2:s%3:s"},
    {"BADSIG", "BAD signature! %1:s%2:s%3:s"},
    {"NODATA", "no valid OpenPGP data found.\\n Code:%0:s"},
    {"BAD_PASSPHRASE", "Bad Passphrase"},
    {"NO_PUBKEY", "Public key not found: %0:s"},
    {"NO_SECKEY", "Secret key not found"},
    {"NEED_PASSPHRASE_SYM", "Need Passphrase sym"},
    {"MISSING_PASSPHRASE", "You need a Passphrase"},
    {"END_ENCRYPTION", "ENCRYPTION finished"},
    {"INV_RECP", "bad public key %1:s%2:s%3:s error: %0:s"},
    {"NO_RECP", "No recipient assigned"},
};

// GnuPG error codes (the low 16 bits of an ERROR status code) of a pass phrase that was wrong or empty.
constexpr int BadPassphraseCode = 11;
constexpr int NoPassphraseCode = 177;

}  // namespace

void SplitTokens(QChar separator, const QString &text, Ttokstr4 &tokens)
{
    if (text.isEmpty())
        return;
    QString rest = text.endsWith(separator) ? text : text + separator;
    for (int i = 0; i < 3; ++i) {
        const qsizetype at = rest.indexOf(separator);
        if (at < 0) {
            tokens.tokens[i] = rest;
            rest.clear();
        } else {
            tokens.tokens[i] = rest.left(at);
            rest = rest.mid(at + 1);
        }
    }
    tokens.tokens[3] = rest;
}

QString formatMessage(int position, const Ttokstr4 &tokens)
{
    if (position < 0 || position >= int(Keywords.size()))
        return {};
    const std::string_view keyword = Keywords[size_t(position)];
    QString message = QString::fromLatin1(keyword.data(), qsizetype(keyword.size()));
    for (const SpecialMessage &special : SpecialMessages) {
        if (special.keyword == keyword)
            message = QString::fromLatin1(special.format);
    }
    // Fill the placeholders in one pass, so a token that itself reads "%1:s" stays as it is.
    static const QRegularExpression placeholder(QStringLiteral("%([0-3]):s"));
    QString result;
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(message); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += message.mid(last, match.capturedStart() - last);
        result += tokens.tokens[match.captured(1).toInt()];
        last = match.capturedEnd();
    }
    return result + message.mid(last);
}

QString legacyStatusLines(const QString &statusText)
{
    static const QRegularExpression errorLine(QStringLiteral("\\[GNUPG:\\] ERROR \\S+ (\\d+)"));
    for (auto it = errorLine.globalMatch(statusText); it.hasNext();) {
        const int code = int(it.next().captured(1).toLongLong() & 0xFFFF);
        if (code == BadPassphraseCode || code == NoPassphraseCode)
            return QStringLiteral("[GNUPG:] BAD_PASSPHRASE\n");
    }
    return {};
}

}  // namespace gpgstatus
