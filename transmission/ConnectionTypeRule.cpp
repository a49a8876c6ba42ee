#include "transmission/ConnectionTypeRule.h"

ConnectionTypeRule::Outcome ConnectionTypeRule::check(int chosen, const QString &clearinghouseCode, bool ftpReady)
{
    Outcome out;
    out.type = chosen;
    if (!isFtpKind(chosen))
        return out;
    if (!ftpReady) {
        out.type = DialupBBS;
        return out;
    }
    if (chosen == PlainFTP && !occursIn(clearinghouseCode, QStringLiteral("TMHP;"))) {
        out.type = SshFTP;
        out.message = QStringLiteral("FTP without encryption is not supported for ") + clearinghouseCode;
    }
    return out;
}

bool ConnectionTypeRule::allowsNoDownload(const QString &clearinghouseCode)
{
    return occursIn(clearinghouseCode, QStringLiteral("AVAILITY CAREVU"));
}

bool ConnectionTypeRule::offersSftpAccount(const QString &clearinghouseCode)
{
    return occursIn(clearinghouseCode, QStringLiteral("CAREVU;ENS;"));
}

bool ConnectionTypeRule::occursIn(const QString &clearinghouseCode, const QString &list)
{
    return !clearinghouseCode.isEmpty() && list.contains(clearinghouseCode);
}
