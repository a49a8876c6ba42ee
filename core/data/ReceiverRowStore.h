#pragma once

#include "platform/db/Connection.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The values of an EDI receiver row (MWECR) that the clearinghouse presets start from.
struct ReceiverRow {
    QString submitterId1;        // as stored (no "CORVESSA" default)
    QString submitterId2;
    QString submitterPassword1;
    QString transmissionMode;
    QString dataPhone;
    QString ftpAddress;
    QString interchangeSenderId;
    QString interchangeReceiverId;
    QString applicationSenderCode;
    QString applicationReceiverCode;
};

// The clearinghouse columns the presets write into a receiver row.
struct ReceiverPresetColumns {
    QString extra1;              // the clearinghouse code, read back at the next start
    QString dataPhone;
    QString interchangeSenderId;
    QString interchangeReceiverId;
    QString applicationSenderCode;
    QString applicationReceiverCode;
    QString ftpAddress;
    bool operator==(const ReceiverPresetColumns &) const = default;
};

// A new receiver row for the separate 5010 claims program.
struct NewReceiverRow {
    QString code;
    QString name;
    QString submitterId1;
    QString submitterPassword1;
    ReceiverPresetColumns columns;
    bool operator==(const NewReceiverRow &) const = default;
};

// The EDI receiver rows of the practice database (MWECR), as far as the presets read and write them.
class ReceiverRowStore {
public:
    // The program file of the 5010 claims program, the "Program File" of the rows it serves.
    static constexpr const char *Program5010 = "VARDEN.EXE";

    explicit ReceiverRowStore(platform::db::Connection &practice) : db_(practice) {}

    // The row whose "Code" is `code`; nullopt when there is none. Throws platform::db::Error.
    std::optional<ReceiverRow> read(const QString &code);
    // Rewrites the clearinghouse columns of the row whose "Code" is `code`; the number of rows
    // changed (0 when there is no such row). Throws platform::db::Error.
    int updatePresets(const QString &code, const ReceiverPresetColumns &columns);
    // Inserts a "Production" row of the 5010 program, dated `now`. Throws platform::db::Error
    // (isUniqueViolation() when a row of that code exists).
    void insert5010(const NewReceiverRow &row, const QDateTime &now);

private:
    platform::db::Connection &db_;
};
