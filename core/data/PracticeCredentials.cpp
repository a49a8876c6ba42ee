#include "core/data/PracticeCredentials.h"

#include "platform/Paths.h"

namespace practicecredentials {

QString passwordFor(const QString &dataFolder, const QString &setting)
{
    const bool allCaps = !dataFolder.isEmpty()
        && !platform::paths::findEntryIgnoringCase(dataFolder, QString::fromLatin1(AllCapsMarker)).isEmpty();
    return allCaps ? setting.toUpper() : setting;
}

}  // namespace practicecredentials
