#pragma once

#include "core/data/ReceiverPresetSettings.h"
#include "core/data/ReceiverRowStore.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

// The clearinghouse presets of the practice's EDI receiver row: the interchange and application IDs
// the 837 envelope needs, the bulletin-board number, the FTP host, and the clearinghouse code in
// "Extra 1" (read back at the next start).
// - SetupReceiver rewrites those columns of the receiver row once the user has chosen the clearinghouse.
// - SetupReceiver5010 adds the receiver row of the separate 5010 claims program.
// Neither asks or shows anything: each returns what it did, or the message for the caller to show.
class ReceiverPresets {
public:
    struct Result {
        bool written = false;   // a row was updated or inserted
        QString error;          // for the caller to show; empty when nothing went wrong
        // The columns left unwritten because the settings hold placeholders for them, and the text
        // that tells the user which values to fill in (empty when there were none).
        QStringList placeholderColumns;
        QString notice;
    };

    ReceiverPresets(platform::db::Connection &practice, QString clearinghouseCode, const platform::Clock &clock,
                    ReceiverPresetSettings settings = ReceiverPresetSettings::shipped());

    // Rewrites the clearinghouse columns of the row whose "Code" is `receiverCode`, from that row's
    // submitter IDs, transmission mode and FTP host. No such row: nothing changes, nothing is reported.
    Result SetupReceiver(const QString &receiverCode);
    // Inserts the 5010 row of the clearinghouse, from the values of the current receiver row
    // `receiverCode`. A 5010 row of that code already there: nothing changes, nothing is reported.
    Result SetupReceiver5010(const QString &receiverCode);

    // What the presets write, without writing it.
    static ReceiverPresetColumns presetColumns(const QString &clearinghouseCode, const ReceiverRow &row,
                                               const ReceiverPresetSettings &settings);
    static NewReceiverRow receiver5010(const QString &clearinghouseCode, const ReceiverRow &row,
                                       const ReceiverPresetSettings &settings);
    // Puts back `current`'s value in every column of `columns` that holds a placeholder of the
    // settings; the names of those columns.
    static QStringList keepPlaceholders(ReceiverPresetColumns &columns, const ReceiverPresetColumns &current,
                                        const ReceiverPresetSettings &settings);

private:
    QString placeholderNotice(const QString &receiverCode, const QStringList &columns) const;

    platform::db::Connection &db_;
    QString clearinghouseCode_;
    const platform::Clock &clock_;
    ReceiverPresetSettings settings_;
};
