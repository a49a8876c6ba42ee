#pragma once

#include <QFile>
#include <QString>

#include <optional>

// A claim file on its way into the receiver's folder. The segments go to a temporary file in that
// folder (".NAME.<id>.building", the id made from NAME, so that one build at a time holds a name),
// which the build holds under an exclusive lock while it writes; only a finished build gives it its
// claim file name, once its bytes are on the disk, and never over another file. A build killed
// half-way thus leaves no file under a claim file's name, only its temporary file, which the next
// build in that folder removes: a temporary file whose lock no process holds is a leftover, while one
// still locked belongs to a build running now (another practice's, or another workstation's on a
// shared folder) and is left alone. The claim file name is given as a second name of the temporary
// file, and the temporary name removed once it is on the disk: a build killed between the two
// leaves both names, and the next build removes both (the file was never handed on).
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

    enum class Opening { Opened, NameTaken, Failed };
    // Creates and locks the temporary file. NameTaken when a file has the claim file name or another
    // running build is writing one under it; Failed with `error` when the folder refuses it.
    Opening open(QString *error);
    // Where the segments go while the file is written.
    QIODevice &device() { return file_; }
    const QString &target() const { return target_; }
    QString stagedPath() const { return file_.fileName(); }
    // Writes the file to the disk and gives it its claim file name (never replacing a file), then
    // writes the folder's entry too. False with `error` when any of it failed; the temporary file is then removed.
    bool commit(QString *error);
    // What was written so far; nothing when it cannot be read back.
    std::optional<QByteArray> writtenText();
    // Removes the temporary file (a build with messages, or one that failed).
    void discard();

private:
    QString target_;
    QFile file_;
};
