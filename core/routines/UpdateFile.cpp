#include "core/routines/UpdateFile.h"

#include "platform/Windows1252.h"

#include <QFile>
#include <QRegularExpression>

namespace corvessa {

namespace {

int integerField(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// The lines of a text as a Windows text list reads them: ended by CR LF, LF or CR; a final line
// break does not start another line.
QStringList textLines(const QString &text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

void SplitToList(const QString &text, const QString &delimiter, QStringList &list, bool keepEmpty)
{
    list.clear();
    qsizetype start = 0;
    if (!delimiter.isEmpty()) {
        for (qsizetype at = text.indexOf(delimiter); at >= 0; at = text.indexOf(delimiter, start)) {
            const QString part = text.mid(start, at - start);
            if (keepEmpty || !part.isEmpty())
                list.append(part);
            start = at + delimiter.size();
        }
    }
    const QString rest = text.mid(start);
    if (!rest.isEmpty())
        list.append(rest);
}

TUpdateRecord::TUpdateRecord(const QString &line)
    : line_(line)
{
    Parse();
}

void TUpdateRecord::Parse()
{
    QStringList fields;
    SplitToList(line_, QStringLiteral(";"), fields, true);
    // The list reads every field up to the install folder; a short line has no such field.
    if (fields.size() < FieldCount)
        throw UpdateListError(QStringLiteral("List index out of bounds (%1)").arg(fields.size()).toStdString());
    kind = fields.at(0);
    fileName = fields.at(1);
    note = fields.at(2);
    major = integerField(fields.at(3));
    minor = integerField(fields.at(4));
    release = integerField(fields.at(5));
    build = integerField(fields.at(6));
    fifth = integerField(fields.at(7));
    installFolder = fields.at(8);
}

TUpdateFile::TUpdateFile(const QString &fileName, const QString &text)
    : fileName_(fileName), text_(text)
{
    Load();
}

void TUpdateFile::Load()
{
    QString text = text_;
    if (text.isEmpty()) {
        QFile file(fileName_);
        if (!file.open(QIODevice::ReadOnly))
            throw UpdateListError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName_, file.errorString()).toStdString());
        text = platform::fromWindows1252(file.readAll());
    }
    std::vector<TUpdateRecord> records;
    for (const QString &line : textLines(text))
        records.emplace_back(line);
    records_ = std::move(records);
}

void TUpdateFile::Add(const QString &line)
{
    records_.emplace_back(line);
}

const TUpdateRecord &TUpdateFile::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        throw UpdateListError("Getkey index out of range");
    return records_[static_cast<size_t>(index)];
}

}  // namespace corvessa
