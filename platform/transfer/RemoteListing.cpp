#include "platform/transfer/RemoteListing.h"

#include <QRegularExpression>
#include <QStringList>

namespace platform::transfer {

namespace {

const QStringList &monthNames()
{
    static const QStringList months = {QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                       QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                       QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                       QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    return months;
}

struct Token {
    QString text;
    qsizetype end;   // position just after the token in the line
};

QList<Token> tokens(const QString &line)
{
    QList<Token> result;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && line.at(i).isSpace())
            ++i;
        const qsizetype start = i;
        while (i < line.size() && !line.at(i).isSpace())
            ++i;
        if (i > start)
            result.append({line.mid(start, i - start), i});
    }
    return result;
}

RemoteEntry::Kind kindOf(QChar type)
{
    switch (type.toLatin1()) {
    case 'd':
        return RemoteEntry::Kind::Folder;
    case '-':
        return RemoteEntry::Kind::File;
    case 'l':
        return RemoteEntry::Kind::Link;
    default:
        return RemoteEntry::Kind::Other;
    }
}

// "drwxr-xr-x 2 owner group 4096 Jan 05 12:00 name" (some servers leave out the group): the name
// starts after the date, which is a month name, a day and a time or a year.
bool parseUnix(const QString &line, RemoteEntry *entry)
{
    static const QRegularExpression mode(QStringLiteral("^[-dlbcpsD][-rwxsStTlL+@.]{9}"));
    if (!mode.match(line).hasMatch())
        return false;
    const QList<Token> parts = tokens(line);
    for (qsizetype i = 2; i + 2 < parts.size(); ++i) {
        if (!monthNames().contains(parts.at(i).text.toLower()))
            continue;
        bool dayOk = false;
        const int day = parts.at(i + 1).text.toInt(&dayOk);
        const QString &timeOrYear = parts.at(i + 2).text;
        if (!dayOk || day < 1 || day > 31 || !(timeOrYear.contains(QLatin1Char(':')) || timeOrYear.size() == 4))
            continue;
        if (parts.at(i + 2).end + 1 >= line.size())
            return false;   // a date with no name behind it
        // The name is everything after one blank behind the date, blanks inside it kept.
        QString name = line.mid(parts.at(i + 2).end + 1);
        entry->kind = kindOf(line.at(0));
        if (entry->kind == RemoteEntry::Kind::Link) {
            const qsizetype arrow = name.indexOf(QStringLiteral(" -> "));
            if (arrow >= 0)
                name.truncate(arrow);
        }
        bool sizeOk = false;
        const qint64 size = parts.at(i - 1).text.toLongLong(&sizeOk);
        entry->size = sizeOk ? size : -1;
        entry->name = name;
        return !name.isEmpty();
    }
    return false;
}

// "01-05-24  12:00PM       <DIR>          name" or "01-05-24  12:00PM   1234 name".
bool parseDos(const QString &line, RemoteEntry *entry)
{
    static const QRegularExpression dos(
        QStringLiteral("^\\d{2}-\\d{2}-\\d{2,4}\\s+\\d{1,2}:\\d{2}(?:[AaPp][Mm])?\\s+(<DIR>|\\d+)\\s(.+)$"));
    const QRegularExpressionMatch match = dos.match(line);
    if (!match.hasMatch())
        return false;
    const bool folder = match.captured(1) == QLatin1String("<DIR>");
    entry->kind = folder ? RemoteEntry::Kind::Folder : RemoteEntry::Kind::File;
    entry->size = folder ? -1 : match.captured(1).toLongLong();
    // The listing pads the name column with blanks; a name does not start with one.
    qsizetype start = 0;
    const QString rest = match.captured(2);
    while (start < rest.size() && rest.at(start) == QLatin1Char(' '))
        ++start;
    entry->name = rest.mid(start);
    return !entry->name.isEmpty();
}

}  // namespace

bool RemoteListing::parseLine(const QString &line, RemoteEntry *entry)
{
    *entry = RemoteEntry();
    return parseUnix(line, entry) || parseDos(line, entry);
}

QList<RemoteEntry> RemoteListing::parse(const QByteArray &listing)
{
    QList<RemoteEntry> entries;
    // Servers send their file names in UTF-8 or in a single-byte code page; names that are not
    // valid UTF-8 are read as Latin-1 so no byte is lost.
    QString text = QString::fromUtf8(listing);
    if (text.contains(QChar::ReplacementCharacter))
        text = QString::fromLatin1(listing);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        RemoteEntry entry;
        if (!parseLine(line, &entry))
            continue;
        if (entry.name == QLatin1String(".") || entry.name == QLatin1String(".."))
            continue;
        entries.append(entry);
    }
    return entries;
}

}  // namespace platform::transfer
