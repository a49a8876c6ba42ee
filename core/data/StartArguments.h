#pragma once

#include "core/data/RunValues.h"

#include <QString>
#include <QStringList>

#include <functional>

// The first run-wide values, from the command line or, with fewer than two arguments, from the
// practice software's registry values: ReceiverCode, data folder, practice database path and root
// data path.
class StartArguments {
public:
    // The practice software's registry values that the start reads (as stored; missing ones empty).
    struct MedisoftRegistry {
        QString rootDataPath;
        QString currentPractice;
        // The "EMC Receiver" value of the given name (a practice's database path or data folder).
        std::function<QString(const QString &valueName)> emcReceiver;

        // The values of the current user's registry.
        static MedisoftRegistry current();
    };

    // The practice database file name inside the data folder.
    static constexpr const char *DictionaryFileName = "MWDDF.ADD";

    // Fills ReceiverCode, dataFolder, dictionaryPath and rootDataPath of `values`.
    // `arguments` are the command-line arguments without the program path. With two or more, the
    // first is the receiver code (upper-cased) and the second the data folder; the rest are ignored.
    // With fewer, both come from the registry and the command line is ignored entirely. Folder paths
    // keep their case and get a trailing "/".
    static void resolve(const QStringList &arguments, const MedisoftRegistry &registry, RunValues &values);

    // The practice database path inside a data folder: the real name of "MWDDF.ADD" when a file of
    // that name (compared without regard to case) is there, else the folder followed by "MWDDF.ADD".
    static QString dictionaryPathIn(const QString &dataFolder);

    // The message of a start without a receiver code.
    static QString notStartedFromMedisoftMessage(const RunValues &values);
};
