#pragma once

#include "core/data/RunValues.h"
#include "platform/OptionTable.h"

#include <QString>

namespace settings {

// The four INI files that hold the option windows' settings:
// - SubmitterIni, shared: product folder + ClearinghouseCode + "_" + submitter ID + "_" + v + ".ini"
//   (every workstation of the practice; Connection Setup, Program Setup);
// - SubmitterIni, local: the same name in the user's local product folder (Program Setup's export
//   folders, the reports window);
// - ProgramIni: product folder + "TSLN_" + v + ".ini" (the update check switch);
// - ReceiverOptionsIni: data folder + ReceiverCode + ".ini" (Claim Options, ERA 835 Setup).
// v is the first character of the program's file version, so a new major version starts from new files.
// A new clearinghouse or submitter ID names new files; the old ones stay where they are.
class SettingsFiles {
public:
    enum class File { SubmitterShared, SubmitterLocal, Program, ReceiverOptions };

    explicit SettingsFiles(const RunValues &run);
    SettingsFiles(const RunValues &run, const QString &fileVersion);

    // The file's path; empty when a submitter ID or receiver code cannot be a file name (problem()).
    QString path(File file) const;
    // Why the file cannot be named ("/", "..", control characters in a submitter ID or receiver
    // code); empty when it can.
    QString problem(File file) const;

    // The paths of the four files, indexed by File: where option tables load from and save to.
    QStringList paths() const;

    // `defaults` with what the files hold for the table's keys.
    template <typename Options>
    Options load(const platform::OptionTable<Options> &table, Options defaults) const
    {
        table.load(defaults, paths());
        return defaults;
    }
    // Writes the table's saved keys; false with the reason in `error`. `wanted` picks the keys
    // written (all when empty).
    template <typename Options>
    bool save(const platform::OptionTable<Options> &table, const Options &options, QString *error,
              const std::function<bool(const typename platform::OptionTable<Options>::Key &)> &wanted = {}) const
    {
        return table.save(options, paths(), [this](int file) { return problem(File(file)); }, error, wanted);
    }

    QString submitterIniShared() const { return path(File::SubmitterShared); }
    QString submitterIniLocal() const { return path(File::SubmitterLocal); }
    QString programIni() const { return path(File::Program); }
    QString receiverOptionsIni() const { return path(File::ReceiverOptions); }

    // "ZIRMED_ABC123_4.ini"
    static QString submitterIniName(const QString &clearinghouseCode, const QString &submitterId,
                                    const QString &fileVersion);

private:
    QString productFolder_;
    QString localProductFolder_;
    QString dataFolder_;
    QString receiverCode_;
    QString submitterName_;
    QString versionDigit_;
};

}  // namespace settings
