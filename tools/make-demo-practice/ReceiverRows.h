#pragma once

#include "platform/db/Connection.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace demo {

// The EDI receivers (MWECR rows) of the demo practice: one per clearinghouse family the program
// knows, a second professional receiver that shares the demo's claim file, two institutional
// receivers ("UB04" and "UB92") that share one file, and a receiver of another program. At start-up
// the program recognises the family from "Extra 1", or, when "Extra 1" names no family, from the
// bulletin-board number in "Data Phone".
struct Receiver {
    QString code;            // MWECR "Code"
    QString name;
    QString family;          // the clearinghouse family the program derives from this row
    QString extra1;          // what the row carries in "Extra 1"
    QString dataPhone;       // "(999)999-9999" or empty
    QString transmissionMode;
    QString extra2;          // P2PLINK file-name prefix
    QString extra3;          // "SINGLE" (own file), "UB04" or "UB92" (institutional) or empty
    QString fileName;        // ZIRMED claim-file prefix
    QString submitterId1;
    QString submitterId2;
    QString ftpAddress;
    QString programFile;     // "Program File": the program that sends this receiver's claims
};

// The demo's own receiver: an AVAILITY receiver, the one with the most features switched on.
inline const QString DemoReceiverCode = QStringLiteral("DEMO01");
// The receiver of the institutional (UB-04) claims of the demo practice.
inline const QString InstitutionalReceiverCode = QStringLiteral("DEMUB");
// The program file the receiver rows name; the program selects its receivers by it.
inline const QString ProgramFile = QStringLiteral("QUILLON.EXE");
// A receiver of another program: never part of this program's claim files.
inline const QString OtherProgramFile = QStringLiteral("OTHERCLM.EXE");
// The UGSM bulletin-board number: "Extra 1" cannot name UGSM, so the program finds that family
// only through this number in its table of bulletin-board numbers (position 22 of that table).
inline const QString UgsmBulletinBoardPhone = QStringLiteral("(800)555-0122");

const std::vector<Receiver> &receivers();

// The receivers of this program that take everyday professional claims: neither the demo's own,
// nor an institutional one, nor one of another program.
std::vector<QString> professionalReceiverCodes();

// Writes every receiver row, stamped with `stamp` as their creation and modification time.
void writeReceivers(platform::db::Connection &connection, const QDateTime &stamp);

}  // namespace demo
