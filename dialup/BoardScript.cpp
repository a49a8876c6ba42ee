#include "dialup/BoardScript.h"

namespace dialup {

namespace {

constexpr Qt::CaseSensitivity Any = Qt::CaseInsensitive;
constexpr Qt::CaseSensitivity Exact = Qt::CaseSensitive;

}  // namespace

const BoardScript &careVuBoard()
{
    static const BoardScript board{
        .login = {"ogin:", Any},
        .password = {"assword?", Any},
        .afterLogin = {"ontinue", Any},
        .mainMenu = {"'q' to quit", Any},
        .uploadProtocol = {"protocol", Exact},
        .uploadStart = {" upload now...", Exact},
        .afterUpload = {"ontinue", Any},
        .uploadPauseTicks = 46,
        .uploadKey = "2",
        .downloadKey = "1",
        .quitKey = "q",
        .allMessagesKey = "y",
    };
    return board;
}

const CareVuDownload &careVuDownload()
{
    static const CareVuDownload download{
        .nothingWaiting = {"continue", Exact},
        .allMessages = {"or Q to quit:", Exact},
    };
    return download;
}

const BoardScript &availityBoard()
{
    static const BoardScript board{
        .login = {"ogin:", Any},
        .password = {"assword?", Any},
        .afterLogin = {"continue ->", Any},
        .mainMenu = {"election:", Any},
        .uploadProtocol = {" QUIT", Exact},
        .uploadStart = {" file.", Exact},
        .afterUpload = {"continue", Any},
        .uploadPauseTicks = 91,
        .uploadKey = "2",
        .downloadKey = "1",
        .quitKey = "q",
        .allMessagesKey = "y",
    };
    return board;
}

const AvailityMailbox &availityMailbox()
{
    static const AvailityMailbox mailbox{
        .mailboxKey = "3",
        .pattern = {"attern:", Any},
        .noFiles = {"No files match ", Any},
        .patternOrQuit = {"pattern or q to quit", Any},
        .downloadProtocol = {"QUIT", Exact},
        .allMessages = {" quit", Exact},
        .downloadStart = {" file.", Any},
        .afterDownload = {"continue", Any},
    };
    return mailbox;
}

}  // namespace dialup
