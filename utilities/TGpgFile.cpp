#include "utilities/TGpgFile.h"

#include "utilities/GpgStatus.h"

#include <QRegularExpression>

namespace {

// A file name as gpg is to read it: one that starts with "-" would be taken for an option (or, alone,
// for the standard input or output), so it is given as "./-name".
QString fileArgument(const QString &path)
{
    return path.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + path : path;
}

}  // namespace

QStringList TGpgFile::Options()
{
    return {QStringLiteral("--passphrase-fd"), QStringLiteral("0"), QStringLiteral("--pinentry-mode"),
            QStringLiteral("loopback"), QStringLiteral("--batch"), QStringLiteral("--status-fd"),
            QStringLiteral("2"), QStringLiteral("--yes")};
}

int TGpgFile::Execute(const QStringList &arguments, const QString &input)
{
    QString dropped;
    const int result = Run(arguments, input, dropped);
    statusText_ = errorText() + gpgstatus::legacyStatusLines(errorText());
    return result;
}

int TGpgFile::CheckStatus(const QList<int> &positions)
{
    static const QRegularExpression lineEnd(QStringLiteral("[\\r\\n]"));
    for (int index = 0; index < positions.size(); ++index) {
        const int position = positions[index];
        if (position < 0 || position >= int(gpgstatus::Keywords.size()))
            continue;
        const std::string_view keyword = gpgstatus::Keywords[size_t(position)];
        const qsizetype at = statusText_.indexOf(QLatin1String(keyword.data(), qsizetype(keyword.size())));
        if (at < 0)
            continue;
        QString rest = statusText_.mid(at + qsizetype(keyword.size()) + 1);
        const qsizetype end = rest.indexOf(lineEnd);
        if (end >= 0)
            rest.truncate(end);
        gpgstatus::Ttokstr4 tokens;
        gpgstatus::SplitTokens(QLatin1Char(' '), rest, tokens);
        setStatus(position, gpgstatus::formatMessage(position, tokens));
        return index;
    }
    return -1;
}

int TGpgFile::Decrypt(const QString &passPhrase, const QString &inputFile, const QString &outputFile)
{
    const int result = Execute(Options() << QStringLiteral("-o") << fileArgument(outputFile) << QStringLiteral("-d")
                                         << QStringLiteral("--") << fileArgument(inputFile),
                               passPhrase);
    if (result != 0)
        return result;
    return CheckStatus({gpgstatus::position("DECRYPTION_OKAY"), gpgstatus::position("BAD_PASSPHRASE"),
                        gpgstatus::position("NODATA"), gpgstatus::position("UNEXPECTED")});
}

int TGpgFile::Encrypt(const QString &inputFile, const QString &outputFile, const QStringList &recipients)
{
    QStringList arguments = Options() << QStringLiteral("-a") << QStringLiteral("-o") << fileArgument(outputFile);
    for (const QString &recipient : recipients)
        arguments << QStringLiteral("-r") << recipient;
    arguments << QStringLiteral("-e") << QStringLiteral("--") << fileArgument(inputFile);
    const int result = Execute(arguments, {});
    if (result != 0)
        return result;
    return CheckStatus({gpgstatus::position("END_ENCRYPTION"), gpgstatus::position("NO_PUBKEY"),
                        gpgstatus::position("INV_RECP"), gpgstatus::position("NO_RECP")});
}

QStringList TGpgFile::recipientsFromList(const QString &list)
{
    QStringList keys;
    for (QString key : list.split(QLatin1Char(','))) {
        key = key.trimmed();
        if (key.size() >= 2 && key.startsWith(QLatin1Char('"')) && key.endsWith(QLatin1Char('"')))
            key = key.mid(1, key.size() - 2);
        if (!key.isEmpty())
            keys << key;
    }
    return keys;
}
