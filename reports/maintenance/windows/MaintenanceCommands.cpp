#include "reports/maintenance/windows/MaintenanceCommands.h"

#include "core/windows/TfrmOutput.h"
#include "reports/converters/Era835XmlFiles.h"
#include "reports/converters/Era835XmlText.h"
#include "reports/maintenance/LegacyReportsConversion.h"
#include "reports/maintenance/ReportsMaintenance.h"

#include <QTextEdit>

#include <exception>

template <typename Command>
void MaintenanceCommands::run(Command command, const QString &closing)
{
    QStringList messages;
    try {
        messages = command().messages;
    } catch (const std::exception &failed) {
        messages.append(QString::fromLocal8Bit(failed.what()));
    }
    if (!messages.isEmpty())
        s_.prompter.showMessage(messages.join(QLatin1Char('\n')), platform::Prompter::Icon::Warning);
    if (!closing.isEmpty())
        s_.prompter.showMessage(closing);
}

namespace {

ReportsMaintenance maintenanceOf(const MaintenanceCommands::Session &s)
{
    return ReportsMaintenance(s.reports, s.reportsFolder, s.clock);
}

}  // namespace

void MaintenanceCommands::PackAndIndex()
{
    run([this] {
        maintenanceOf(s_).FileMaintenance(s_.progress);
        return MaintenanceOutcome{};
    }, QStringLiteral("Done."));
}

void MaintenanceCommands::Purge837()
{
    run([this] { return maintenanceOf(s_).PurgeClaimFiles(); });
}

void MaintenanceCommands::Purge997()
{
    run([this] { return maintenanceOf(s_).PurgeAcknowledgments(); });
}

void MaintenanceCommands::FixBrokenLinks()
{
    run([this] { return maintenanceOf(s_).FixBrokenLinks(); });
}

void MaintenanceCommands::FixFileExtensions()
{
    run([this] { return maintenanceOf(s_).FixFileExtensions(); });
}

void MaintenanceCommands::DeleteXml997()
{
    run([this] { return maintenanceOf(s_).DeleteXml997(); });
}

void MaintenanceCommands::RecoverFiles()
{
    run([this] { return maintenanceOf(s_).RecoverLostFiles(); }, QStringLiteral("Done."));
}

void MaintenanceCommands::ConvertLegacy835s(int days, const RemittanceListHooks &hooks)
{
    run([&] { return maintenanceOf(s_).ConvertLegacy835s(days, hooks); }, QStringLiteral("Conversion Complete."));
}

void MaintenanceCommands::ConvertLegacyDB(const QString &dataFolder)
{
    run([&] { return LegacyReportsConversion(s_.reports, s_.reportsFolder, s_.submitterId).ConvertDB(dataFolder, s_.progress); });
}

QString ShowEra835XmlText(TfrmOutput &output, const QString &xmlPath)
{
    const std::optional<reports::ReportLines> lines = reports::Era835XmlTextOfFile(xmlPath);
    if (!lines)
        return {};
    QStringList text;
    for (const std::string &line : *lines)
        text.append(QString::fromStdString(line));
    output.mmoOutput->setPlainText(text.join(QLatin1Char('\n')));
    output.showText();
    output.exec();
    return reports::Era835TextPath(xmlPath);
}
