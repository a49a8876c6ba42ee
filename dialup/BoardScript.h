#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace dialup {

// A text the session waits for on a board's screen, and whether its letter case matters.
struct Prompt {
    QByteArray text;
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
};

// What one clearinghouse bulletin board shows and which keys take the session through it: the
// prompts the dialogues wait for and the menu keys they answer with. The boards' screens are theirs;
// only these fragments are relied on. Enter (a carriage return) is sent by the dialogues themselves.
struct BoardScript {
    Prompt login;              // answered with the user ID
    Prompt password;           // answered with the password
    Prompt afterLogin;         // answered with Enter
    Prompt mainMenu;
    Prompt uploadProtocol;     // answered with the protocol key
    Prompt uploadStart;        // the upload begins
    Prompt afterUpload;        // answered with Enter
    int uploadPauseTicks = 0;  // before the upload starts

    QByteArray uploadKey;      // main menu: send a file
    QByteArray downloadKey;    // main menu (CareVu) or after the mailbox (Availity): fetch messages
    QByteArray quitKey;        // leaves a menu and logs off
    QByteArray allMessagesKey;
};

// The CareVu board: a download menu that says "continue" when nothing waits.
struct CareVuDownload {
    Prompt nothingWaiting;     // answered with Enter
    Prompt allMessages;        // answered with the all-messages key
};

// The Availity board: a mailbox listing first, then the download menu.
struct AvailityMailbox {
    QByteArray mailboxKey;
    Prompt pattern;            // answered with Enter
    Prompt noFiles;            // the mailbox is empty
    Prompt patternOrQuit;      // answered with the quit key
    Prompt downloadProtocol;   // answered with the protocol key
    Prompt allMessages;        // answered with the all-messages key
    Prompt downloadStart;      // the download begins
    Prompt afterDownload;      // answered with Enter
};

const BoardScript &careVuBoard();
const CareVuDownload &careVuDownload();
const BoardScript &availityBoard();
const AvailityMailbox &availityMailbox();

}  // namespace dialup
