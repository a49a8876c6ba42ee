#pragma once

#include "platform/transfer/FtpClient.h"

#include <QString>

#include <optional>

// The protocol codes of the clearinghouse session table and the transfer each one means:
// 0 plain FTP, 1 SFTP, 2 FTP over explicit TLS with the files sent in the clear, 3 FTP over explicit
// TLS with the files protected too, 4 FTP over implicit TLS.
namespace connectionmodes {

struct TransferMode {
    int code = 0;
    platform::transfer::FtpClient::Protocol protocol = platform::transfer::FtpClient::Protocol::Ftp;
    bool encrypted = false;   // login and commands protected
    const char *words = "";   // for the status log
};

// The mode of a protocol code; none for a code outside 0 to 4.
std::optional<TransferMode> modeOfCode(int code);

bool isTls(platform::transfer::FtpClient::Protocol protocol);

// libcurl 7.87.0 up to (not including) 8.0.0 cannot open the protected data connection of active-mode
// FTP over TLS (the transfer hangs until the time-out); Debian 12 ships 7.88.1. Tells whether the
// running libcurl is one of those.
bool activeTlsBroken();
// The version text of the running libcurl ("7.88.1").
QString transferLibraryVersion();

}  // namespace connectionmodes
