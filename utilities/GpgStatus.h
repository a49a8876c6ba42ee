#pragma once

#include <QList>
#include <QString>

#include <array>
#include <string_view>

// GnuPG's machine-readable status keywords ("[GNUPG:] KEYWORD ...") as the engine knows them: a fixed
// table of 70 keywords and, at the same positions, the message each one gives. A message format holds
// "%0:s" to "%3:s" for the four tokens of the status line's remainder.
namespace gpgstatus {

inline constexpr std::array<std::string_view, 70> Keywords = {
    "ENTER", "LEAVE", "ABORT", "GOODSIG", "BADSIG", "ERRSIG", "BADARMOR", "RSA_OR_IDEA", "KEYEXPIRED",
    "KEYREVOKED", "TRUST_UNDEFINED", "TRUST_NEVER", "TRUST_MARGINAL", "TRUST_FULLY", "TRUST_ULTIMATE",
    "SHM_INFO", "SHM_GET", "SHM_GET_BOOL", "SHM_GET_HIDDEN", "NEED_PASSPHRASE", "VALIDSIG", "SIG_ID",
    "ENC_TO", "NODATA", "BAD_PASSPHRASE", "NO_PUBKEY", "NO_SECKEY", "NEED_PASSPHRASE_SYM",
    "DECRYPTION_FAILED", "DECRYPTION_OKAY", "MISSING_PASSPHRASE", "GOOD_PASSPHRASE", "GOODMDC", "BADMDC",
    "ERRMDC", "IMPORTED", "IMPORT_RES", "FILE_START", "FILE_DONE", "FILE_ERROR", "BEGIN_DECRYPTION",
    "END_DECRYPTION", "BEGIN_ENCRYPTION", "END_ENCRYPTION", "DELETE_PROBLEM", "GET_BOOL", "GET_LINE",
    "GET_HIDDEN", "GOT_IT", "PROGRESS", "SIG_CREATED", "SESSION_KEY", "NOTATION_NAME", "NOTATION_DATA",
    "POLICY_URL", "BEGIN_STREAM", "END_STREAM", "KEY_CREATED", "USERID_HINT", "UNEXPECTED", "INV_RECP",
    "NO_RECP", "ALREADY_SIGNED", "SIGEXPIRED", "EXPSIG", "EXPKEYSIG", "ATTRIBUTE", "IMPORT_OK",
    "IMPORT_CHECK", "REVKEYSIG",
};

// The table position of a keyword (-1 when it is not in the table).
constexpr int position(std::string_view keyword)
{
    for (size_t i = 0; i < Keywords.size(); ++i)
        if (Keywords[i] == keyword)
            return int(i);
    return -1;
}

// The first three blank-separated words of a status line's remainder and the rest of it.
struct Ttokstr4 {
    QString tokens[4];
};

// Splits `text` into `tokens` at `separator` (see Ttokstr4); an empty text leaves them unchanged.
void SplitTokens(QChar separator, const QString &text, Ttokstr4 &tokens);

// The message of table position `position` with the tokens filled in.
QString formatMessage(int position, const Ttokstr4 &tokens);

// The status lines that GnuPG 1 wrote and GnuPG 2 expresses otherwise, derived from `statusText`
// (one "[GNUPG:] KEYWORD" line each, possibly none): GnuPG 2 reports a wrong or empty pass phrase only
// as an ERROR line with the error code of a bad or missing pass phrase, never as BAD_PASSPHRASE.
QString legacyStatusLines(const QString &statusText);

}  // namespace gpgstatus
