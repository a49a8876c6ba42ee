#include "reports/converters/Era835XmlFiles.h"

#include "platform/GroupFiles.h"
#include "platform/Paths.h"
#include "platform/StoredFiles.h"
#include "platform/db/Query.h"
#include "reports/converters/Era835Splitter.h"
#include "reports/converters/Era835XmlText.h"
#include "reports/index/EdiFileKinds.h"
#include "reports/index/EdiFilesStore.h"
#include "reports/index/ReportFileMoves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace reports {

namespace {

std::optional<QByteArray> readAll(const QString &path, QString *error = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Unable to read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

// Whether the 835 itself lies where its document goes (an 835 named *.XML in the reports folder).
bool isOwnDocument(const QString &path835, const QString &xmlPath)
{
    return QFileInfo::exists(path835) && QFileInfo(xmlPath).canonicalFilePath() == QFileInfo(path835).canonicalFilePath();
}

QString sameNameMessage(const QString &path835)
{
    return QStringLiteral("The 835 file %1 already has the name of its XML document.").arg(path835);
}

}  // namespace

Era835XmlFiles::Era835XmlFiles(platform::db::Connection &reports, QString reportsFolder, Era835XmlLookups lookups)
    : db_(reports), reportsFolder_(platform::paths::withTrailingSlash(reportsFolder)), lookups_(std::move(lookups))
{
}

QString Era835XmlFiles::xmlNameOf(const QString &path835)
{
    return reportsindex::nameWithKind(QFileInfo(path835).fileName().toUpper(), QStringLiteral("XML"));
}

Era835XmlFiles::Written Era835XmlFiles::Convert835toXML(const QString &path835)
{
    Written out;
    out.xmlPath = reportsFolder_ + xmlNameOf(path835);
    if (isOwnDocument(path835, out.xmlPath)) {
        out.message = sameNameMessage(path835);
        return out;
    }
    const std::optional<QByteArray> text = readAll(path835, &out.message);
    if (!text)
        return out;

    Era835XmlDocument document;
    try {
        document = Era835XmlWriter::Write(ReportLinesFromText(text->toStdString()),
                                          QFileInfo(path835).fileName().toStdString(), lookups_);
    } catch (const std::exception &failed) {
        out.message = QStringLiteral("The 835 file %1 could not be converted: %2").arg(path835, QString::fromLocal8Bit(failed.what()));
        return out;
    }

    EdiFilesStore::Row row;
    row.fileName = xmlNameOf(path835);
    row.ext = QStringLiteral("XML");
    row.type = reportsindex::TypeRemittanceXml;
    row.date = QDate::fromString(QString::fromStdString(document.paymentDate), QStringLiteral("yyyyMMdd"));
    if (!row.date.isValid())
        row.date = QFileInfo(path835).lastModified().date();
    row.payerName = QString::fromStdString(document.payerName);
    row.check = QString::fromStdString(document.checkNumber);
    row.amount = QString::fromStdString(document.amount);

    try {
        platform::db::Transaction unit(db_);
        EdiFilesStore(db_).replace(row);
        QString error;
        if (!platform::groupfiles::makeFolders(reportsFolder_)
            || !platform::paths::writeFileAtomically(out.xmlPath, QByteArray::fromStdString(document.xml), &error)) {
            out.message = QStringLiteral("Unable to write %1: %2").arg(out.xmlPath, error);
            return out;
        }
        platform::groupfiles::share(out.xmlPath);
        unit.commit();
    } catch (const platform::db::Error &error) {
        out.message = QStringLiteral("The document %1 could not be added to the reports: %2").arg(out.xmlPath, error.message());
        return out;
    }
    out.ok = true;
    return out;
}

Era835XmlFiles::Split Era835XmlFiles::Convert835toXML2(const QString &path835, bool redo, const QString &workingFolder)
{
    Split out;
    const QString xmlName = xmlNameOf(path835);
    if (isOwnDocument(path835, reportsFolder_ + xmlName)) {
        out.messages.append(sameNameMessage(path835));
        return out;
    }
    if (QFileInfo(reportsFolder_ + xmlName).isFile() && !redo)
        return out;
    try {
        platform::db::Transaction unit(db_);
        EdiFilesStore(db_).remove(xmlName);
        if (QFileInfo::exists(reportsFolder_ + xmlName) && !QFile::remove(reportsFolder_ + xmlName)) {
            out.messages.append(QStringLiteral("Unable to delete %1.").arg(reportsFolder_ + xmlName));
            return out;
        }
        unit.commit();
    } catch (const platform::db::Error &error) {
        out.messages.append(error.message());
        return out;
    }

    QString error;
    if (!reportsindex::normaliseX12File(path835, &error)) {
        out.messages.append(error);
        return out;
    }
    const std::optional<QByteArray> text = readAll(path835, &error);
    if (!text) {
        out.messages.append(error);
        return out;
    }
    const Era835Split split = Split835ByTransaction(*text);
    out.messages = split.messages;

    if (split.interchanges != 1) {
        out.messages.append(split.interchanges == 0
                                ? QStringLiteral("The 835 file, %1 did not have any ISA segments.").arg(path835)
                                : QStringLiteral("The 835 file, %1  has multiple ISA segments. This file can not be "
                                                 "processed.").arg(path835));
        // Kept aside in the reports folder's "other/", never over a file kept there before.
        const platform::storedfiles::Folder other =
            platform::storedfiles::Folder::open(reportsFolder_, QStringLiteral("other"), true, &error);
        platform::storedfiles::Stored kept;
        if (other.isOpen())
            kept = platform::storedfiles::store(other, {QFileInfo(path835).fileName(), *text, true, {}, QFileInfo(path835).lastModified()});
        else
            kept.error = error;
        if (!kept.ok())
            out.messages.append(kept.error);
        else
            QFile::remove(path835);
        return out;
    }

    const QString folder = platform::paths::withTrailingSlash(workingFolder) + QStringLiteral("other/");
    const QString base = QFileInfo(path835).completeBaseName();
    QDir().mkpath(folder);
    for (std::size_t n = 0; n < split.transactions.size(); ++n) {
        const QString piece = folder + base + QStringLiteral("%1").arg(n + 1, 4, 10, QLatin1Char('0')) + QStringLiteral(".835");
        if (!platform::paths::writeFileAtomically(piece, split.transactions[n], &error))
            out.messages.append(QStringLiteral("Unable to write %1: %2").arg(piece, error));
        else
            out.files.append(piece);
    }
    return out;
}

std::optional<ReportLines> Era835XmlTextOfFile(const QString &xmlPath)
{
    if (!QFileInfo(xmlPath).isFile())
        return std::nullopt;
    const std::optional<QByteArray> xml = readAll(xmlPath);
    if (!xml)
        return std::nullopt;
    return Convert835XMLtoTXT(QString::fromUtf8(*xml));
}

}  // namespace reports
