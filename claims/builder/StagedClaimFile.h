#pragma once

#include <QFile>
#include <QString>

#include <optional>

// A claim file on its way into the receiver's folder. The segments go to a temporary file in that
// folder (".NAME.<id>.building"), which the build holds under an exclusive lock while it writes; only a
// finished build renames it to its claim file name, once its bytes are on the disk. A build killed
// half-way thus leaves no file under a claim file's name, only its temporary file, which the next
// build in that folder removes: a temporary file whose lock no process holds is a leftover, while one
// still locked belongs to a build running now (another practice's, or another workstation's on a
// shared folder) and is left alone.
class StagedClaimFile {
public:
    explicit StagedClaimFile(QString target);
    ~StagedClaimFile();
    StagedClaimFile(const StagedClaimFile &) = delete;
    StagedClaimFile &operator=(const StagedClaimFile &) = delete;

    // Whether `fileName` (without folder) has the form of a claim file's temporary file.
    static bool isStagedName(const QString &fileName);
    // Removes the temporary files in `folder` that no running build holds; returns how many.
    static int removeLeftovers(const QString &folder);

    // Creates and locks the temporary file. False with `error` when the folder refuses it.
    bool open(QString *error);
    // Where the segments go while the file is written.
    QIODevice &device() { return file_; }
    const QString &target() const { return target_; }
    QString stagedPath() const { return file_.fileName(); }
    // Writes the file to the disk and renames it to its claim file name, then writes the folder's
    // entry too. False with `error` when any of it failed; the temporary file is then removed.
    bool commit(QString *error);
    // What was written so far; nothing when it cannot be read back.
    std::optional<QByteArray> writtenText();
    // Removes the temporary file (a build with messages, or one that failed).
    void discard();

private:
    QString target_;
    QFile file_;
};
