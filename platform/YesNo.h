#pragma once

#include <QString>

namespace platform {

// A true/false value as the clerk reads it in the program's lists and reports.
inline QString yesNo(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

}  // namespace platform
