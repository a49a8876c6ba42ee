#include "transmission/session/TransmissionSettings.h"

#include <QCoreApplication>

TransmissionSettings::TransmissionSettings(const QString &shippedFile, const QString &practiceFile)
{
    if (!shippedFile.isEmpty())
        shipped_.emplace(shippedFile, platform::IniFile::Encoding::Utf8);
    if (!practiceFile.isEmpty())
        practice_.emplace(practiceFile, platform::IniFile::Encoding::Utf8);
}

TransmissionSettings TransmissionSettings::forProductFolder(const QString &productFolder)
{
    const QString name = QString::fromLatin1(FileName);
    return TransmissionSettings(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name,
                                productFolder.isEmpty() ? QString() : productFolder + name);
}

QString TransmissionSettings::text(const QString &section, const QString &key) const
{
    if (practice_ && practice_->hasKey(section, key))
        return practice_->readString(section, key);
    return shipped_ ? shipped_->readString(section, key) : QString();
}

std::optional<int> TransmissionSettings::number(const QString &section, const QString &key) const
{
    const QString value = text(section, key);
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

platform::transfer::TransferLimits TransmissionSettings::limits() const
{
    platform::transfer::TransferLimits limits;
    const QString section = QStringLiteral("Connections");
    // A value that is missing, not a number or not above 0 keeps the default.
    const auto positive = [&](const char *key) {
        const std::optional<int> n = number(section, QString::fromLatin1(key));
        return n && *n > 0 ? n : std::nullopt;
    };
    if (const auto mb = positive("MaxFileMB"))
        limits.maxFileBytes = qint64(*mb) << 20;
    if (const auto mb = positive("MaxListingMB"))
        limits.maxListingBytes = qint64(*mb) << 20;
    if (const auto bytes = positive("SlowBytesPerSecond"))
        limits.slowBytesPerSecond = *bytes;
    if (const auto seconds = positive("SlowSeconds"))
        limits.slowSeconds = *seconds;
    return limits;
}
