#pragma once

#include <QString>

// The build message of a claim file that could not be written into `folder`: the system's reason as
// it gave it, and, when the disk or the folder's quota has no room left (the reason is then often only
// "Unknown error"), that it is full and where, so that the clerk knows what to free.
QString fileWriteFailure(const QString &reason, const QString &folder);
