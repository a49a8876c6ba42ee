#pragma once

#include "core/data/ReceiverPresets.h"

#include <QString>
#include <QStringList>

#include <functional>

// "5010 Upgrade": prepares the practice for the separate 5010 claims program. The program itself is
// a Windows program that cannot be fetched onto this system; the upgrade adds the 5010 receiver row
// of the clearinghouse and returns what the user is to be told, in order.
class Upgrade5010 {
public:
    static constexpr const char *ProgramName = "VARDEN.EXE";
    static constexpr const char *SetupComplete =
        "Setup Complete. To start sending 5010 claims, choose the 5010 receiver next time you send claims.";

    // Whether the 5010 claims program lies in `programFolder` (its name compared without regard to case).
    static bool programPresent(const QString &programFolder);

    // Runs the upgrade: `addReceiverRow` inserts the 5010 receiver row. The messages name a missing
    // 5010 program, a row that could not be added (then no "Setup Complete"), and placeholder values.
    static QStringList run(const QString &programFolder, const std::function<ReceiverPresets::Result()> &addReceiverRow);
};
