#include "core/data/ReceiverPresetSettings.h"

#include "core/routines/Corvessa.h"
#include "platform/IniFile.h"

#include <QFileInfo>

QString ReceiverPresetSettings::shippedPath()
{
    return corvessa::GetAppPath() + QStringLiteral("receiver-presets.ini");
}

ReceiverPresetSettings ReceiverPresetSettings::shipped()
{
    return load(shippedPath());
}

ReceiverPresetSettings ReceiverPresetSettings::load(const QString &path)
{
    ReceiverPresetSettings s;
    if (!QFileInfo(path).isFile()) {
        s.error = QStringLiteral("The clearinghouse settings file \"%1\" was not found.").arg(path);
        return s;
    }
    const platform::IniFile ini(path);
    const auto read = [&ini](const char *section, const char *key) {
        return ini.readString(QString::fromLatin1(section), QString::fromLatin1(key));
    };
    s.careVuPhone = read("CAREVU", "BBSPhone");
    s.availityPhone = read("AVAILITY", "BBSPhone");
    s.availitySenderId = read("AVAILITY", "InterchangeSenderID");
    s.availityApplicationSenderCode = read("AVAILITY", "ApplicationSenderCode");
    s.availityReceiverId = read("AVAILITY", "InterchangeReceiverID");
    s.gatewayEdi4010ReceiverId = read("GATEWAYEDI", "ReceiverID4010");
    s.gatewayEdi5010ReceiverId = read("GATEWAYEDI", "ReceiverID5010");
    s.gatewayEdiSftpHost = read("GATEWAYEDI", "SFTPHost");
    s.realMedApplicationReceiverCode = read("REALMED", "ApplicationReceiverCode");
    s.realMedFtpHost = read("REALMED", "FTPHost");
    s.zirMedSshFtpHost = read("ZIRMED", "SSHFTPHost");
    s.tmhpProductionId = read("TMHP", "ProductionInterchangeID");
    s.tmhpTestId = read("TMHP", "TestInterchangeID");
    s.ingenixReceiverId = read("INGENIX", "InterchangeReceiverID");
    s.ingenixFtpHost = read("INGENIX", "FTPHost");
    s.practiceInsightFtpHost = read("PRACTICEINSIGHT", "FTPHost");
    s.emdeonReceiverId = read("EMDEON", "InterchangeReceiverID");
    s.p2plinkPhone = read("P2PLINK", "Phone");

    for (const QString &section : ini.sections()) {
        const QStringList keys = ini.readString(section, QStringLiteral("Placeholders")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &key : keys) {
            const QString value = ini.readString(section, key.trimmed());
            if (value.isEmpty())
                continue;
            s.placeholders.insert(value);
            s.placeholders.insert(value + QStringLiteral("000000"));
        }
    }
    return s;
}
