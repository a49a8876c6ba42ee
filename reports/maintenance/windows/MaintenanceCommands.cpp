#include "reports/maintenance/windows/MaintenanceCommands.h"

#include "core/windows/TfrmOutput.h"
#include "reports/converters/Era835XmlFiles.h"
#include "reports/converters/Era835XmlText.h"
#include "x12/X12Normalize.h"
#include "reports/maintenance/DisplayedFileTools.h"
#include "reports/maintenance/LegacyReportsConversion.h"
#include "reports/maintenance/ReportsFolderFiles.h"
#include "reports/maintenance/ReportsMaintenance.h"

#include <QFile>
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
    run([&] { return maintenanceOf(s_).ConvertLegacy835s(days, hooks, s_.progress); }, QStringLiteral("Conversion Complete."));
}

void MaintenanceCommands::ConvertLegacyDB(const QString &dataFolder)
{
    run([&] { return LegacyReportsConversion(s_.reports, s_.reportsFolder, s_.submitterId).ConvertDB(dataFolder, s_.progress); });
}

std::optional<QStringList> MaintenanceCommands::rewritten(const QString &fileName,
                                                          bool (*rewrite)(const QString &, QString *))
{
    const QString path = reportsmaintenance::reportPath(s_.reportsFolder, fileName);
    QString error;
    QFile file(path);
    if (path.isEmpty() || !file.exists()) {
        s_.prompter.showMessage(QStringLiteral("Could not find ") + s_.reportsFolder + fileName);
        return std::nullopt;
    }
    if (!rewrite(path, &error) || !file.open(QIODevice::ReadOnly)) {
        s_.prompter.showMessage(error.isEmpty() ? file.errorString() : error, platform::Prompter::Icon::Warning);
        return std::nullopt;
    }
    QStringList lines;
    for (const std::string &line : reports::ReportLinesFromText(file.readAll().toStdString()))
        lines.append(QString::fromStdString(line));
    return lines;
}

std::optional<QStringList> MaintenanceCommands::StripCRLF(const QString &fileName, const QString &ext,
                                                          const QStringList &displayed)
{
    if (!s_.prompter.askYesNo(QStringLiteral("Are you sure?"), platform::Prompter::Answer::No))
        return std::nullopt;
    if (!reportsmaintenance::qualifiesForStripCRLF(ext, displayed.value(0)))
        return std::nullopt;
    return rewritten(fileName, [](const QString &path, QString *error) { return x12::StripCRLFFromFile(path, error); });
}

std::optional<QStringList> MaintenanceCommands::NormalizeAnsiFile(const QString &fileName, const QString &ext,
                                                                  bool unpaddedHeader)
{
    if (!reportsmaintenance::isX12Kind(ext))
        return std::nullopt;
    if (unpaddedHeader)
        return rewritten(fileName, [](const QString &path, QString *error) { return x12::NormalizeANSIFile2(path, error); });
    return rewritten(fileName, [](const QString &path, QString *error) { return x12::NormalizeANSIFile(path, error); });
}

bool MaintenanceCommands::Decrypt(const QString &displayedText, const QString &fileName, const QString &workingFolder)
{
    const QString message = reportsmaintenance::CopyForDecryption(displayedText, s_.reportsFolder, fileName, workingFolder);
    s_.prompter.showMessage(message);
    return message == QLatin1String("Reopen the Post Transmit Window to view the decrypted file.");
}

QString ShowEra835XmlText(TfrmOutput &output, const QString &xmlPath)
{
    const std::optional<reports::ReportLines> lines = reports::Era835XmlTextOfFile(xmlPath);
    if (!lines)
        return {};
    QStringList text;
    for (const std::string &line : *lines)
        text.append(QString::fromStdString(line));
    output.showText(text.join(QLatin1Char('\n')));
    output.exec();
    return reports::Era835TextPath(xmlPath);
}
