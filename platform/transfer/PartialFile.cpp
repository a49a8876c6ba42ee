#include "platform/transfer/PartialFile.h"

#include "platform/CrashPoints.h"
#include "platform/DurableFiles.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

namespace platform::transfer {

namespace {
constexpr int IdLength = 12;
}  // namespace

bool PartialFile::isPartialName(const QString &fileName)
{
    static const QRegularExpression form(QStringLiteral("^\\..+\\.[0-9a-f]{%1}\\.part$").arg(IdLength));
    return form.match(fileName).hasMatch();
}

PartialFile::PartialFile(QString target) : target_(std::move(target)) {}

PartialFile::~PartialFile()
{
    discard();
}

bool PartialFile::open(QString *error)
{
    const QFileInfo info(target_);
    const QString temporary = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.')
        + QUuid::createUuid().toString(QUuid::Id128).left(IdLength) + QStringLiteral(".part");
    file_.setFileName(temporary);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (error)
            *error = QStringLiteral("The file %1 could not be written: %2").arg(target_, file_.errorString());
        return false;
    }
    open_ = true;
    return true;
}

size_t PartialFile::write(const char *data, size_t size)
{
    if (!open_)
        return 0;
    const qint64 written = file_.write(data, qint64(size));
    return written < 0 ? 0 : size_t(written);
}

bool PartialFile::commit(QString *error)
{
    if (!open_)
        return false;
    const bool flushed = file_.flush();
    file_.close();
    open_ = false;
    // The bytes, and then the name, go to the disk before the download counts: the caller may delete
    // the server's copy next.
    QString why;
    if (!flushed)
        why = QStringLiteral("The file %1 could not be written: %2").arg(target_, file_.errorString());
    else if (!platform::files::syncFile(file_.fileName()))
        why = QStringLiteral("The file %1 could not be written to the disk.").arg(target_);
    if (!why.isEmpty() || !platform::paths::replaceFileKeepingMode(file_.fileName(), target_, &why)) {
        QFile::remove(file_.fileName());
        if (error)
            *error = why;
        return false;
    }
    if (!platform::files::syncFolder(QFileInfo(target_).absolutePath())) {
        // The file is whole but its name may not outlast a power cut: the download does not count.
        if (error)
            *error = QStringLiteral("The folder of %1 could not be written to the disk.").arg(target_);
        return false;
    }
    platform::crashpoints::reached("flushed", target_);
    return true;
}

void PartialFile::discard()
{
    if (!open_)
        return;
    file_.close();
    open_ = false;
    QFile::remove(file_.fileName());
}

}  // namespace platform::transfer
