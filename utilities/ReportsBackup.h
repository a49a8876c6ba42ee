#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The zip archive of a receiver's reports folder. A backup holds every file and folder under the
// reports folder and under the practice's shared key-ring folder (root data path + "CorvessaEMC/"),
// each stored by its path relative to the folder saved, below "Reports/" or "CorvessaEMC/", so that
// the archive restores on another machine or folder layout. Every item keeps its permission bits in
// the archive, and the archive itself (it holds the secret keys) is readable by its owner only. A
// restore replaces the reports folder with the archive's items of the reports folder (those of an
// archive made by an earlier build, stored by their absolute paths, too) with their permission bits as
// the user's file-creation mask allows and never open to other users; the key-ring items stay in the
// archive.
//
// A backup holds only what lies inside the folders it saves: a link below them is skipped with a note,
// never followed. A restore writes only what fits: it refuses, before writing anything, an archive
// that holds no file, or whose items take more than the free room of the reports folder's disk (in
// whole blocks and file entries, less a margin) or expand far beyond what reports compress to, and
// stops at an item that grows past the size the archive declares or that the disk does not take whole.
//
// Both operations either complete or change nothing: a backup is written in a private folder beside
// the chosen file and renamed over it when complete, a restore is extracted into a folder beside the
// reports folder, checked to hold every item of the archive, put on the disk and swapped in only then.
// Each holds the reports folder's turn (platform::FolderTurn) from start to end, so that no other
// workstation's start, backup or restore takes its copy for a killed one's or swaps the folder
// under it (a turn held elsewhere refuses the work with a message); in that turn each first
// finishes or undoes what a killed restore left beside the reports folder (platform::folderswap), and
// a backup removes what a killed backup left beside its file. A reports folder that is a link is
// refused by both, never followed. Nothing here asks the user anything.
class ReportsBackup {
public:
    // Progress of a running backup or restore: the item being processed and the share done (0 to 1).
    struct Progress {
        std::function<void(const QString &item)> item;
        std::function<void(double done)> archive;
    };

    struct Result {
        bool ok = false;
        QString error;   // set when !ok, in words for the user
        int items = 0;   // files written into the archive or restored
        QStringList notes;   // what a backup left out (links), and a restore cut short by a kill that
                             // was finished or undone first, in words for the user
    };

    // The folders of the archive that hold the reports folder's items and the key-ring folder's.
    static constexpr const char *ReportsEntry = "Reports/";
    static constexpr const char *KeyRingEntry = "CorvessaEMC/";

    // The archive's file name: `clearinghouseCode` "_" `submitterId` ".zip".
    static QString archiveName(const QString &clearinghouseCode, const QString &submitterId);
    // Whether `path` names the archive of that receiver (the file name compared without regard to case).
    static bool isArchiveFor(const QString &path, const QString &clearinghouseCode, const QString &submitterId);
    // The name an archive made by an earlier build gives a file or folder: its absolute path without
    // the leading "/".
    static QString earlierStoredName(const QString &path);

    explicit ReportsBackup(Progress progress = {});

    // Writes the archive of `reportsFolder` and of `rootDataPath` + "CorvessaEMC/" to `archivePath`,
    // replacing that file when it exists.
    Result backup(const QString &archivePath, const QString &reportsFolder, const QString &rootDataPath) const;
    // Replaces the contents of `reportsFolder` with the archive's items that lie under it.
    Result restore(const QString &archivePath, const QString &reportsFolder) const;

private:
    void reportItem(const QString &item) const;
    void reportDone(double done) const;

    Progress progress_;
};
