#include "claims/builder/ClaimFileName.h"

#include "platform/Paths.h"

namespace claimfilename {

int fileNumber(const QDateTime &now, bool institutional)
{
    const int base = institutional ? 500000000 : 400000000;
    return base + now.date().dayOfYear() * 100000 + now.time().msecsSinceStartOfDay() / 1000;
}

bool isAmgpTx(const QString &extra1)
{
    return !extra1.isEmpty() && QStringLiteral(";AMGP_TX;").contains(extra1);
}

Name make(const QDateTime &now, int fileNumber, bool institutional, const QString &clearinghouse,
          const Row &ediReceiver)
{
    const QString number = QString::number(fileNumber);
    const QString zirMedName = ediReceiver.text(QStringLiteral("FileName"));
    QString name;
    if (!institutional && clearinghouse == QLatin1String("P2PLINK")) {
        name = ediReceiver.text(QStringLiteral("Extra 2")) + QStringLiteral("_P_")
            + now.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".837");
    } else if (!institutional && isAmgpTx(ediReceiver.text(QStringLiteral("Extra 1")))) {
        const bool test = ediReceiver.text(QStringLiteral("Transmission Mode")) == QLatin1String("Test");
        name = QStringLiteral("CMPNM_837P_") + now.toString(QStringLiteral("yyyyMMddHHmm"))
            + (test ? QStringLiteral("_T.837") : QStringLiteral("_P.837"));
    } else if (clearinghouse == QLatin1String("ZIRMED")) {
        const QString extension = institutional ? QStringLiteral(".CLI") : QStringLiteral(".CLP");
        name = zirMedName.isEmpty() ? number + extension : zirMedName + QLatin1Char('_') + number + extension;
    } else {
        name = number + QStringLiteral(".837");
    }
    if (!platform::paths::isSafeComponent(name))
        return {QString(), QStringLiteral("The claim file name \"%1\" made from the receiver's \"Extra 2\" or \"FileName\" "
                                          "cannot be used as a file name.").arg(name)};
    return {name, QString()};
}

}  // namespace claimfilename
