#pragma once

#include <QString>
#include <QStringList>

// What a maintenance command did: how many rows or files it changed, and what it could not do, in
// words for the user. A command goes on past a file it cannot handle and lists it here.
struct MaintenanceOutcome {
    int changed = 0;
    QStringList messages;
};
