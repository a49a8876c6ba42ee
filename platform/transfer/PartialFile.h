#pragma once

#include <QFile>
#include <QString>

namespace platform::transfer {

// A download on its way into `target`: the bytes go to a temporary file in the target's folder, and
// only `commit` renames it into place (keeping the permission bits of the file it replaces). A
// download that fails or is never committed is removed, so a half-written file never carries the
// target's name and the old file stays untouched.
class PartialFile {
public:
    explicit PartialFile(QString target);
    ~PartialFile();
    PartialFile(const PartialFile &) = delete;
    PartialFile &operator=(const PartialFile &) = delete;

    // Whether `fileName` (without folder) has the form of a download's temporary file,
    // ".NAME.<id>.part": what a crash left behind, never a finished file.
    static bool isPartialName(const QString &fileName);

    bool open(QString *error);
    // Returns the bytes written; fewer than `size` means the disk refused them.
    size_t write(const char *data, size_t size);
    // Writes the file to the disk, renames it into place and writes the folder's entry too, so that a
    // committed download outlasts a power cut. False with `error` when any of it failed.
    bool commit(QString *error);
    void discard();

private:
    QString target_;
    QFile file_;
    bool open_ = false;
};

}  // namespace platform::transfer
