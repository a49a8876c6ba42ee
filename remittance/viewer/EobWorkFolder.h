#pragma once

#include "platform/db/Connection.h"
#include "remittance/viewer/EobsStore.h"

#include <QString>
#include <QStringList>

#include <optional>

class ProgressReporter;

// The work folder of one remittance of the list and its ERA working tables: "<835 folder><ID>/", or
// "<ID>-<PREFIX>/" with a chart prefix in use. The folder records which remittance it holds (file,
// interchange and transaction set control numbers, list ID); it is used for no other. The tables are
// built from the 835 file on the first command that needs them and reused afterwards, until they are
// deleted.
class EobWorkFolder {
public:
    // Where the 835 reader looks things up while it builds the tables.
    struct Sources {
        platform::db::Connection &ownTables;      // APADJS, APREMS
        platform::db::Connection &productFolder;  // ERA support tables
        platform::db::Connection &practice;       // MWINS
    };

    // `remittanceFolder`: the 835 folder (ends with "/"). `chartPrefix`: empty when "Use Chart Prefix"
    // is off. Throws Era835Error when the prefix holds anything but letters and digits.
    EobWorkFolder(QString remittanceFolder, EobRow eob, const QString &chartPrefix = QString());

    const QString &path() const { return path_; }
    bool exists() const;

    // Opens `work` on the folder with the remittance's working tables in it, building them from the
    // file when they are not there yet (returns true then). Tables built under another insurance
    // carrier than the remittance's are stamped with the remittance's. Throws Era835Error (the
    // folder holds another remittance, the file cannot be read) or platform::db::Error.
    bool prepare(platform::db::Connection &work, const Sources &sources, ProgressReporter *progress = nullptr);
    // Opens `work` on the folder only when its tables are there as prepare would leave them (read
    // whole, up to date, stamped with the remittance's carrier), creating and writing nothing; false
    // when prepare has work to do. Throws as prepare for a folder that holds another remittance.
    bool openBuilt(platform::db::Connection &work);

    // Gives every working row that carries the insurance carrier (header, claim and line
    // adjustments, remarks, the remittance's adjustment and remark rules) the carrier `code`, and the
    // remittance's adjustment rules the flags of that carrier's rules (its defaults are added where it
    // has none yet, as a first read under that carrier would). Returns whether any row changed.
    static bool restampCarrier(platform::db::Connection &work, const Sources &sources, const QString &code);

    // The work folders of the list's remittance `id` that are there (its own and those of chart
    // prefixes), each as a path ending with "/"; folders that are links are left out.
    static QStringList foldersOf(const QString &remittanceFolder, int id);

    // The remittance of the list that the work folder open on `work` holds (its file name, control
    // numbers and ID), when the folder records one.
    static std::optional<EobRow> holder(platform::db::Connection &work);

    enum class Deletion { NoTables, Deleted, FolderKept };
    // Deletes the working tables and then the folder (only this remittance's own folder, right under
    // the 835 folder; a folder that still holds other files is kept: FolderKept). The next command
    // builds the tables again from the file. Throws Era835Error when the folder holds another
    // remittance, platform::db::Error when the tables cannot be dropped.
    Deletion deleteTables();

private:
    QString bare() const;
    void checkHolder(platform::db::Connection &work);
    void recordHolder(platform::db::Connection &work);

    QString folder835_;
    EobRow eob_;
    QString path_;
};
