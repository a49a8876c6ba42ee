/*
 * Collects the user's messages in the order of the steps: first the look for the claims program,
 * then the adding of the receiver row through the caller's function.
 */
#include "core/data/Upgrade5010.h"

#include <QDir>

bool Upgrade5010::programPresent(const QString &programFolder)
{
    const QStringList files = QDir(programFolder).entryList(QDir::Files);
    for (const QString &name : files) {
        // Comparing listed names also finds "Varden.exe" where the file system tells case apart. A
        // missing folder lists nothing and gives false.
        if (name.compare(QLatin1String(ProgramName), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QStringList Upgrade5010::run(const QString &programFolder, const std::function<ReceiverPresets::Result()> &addReceiverRow)
{
    QStringList messages;
    if (!programPresent(programFolder))
        messages << QStringLiteral(
            "The 5010 claims program \"%1\" is a Windows program and cannot be downloaded on this system. Install it "
            "on the Windows workstation that sends 5010 claims.").arg(QLatin1String(ProgramName));
    // The row is added even when the program is missing.
    const ReceiverPresets::Result row = addReceiverRow();
    if (!row.error.isEmpty()) {
        // The receiver row is what the upgrade is for: without it, the setup is not complete.
        messages << row.error;
        return messages;
    }
    if (!row.notice.isEmpty())
        messages << row.notice;
    messages << QString::fromLatin1(SetupComplete);
    return messages;
}
