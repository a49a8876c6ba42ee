#include "utilities/windows/TfrmBackup.h"

#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/ShellFolders.h"
#include "utilities/ReportsBackup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The dialogs offer what a backup is: a zip archive.
const QString SaveFilter = QStringLiteral("Zip Archives (*.zip)");
const QString OpenFilter = QStringLiteral("Zip Archives (*.zip);;All Files (*)");
const QString DefaultExtension = QStringLiteral(".zip");
const QString RestoreQuestion = QStringLiteral(
    "This process will delete the current reports and replace them with the contents of the zip file. You will not "
    "be able to recover the current contents, unless you have a back up of the current contents. Continue?");
// The program closes with this window whatever the user chooses, so the window says so beforehand.
const QString EndsProgram = QStringLiteral(
    "Tessaline closes when this window closes, after Backup, Restore or Cancel. Start it again to go on working.");

// An outcome with what the operation also has to say (links a backup left out, a restore cut short
// by a kill that it finished or undid first) below it.
QString withNotes(const QString &text, const QStringList &notes)
{
    return notes.isEmpty() ? text : text + QStringLiteral("\n\n") + notes.join(QLatin1Char('\n'));
}

}  // namespace

TfrmBackup::TfrmBackup(platform::Prompter &prompter, QWidget *parent) : QDialog(parent), prompter_(prompter)
{
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("Backup Reports"));
    setModal(true);

    Label39 = new QLabel(QStringLiteral("Backup progress"), this);
    Label39->setObjectName(QStringLiteral("Label39"));
    ArchiveMeter = new QProgressBar(this);
    ArchiveMeter->setObjectName(QStringLiteral("ArchiveMeter"));
    ArchiveMeter->setRange(0, 100);
    ArchiveMeter->setValue(0);
    btnBackup = new QPushButton(QStringLiteral("&Backup"), this);
    btnBackup->setObjectName(QStringLiteral("btnBackup"));
    btnRestore = new QPushButton(QStringLiteral("&Restore"), this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    lblEndsProgram = new QLabel(EndsProgram, this);
    lblEndsProgram->setObjectName(QStringLiteral("lblEndsProgram"));
    lblEndsProgram->setWordWrap(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnBackup);
    buttons->addWidget(btnRestore);
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblEndsProgram);
    layout->addWidget(Label39);
    layout->addWidget(ArchiveMeter);
    layout->addLayout(buttons);
    resize(420, layout->sizeHint().height());

    connect(btnBackup, &QPushButton::clicked, this, &TfrmBackup::btnBackupClick);
    connect(btnRestore, &QPushButton::clicked, this, &TfrmBackup::btnRestoreClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmBackup::reject);
}

void TfrmBackup::DoBackupRestore(const QString &reportsFolder, const QString &rootDataPath,
                                 const QString &productFolder, const QString &clearinghouseCode,
                                 const QString &submitterId)
{
    reportsFolder_ = platform::paths::withTrailingSlash(reportsFolder);
    rootDataPath_ = platform::paths::withTrailingSlash(rootDataPath);
    productFolder_ = platform::paths::withTrailingSlash(productFolder);
    clearinghouseCode_ = clearinghouseCode;
    submitterId_ = submitterId;
    exec();
}

void TfrmBackup::btnBackupClick()
{
    const QString name = ReportsBackup::archiveName(clearinghouseCode_, submitterId_);
    if (!platform::paths::isSafeComponent(name)) {
        prompter_.showMessage(QStringLiteral("The archive name %1 cannot be used as a file name.").arg(name),
                              platform::Prompter::Icon::Error);
        return;
    }
    // The dialog proposes the one name a restore accepts, in the user's documents folder.
    QString path = prompter_.chooseSaveFile(QStringLiteral("Save As"), platform::shellfolders::startFolder(QString()) + name,
                                            SaveFilter);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += DefaultExtension;

    Label39->setText(QStringLiteral("Backup progress."));
    setWorking(true);
    const ReportsBackup backup({[this](const QString &item) { showItem(item); },
                                [this](double done) { showDone(done); }});
    const ReportsBackup::Result result = backup.backup(path, reportsFolder_, rootDataPath_);
    if (!result.ok) {
        // Backup and Cancel stay disabled; the window closes with its close box.
        prompter_.showMessage(withNotes(result.error, result.notes), platform::Prompter::Icon::Error);
        return;
    }
    setWorking(false);
    Label39->setText(QStringLiteral("Backup Complete."));
    prompter_.showMessage(withNotes(QStringLiteral("Backup Complete."), result.notes));
    accept();
}

void TfrmBackup::btnRestoreClick()
{
    if (!prompter_.askYesNo(RestoreQuestion, platform::Prompter::Answer::No))
        return;
    const QString path = prompter_.chooseOpenFile(QStringLiteral("Open"), platform::shellfolders::startFolder(QString()), OpenFilter);
    if (path.isEmpty())
        return;
    if (!ReportsBackup::isArchiveFor(path, clearinghouseCode_, submitterId_)) {
        const QString name = ReportsBackup::archiveName(clearinghouseCode_, submitterId_);
        prompter_.showMessage(
            QStringLiteral("%1 cannot be restored here. Only an archive named %2 is restored: the name carries the "
                           "clearinghouse code and the submitter ID, so that the reports of another clearinghouse "
                           "or submitter never replace these. The current reports were not changed.")
                .arg(QFileInfo(path).fileName(), name),
            platform::Prompter::Icon::Warning);
        return;
    }

    Label39->setText(QStringLiteral("Restore progress."));
    setWorking(true);
    const ReportsBackup backup({[this](const QString &item) { showItem(item); },
                                [this](double done) { showDone(done); }});
    const ReportsBackup::Result result = backup.restore(path, reportsFolder_);
    if (!result.ok) {
        prompter_.showMessage(withNotes(result.error, result.notes), platform::Prompter::Icon::Error);
        return;
    }
    setWorking(false);
    Label39->setText(QStringLiteral("Restore Complete."));
    prompter_.showMessage(withNotes(QStringLiteral("Restore Complete."), result.notes));
    accept();
}

void TfrmBackup::setWorking(bool working)
{
    btnBackup->setEnabled(!working);
    btnCancel->setEnabled(!working);
    QCoreApplication::processEvents();
}

void TfrmBackup::showItem(const QString &item)
{
    Label39->setText(item);
    QCoreApplication::processEvents();
}

void TfrmBackup::showDone(double done)
{
    ArchiveMeter->setValue(int(done * 100.0 + 0.5));
    QCoreApplication::processEvents();
}
