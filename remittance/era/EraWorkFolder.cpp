#include "remittance/era/EraWorkFolder.h"

#include "platform/Paths.h"
#include "remittance/era/Era835.h"

QString EraWorkFolder(const QString &remittanceFolder, int remittanceId, const QString &chartPrefix)
{
    QString name = QString::number(remittanceId);
    if (!chartPrefix.isEmpty())
        name += QLatin1Char('-') + chartPrefix.toUpper();
    if (!platform::paths::isSafeComponent(name))
        throw Era835Error(QStringLiteral("The chart prefix \"%1\" cannot be part of a folder name.").arg(chartPrefix));
    return platform::paths::withTrailingSlash(remittanceFolder) + name + QLatin1Char('/');
}
