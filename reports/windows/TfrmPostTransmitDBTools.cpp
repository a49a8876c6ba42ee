// The maintenance and conversion commands of the reports window's Tools menu, and the X12 touch-ups
// of the displayed report: each runs the maintenance command of that name and shows the list again.

#include "reports/windows/TfrmPostTransmitDB.h"

#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "reports/maintenance/DisplayedFileTools.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>

void TfrmPostTransmitDB::buildToolsMenus()
{
    const auto item = [this](QMenu *menu, const char *name, const QString &caption, auto slot, QAction *before = nullptr) {
        auto *action = new QAction(caption, menu);
        action->setObjectName(QLatin1String(name));
        menu->insertAction(before, action);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    using W = TfrmPostTransmitDB;
    AddSegmentPositions1 = item(ANSI1, "AddSegmentPositions1", QStringLiteral("Add &Segment Positions"),
                                &W::AddSegmentPositions1Click, List837Claims1);
    NormalizeANSIFile1 = item(ANSI1, "NormalizeANSIFile1", QStringLiteral("&Normalize ANSI File"),
                              &W::NormalizeANSIFile1Click, List837Claims1);

    PackandIndex1 = item(Maintenance1, "PackandIndex1", QStringLiteral("&Pack and Index"), &W::PackandIndex1Click);
    Purge837Files1 = item(Maintenance1, "Purge837Files1", QStringLiteral("Purge &837 files older than 180 days"),
                          &W::Purge837Files1Click);
    Purge997Files1 = item(Maintenance1, "Purge997Files1", QStringLiteral("Purge &997 files older than 180 days"),
                          &W::Purge997Files1Click);
    RecoverFiles1 = item(Maintenance1, "RecoverFiles1", QStringLiteral("&Recover Files Removed from Index"),
                         &W::RecoverFiles1Click);

    ConvertLegacy835s1 = Conversion1->addMenu(QStringLiteral("Convert &Legacy 835s"));
    const std::pair<const char *, int> periods[] = {
        {"Last &30 Days", 30}, {"Last &60 Days", 60}, {"Last &90 Days", 90}, {"Last 1&80 Days", 180}, {"&All 835s", 0}};
    for (const auto &period : periods) {
        const int days = period.second;
        QAction *action = ConvertLegacy835s1->addAction(QLatin1String(period.first));
        connect(action, &QAction::triggered, this, [this, days] { ConvertLegacy835s(days); });
    }
    ConvertLegacyDB1 = item(Conversion1, "ConvertLegacyDB1", QStringLiteral("Convert Legacy &DB"), &W::ConvertLegacyDB1Click);
    DeleteXML9971 = item(Conversion1, "DeleteXML9971", QStringLiteral("Delete &XML 997"), &W::DeleteXML9971Click);

    FixBrokenlinks1 = item(Fixes1, "FixBrokenlinks1", QStringLiteral("Fix &Broken links"), &W::FixBrokenlinks1Click);
    FixFileExtensions1 = item(Fixes1, "FixFileExtensions1", QStringLiteral("Fix File &Extensions"),
                              &W::FixFileExtensions1Click);
    StripCRLF1 = item(Fixes1, "StripCRLF1", QStringLiteral("&Strip CRLF"), &W::StripCRLF1Click);
    NewNormalize1 = item(Fixes1, "NewNormalize1", QStringLiteral("&New Normalize"), &W::NewNormalize1Click);
    NewNormalize1->setVisible(false);

    Decrypt1 = new QAction(QStringLiteral("&Decrypt"), reFile);
    Decrypt1->setObjectName(QStringLiteral("Decrypt1"));
    connect(Decrypt1, &QAction::triggered, this, &W::Decrypt1Click);
    reFile->addAction(Decrypt1);
}

MaintenanceCommands TfrmPostTransmitDB::maintenance()
{
    static const platform::SystemClock systemClock;
    return MaintenanceCommands({connPostTransmit, reportsFolder_, s_.run.submitterId,
                                s_.clock ? *s_.clock : systemClock, s_.prompter, s_.progress});
}

void TfrmPostTransmitDB::showReportsAgain()
{
    if (!listOpen_)
        return;
    edtFilter->clear();
    filter_ = ReportsListStore::Filter::Reports;
    Refresh1Click();
}

void TfrmPostTransmitDB::AddSegmentPositions1Click()
{
    reFile->setPlainText(reportsmaintenance::AddSegmentPositions(reFile->toPlainText().split(QLatin1Char('\n')))
                             .join(QLatin1Char('\n')));
}

void TfrmPostTransmitDB::NormalizeANSIFile1Click()
{
    DisableButts(false);
    if (const ReportsListStore::Row *row = selected()) {
        if (const std::optional<QStringList> lines = maintenance().NormalizeAnsiFile(row->fileName, row->ext))
            reFile->setPlainText(lines->join(QLatin1Char('\n')));
    }
    DisableButts(true);
}

void TfrmPostTransmitDB::NewNormalize1Click()
{
    DisableButts(false);
    if (const ReportsListStore::Row *row = selected()) {
        if (const std::optional<QStringList> lines = maintenance().NormalizeAnsiFile(row->fileName, row->ext, true))
            reFile->setPlainText(lines->join(QLatin1Char('\n')));
    }
    DisableButts(true);
}

void TfrmPostTransmitDB::StripCRLF1Click()
{
    DisableButts(false);
    if (const ReportsListStore::Row *row = selected()) {
        const QStringList shown = reFile->toPlainText().split(QLatin1Char('\n'));
        if (const std::optional<QStringList> lines = maintenance().StripCRLF(row->fileName, row->ext, shown))
            reFile->setPlainText(lines->join(QLatin1Char('\n')));
    }
    DisableButts(true);
}

void TfrmPostTransmitDB::PackandIndex1Click()
{
    maintenance().PackAndIndex();
    close();
}

void TfrmPostTransmitDB::Purge837Files1Click()
{
    DisableButts(false);
    maintenance().Purge837();
    showReportsAgain();
    DisableButts(true);
}

void TfrmPostTransmitDB::Purge997Files1Click()
{
    DisableButts(false);
    maintenance().Purge997();
    showReportsAgain();
    DisableButts(true);
}

void TfrmPostTransmitDB::RecoverFiles1Click()
{
    All1Click();
    maintenance().RecoverFiles();
    if (listOpen_)
        openList(ReportsListStore::Filter::AllFiles);
}

void TfrmPostTransmitDB::ConvertLegacy835s(int days)
{
    if (!s_.remittanceList.addRemittance) {
        s_.prompter.showMessage(QStringLiteral("The 835 list is not available."));
        return;
    }
    chkDisplayReport->setChecked(false);
    maintenance().ConvertLegacy835s(days, s_.remittanceList);
    showReportsAgain();
    chkDisplayReport->setChecked(true);
}

void TfrmPostTransmitDB::ConvertLegacyDB1Click()
{
    maintenance().ConvertLegacyDB(s_.run.dataFolder);
    showReportsAgain();
}

void TfrmPostTransmitDB::DeleteXML9971Click()
{
    maintenance().DeleteXml997();
    showReportsAgain();
}

void TfrmPostTransmitDB::FixBrokenlinks1Click()
{
    DisableButts(false);
    maintenance().FixBrokenLinks();
    Refresh1Click();
    DisableButts(true);
}

void TfrmPostTransmitDB::FixFileExtensions1Click()
{
    DisableButts(false);
    maintenance().FixFileExtensions();
    Refresh1Click();
    DisableButts(true);
}

void TfrmPostTransmitDB::Decrypt1Click()
{
    const ReportsListStore::Row *row = selected();
    if (row && maintenance().Decrypt(reFile->toPlainText(), row->fileName, s_.run.workingFolder))
        close();
}
