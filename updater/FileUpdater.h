#pragma once

#include "platform/transfer/HttpClient.h"

#include <QString>

// The work of the updater: fetch the file named by an address into the "temp" folder beside the
// updater, then put it in place of the file of that name beside the updater. The download is taken
// only when the server answered 200 with the whole file and that file is a whole program of this
// project for this computer; the old file is replaced by a rename that keeps its run bit, so at every
// moment one complete program file carries the name.
class FileUpdater {
public:
    // DownloadFailed: nothing usable arrived; Refused: what arrived is not a whole program of this
    // project; NotReplaced: the old file could not be replaced.
    enum class Outcome { Replaced, DownloadFailed, Refused, NotReplaced };
    struct Report {
        Outcome outcome;
        QString message;   // what the user is told; empty when nothing is to be shown
    };

    // `updaterFolder`: the folder of the updater's own program file.
    FileUpdater(QString updaterFolder, platform::transfer::HttpClient::Options options);

    // The part of the address after its last "/", or the whole address when it holds none.
    static QString targetName(const QString &address);
    QString downloadFolder() const { return folder_ + QStringLiteral("temp/"); }

    Report run(const QString &address);

private:
    QString folder_;
    platform::transfer::HttpClient::Options options_;
};
