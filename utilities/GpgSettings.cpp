#include "utilities/GpgSettings.h"

#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/ShellFolders.h"
#include "utilities/TBaseGpg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace gpgsettings {

namespace {

QString key(const char *path)
{
    return QString::fromLatin1(path);
}

QString value(const platform::Registry &registry, const char *name)
{
    return registry.readString(key(GnuPGRegistryKey), QString::fromLatin1(name));
}

// The GnuPG agent of the program's own key-ring folder keeps no pass phrase: every decryption is
// given the stored pass phrase and must fail when it is wrong. The agent reads this file when it starts
// (and when told to reload, which the engine does before each decryption). A default cache time of 0
// keeps every entered pass phrase out of its cache. No maximum cache time is set: the agent applies
// it to the one entry it does keep, the pass phrase a key generation hands on to the new key's own
// signatures, and a maximum of 0 drops that entry as soon as the clock passes a second, so that on a
// busy machine the key pair is never made. A maximum left by an earlier setup is taken out. True when
// the file was written.
bool keepNoPassPhrases(const QString &home)
{
    const QString path = home + QStringLiteral("/gpg-agent.conf");
    QFile file(path);
    QStringList lines;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    file.close();
    const QString wanted = QStringLiteral("default-cache-ttl 0");
    QStringList kept;
    for (const QString &line : lines) {
        const QString option = line.trimmed().section(QLatin1Char(' '), 0, 0);
        if (option != QLatin1String("default-cache-ttl") && option != QLatin1String("max-cache-ttl"))
            kept << line;
    }
    if (lines.contains(wanted) && kept.size() + 1 == lines.size())
        return false;
    kept << wanted;
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)
        && file.write(kept.join(QLatin1Char('\n')).toUtf8() + '\n') > 0;
}

// The registry stand-in has no key removal of its own: a key is its section in the registry file,
// and its subkeys are the sections below it.
bool deleteRegistryKey(const platform::Registry &registry, const QString &keyPath)
{
    platform::IniFile file(registry.path(), platform::IniFile::Encoding::Utf8);
    const QString below = keyPath + QLatin1Char('\\');
    bool ok = true;
    for (const QString &section : file.sections()) {
        if (section.compare(keyPath, Qt::CaseInsensitive) == 0 || section.startsWith(below, Qt::CaseInsensitive))
            ok = file.eraseSection(section) && ok;
    }
    return ok;
}

// The folder of the host program (the library runs inside it).
QString runningProgramFolder()
{
    if (QCoreApplication::instance())
        return platform::paths::withTrailingSlash(QCoreApplication::applicationDirPath());
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return platform::paths::withTrailingSlash(QFileInfo(program).absolutePath());
}

}  // namespace

GpgSettings ReadGpgSettings()
{
    const platform::Registry registry;
    return {value(registry, ProgramValue), platform::paths::withTrailingSlash(value(registry, HomeValue)),
            value(registry, OptionFileValue)};
}

QString GetGpgHome()
{
    return ReadGpgSettings().home;
}

QString GetGpgProgram()
{
    return ReadGpgSettings().program;
}

QStringList defaultProgramCandidates()
{
    return {runningProgramFolder() + QStringLiteral("GNUPG/gpg"), QStringLiteral("/usr/bin/gpg"),
            QStringLiteral("/usr/local/bin/gpg")};
}

bool SetupGpgRegistry(const QString &argument, const QStringList &candidates)
{
    platform::Registry registry;
    if (argument == QLatin1String("/d")) {
        const bool gnupg = deleteRegistryKey(registry, key(GnuPGRegistryKey));
        return deleteRegistryKey(registry, key(WinPTRegistryKey)) && gnupg;
    }

    QString home = value(registry, HomeValue);
    QString program = value(registry, ProgramValue);
    const QString optionFile = value(registry, OptionFileValue);

    if (home.endsWith(QLatin1Char('/')))
        home.chop(1);
    const QString ownHome = platform::shellfolders::appData() + QStringLiteral("GNUPG");
    if (home.isEmpty())
        home = ownHome;
    // GnuPG refuses to trust a key-ring folder that others can read.
    if (!QFileInfo::exists(home) && QDir().mkpath(home))
        QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const bool agentSettingsChanged = QDir(home) == QDir(ownHome) && QFileInfo(home).isDir() && keepNoPassPhrases(home);

    if (program.isEmpty()) {
        for (const QString &candidate : candidates) {
            if (QFileInfo(candidate).isFile()) {
                program = candidate;
                break;
            }
        }
    }

    bool ok = registry.writeString(key(GnuPGRegistryKey), QString::fromLatin1(HomeValue), home);
    ok = registry.writeString(key(GnuPGRegistryKey), QString::fromLatin1(ProgramValue), program) && ok;
    if (optionFile.isEmpty())
        ok = registry.writeString(key(GnuPGRegistryKey), QString::fromLatin1(OptionFileValue), home + QStringLiteral("/gpg.conf")) && ok;
    // An agent that already runs for the home reads its new settings now, not at its next start.
    if (agentSettingsChanged)
        TBaseGpg::ForgetPassPhrases();
    return ok;
}

}  // namespace gpgsettings
