#include "utilities/TBaseGpg.h"

#include "utilities/GpgSettings.h"

#include <QFileInfo>

int TBaseGpg::Run(const QStringList &arguments, const QString &input, QString &output)
{
    exitCode_ = -1;
    const gpgsettings::GpgSettings settings = gpgsettings::ReadGpgSettings();
    if (settings.program.isEmpty() || !QFileInfo(settings.program).isFile())
        return 0;

    // GnuPG on Linux does not read the registry: the key-ring folder and option file go on the command line.
    QStringList all;
    if (!settings.home.isEmpty())
        all << QStringLiteral("--homedir") << settings.home;
    if (!settings.optionFile.isEmpty() && QFileInfo(settings.optionFile).isFile())
        all << QStringLiteral("--options") << settings.optionFile;
    all += arguments;

    // The agent keeps a pass phrase that once worked (ten minutes by default, across runs): a run given
    // a pass phrase would otherwise succeed with a wrong or empty one. It is forgotten before such a run,
    // and again after it, so that nothing else is given the key through the agent.
    const bool givenPassPhrase = arguments.contains(QStringLiteral("--passphrase-fd"));
    if (givenPassPhrase)
        ForgetPassPhrases();
    TRunprog runner(timeLimitMs_);
    runner.setInput(input.toUtf8());
    const int result = runner.Execute(settings.program, all);
    if (givenPassPhrase)
        ForgetPassPhrases();
    commandLine_ = runner.commandLine();
    exitCode_ = runner.exitCode();
    output = QString::fromUtf8(runner.output());
    errorText_ = QString::fromUtf8(runner.errorText());
    return result;
}

void TBaseGpg::ForgetPassPhrases()
{
    const gpgsettings::GpgSettings settings = gpgsettings::ReadGpgSettings();
    const QString connect = QFileInfo(settings.program).absolutePath() + QStringLiteral("/gpg-connect-agent");
    if (settings.program.isEmpty() || !QFileInfo(connect).isExecutable())
        return;
    QStringList arguments;
    if (!settings.home.isEmpty())
        arguments << QStringLiteral("--homedir") << settings.home;
    arguments << QStringLiteral("--no-autostart") << QStringLiteral("reloadagent") << QStringLiteral("/bye");
    TRunprog runner(TRunprog::DefaultTimeLimitMs);
    runner.Execute(connect, arguments);
}

int TGpgStr::Exec(const QStringList &arguments, const QString &input, QString &output)
{
    TBaseGpg gpg;
    return gpg.Run(arguments, input, output);
}

int GpgVersion(QString &text)
{
    return TGpgStr::Exec({QStringLiteral("--version")}, {}, text);
}

int GpgWarranty(QString &text)
{
    return TGpgStr::Exec({QStringLiteral("--warranty")}, {}, text);
}
