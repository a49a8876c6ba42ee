#pragma once

#include <QString>

#include <cstdio>

// One headless run of the 835 road, through the windows' own path with no window: the 835 list of
// the receiver's reports folder, the payer-to-carrier mapping, the review with the carrier's saved
// setup, the posting and its undo.
namespace post835 {

enum class Command { List, Post, Undo };

struct Request {
    QString receiverCode;
    QString dataFolder;
    Command command = Command::List;
    int eobId = 0;
    QString carrier;       // --carrier: the carrier to map the payer to
    bool yes = false;      // --yes: the posting's questions are answered Yes (otherwise No)
};

// Exit statuses of post-835.
// MoneyToEnter: posted and marked applied, but money of the check is left for the clerk to enter by
// hand (provider-level adjustments: interest, takebacks; a claim's payment no service line carries).
// A database server's refusal ends the run with toolexit::ServerRefused (5).
enum ExitStatus { Done = 0, NotDone = 1, BadArguments = 2, MoneyToEnter = 4 };

// Runs the command; prints its lines to `out`, refusals and errors to `err`.
int run(const Request &request, std::FILE *out, std::FILE *err);

}  // namespace post835
