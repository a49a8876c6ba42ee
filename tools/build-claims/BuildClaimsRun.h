#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

// One headless claim build: what build-claims was asked for, and the run that opens the practice the
// way the program does, takes the Claim Options of the receiver's options file, and builds the file
// through ClaimFileBuilder with the program's loop writers.
namespace buildclaims {

struct Request {
    QString receiverCode;
    QString dataFolder;
    QString claimType = QStringLiteral("P");   // "P" professional, "I" institutional
    QString sequence = QStringLiteral("P");    // "P" primary, "S" secondary
    bool diagnostic = false;
    QStringList filters;                       // the eleven filter texts of the Electronic Claims window
};

// Exit statuses of build-claims. ClaimsBusy: another workstation was building or sending the
// practice's claims, and nothing was built.
enum ExitStatus { FileBuilt = 0, BuildMessages = 1, BadArguments = 2, ClaimsBusy = 3 };

// Runs the build; prints the file's path and the claims written, or the build messages, then the
// claims left out to `out`, a progress line and errors to `err`. Needs a QCoreApplication.
int run(const Request &request, std::FILE *out, std::FILE *err);

}  // namespace buildclaims
