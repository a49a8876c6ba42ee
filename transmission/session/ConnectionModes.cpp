#include "transmission/session/ConnectionModes.h"

#include <curl/curl.h>

#include <array>

namespace connectionmodes {

using Protocol = platform::transfer::FtpClient::Protocol;

std::optional<TransferMode> modeOfCode(int code)
{
    static const std::array<TransferMode, 5> modes = {{
        {0, Protocol::Ftp, false, "FTP without encryption"},
        {1, Protocol::Sftp, true, "SFTP"},
        {2, Protocol::FtpExplicitTlsClearData, true, "FTP over explicit TLS, files sent in the clear"},
        {3, Protocol::FtpExplicitTls, true, "FTP over explicit TLS"},
        {4, Protocol::FtpImplicitTls, true, "FTP over implicit TLS"},
    }};
    if (code < 0 || code >= int(modes.size()))
        return std::nullopt;
    return modes[size_t(code)];
}

bool isTls(Protocol protocol)
{
    return protocol == Protocol::FtpExplicitTls || protocol == Protocol::FtpImplicitTls
        || protocol == Protocol::FtpExplicitTlsClearData;
}

bool activeTlsBroken()
{
    const unsigned version = curl_version_info(CURLVERSION_NOW)->version_num;
    return version >= 0x075700 && version < 0x080000;
}

QString transferLibraryVersion()
{
    return QString::fromLatin1(curl_version_info(CURLVERSION_NOW)->version);
}

}  // namespace connectionmodes
