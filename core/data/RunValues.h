#pragma once

#include <QString>

// The run-wide values of one run of the program: who the program works for (receiver, submitter,
// clearinghouse family), which practice database, and every folder the program reads and writes.
// Built once at start (the start arguments, then the data module's creation) and passed by const
// reference to whoever needs them; nothing changes them afterwards.
//
// Folder paths use "/" and end with "/" (an empty value stays empty). Paths that come from outside
// (command line, registry) keep their case; folder names the program makes itself keep the given
// case ("Tessaline/", ClearinghouseCode + "_" + submitter ID + "/").
struct RunValues {
    // The practice's EDI receiver code: the MWECR "Code" of the receiver row (first argument,
    // upper-cased; from the registry as stored).
    QString ReceiverCode;
    // Upper-case clearinghouse family ("AVAILITY", "CAREVU", "TMHP", ...); may be empty.
    QString ClearinghouseCode;

    // The receiver row's "Submitter ID 1" ("CORVESSA" when the row's value is empty) and
    // "Submitter Password 1".
    QString submitterId;
    QString submitterPassword;

    // The practice database's "Data Version Number" (MWOPT); 0 until read.
    int medisoftDataVersion = 0;

    // The practice data folder, and the practice database file inside it (the real name of
    // "MWDDF.ADD" when the file exists, compared without regard to case).
    QString dataFolder;
    QString dictionaryPath;
    // The practice-database credentials (the login window's user name and password).
    QString practiceUser;
    QString practicePassword;

    // Medisoft's "Root Data Path" (trailing "/" when not empty).
    QString rootDataPath;
    // rootDataPath + "Tessaline/": SubmitterIni, ProgramIni, the ERA support tables.
    QString productFolder;
    // rootDataPath + "Tessaline/" + ClearinghouseCode + "_" + submitterId + "/": every file sent or
    // received and the reports index; subfolders "270/" and "835/".
    QString reportsFolder;
    // rootDataPath + "CorvessaEMC/": the shared GnuPG key rings.
    QString keyRingFolder;
    // The user's AppData folder + "Tessaline/": the second SubmitterIni. Empty when unknown.
    QString localProductFolder;
    // localProductFolder + ClearinghouseCode + "_" + submitterId + "/": built claim files, downloads.
    QString workingFolder;
    // dataFolder + "Tessaline/": the program's own per-practice tables (connCorvessa).
    QString ownTableFolder;

    // The remittance folder: the reports folder's "835/" subfolder.
    QString remittanceFolder() const { return reportsFolder + QStringLiteral("835/"); }
    // The eligibility folder: the reports folder's "270/" subfolder.
    QString eligibilityFolder() const { return reportsFolder + QStringLiteral("270/"); }
    // ReceiverOptionsIni: dataFolder + ReceiverCode + ".ini" (Claim Options and ERA options).
    QString receiverOptionsIni() const { return dataFolder + ReceiverCode + QStringLiteral(".ini"); }
};
