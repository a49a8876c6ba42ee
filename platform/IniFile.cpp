/*
 * Holds an INI file as a list of lines, where a header line carries its section name and a key
 * line its key name. A lookup finds the header first, then the key among the lines up to the next
 * header. A write changes the list, then rewrites the whole file from it, and puts the earlier
 * list back when that fails. Reads use the list, not the file, so another writer's change shows
 * only after reload().
 */
#include "platform/IniFile.h"

#include "platform/Paths.h"
#include "platform/Windows1252.h"

#include <QFile>

namespace platform {

namespace {

// Takes the text up to the first "]" and ignores what follows, so "[Forms] x" names "Forms". The
// name comes back empty for "[]", which still counts as a header.
bool isHeader(const QString &trimmed, QString *name)
{
    if (!trimmed.startsWith(QLatin1Char('[')))
        return false;
    const auto close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    *name = trimmed.mid(1, close - 1).trimmed();
    return true;
}

QString unquote(const QString &value)
{
    // Two characters are the least that can be a pair, so a lone quote stays. Only one outer pair
    // goes, and the blanks inside it are kept.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

}  // namespace

IniFile::IniFile(QString path, Encoding encoding)
    : path_(std::move(path)), encoding_(encoding)
{
    reload();
}

void IniFile::reload()
{
    lines_.clear();
    QFile file(path_);
    // With no file to open the list stays empty, so lookups find nothing and reads give their
    // defaults.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    const QString text = encoding_ == Encoding::Windows1252 ? fromWindows1252(bytes) : QString::fromUtf8(bytes);
    QStringList rawLines = text.split(QLatin1Char('\n'));
    // Text that ends in a line feed splits into one empty piece too many. Kept, it would add a
    // blank line to the file at each load and save.
    if (!rawLines.isEmpty() && rawLines.back().isEmpty())
        rawLines.removeLast();
    for (QString raw : rawLines) {
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        // The untrimmed text is kept so that save() writes lines nobody changed with their
        // indentation and blanks.
        Line line{raw, {}, {}};
        const QString trimmed = raw.trimmed();
        QString name;
        if (isHeader(trimmed, &name)) {
            // An empty section tag means "not a header", so "[]" gets a single blank as its name.
            // It still ends the section above, and findSection() cannot match it because it trims
            // the name it looks for.
            line.section = name.isEmpty() ? QStringLiteral(" ") : name;
        } else if (!trimmed.startsWith(QLatin1Char(';'))) {
            const auto eq = trimmed.indexOf(QLatin1Char('='));
            // A line that starts with "=" has no name and stays untagged, as comments and blank
            // lines do.
            if (eq > 0)
                line.key = trimmed.left(eq).trimmed();
        }
        lines_.push_back(std::move(line));
    }
}

int IniFile::findSection(const QString &section) const
{
    // The first header of a name wins; keys under a later header of the same name are not found.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!lines_[i].section.isEmpty() && lines_[i].section.compare(section.trimmed(), Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int IniFile::sectionEnd(int sectionLine) const
{
    // Starts below the header, since the header's own tag would end the search at once. For the
    // last section the result is the size of the list.
    std::size_t i = std::size_t(sectionLine) + 1;
    while (i < lines_.size() && lines_[i].section.isEmpty())
        ++i;
    return int(i);
}

int IniFile::findKey(int sectionLine, const QString &key) const
{
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i) {
        // The test for an empty tag keeps a request for an empty key from matching a comment or
        // blank line.
        if (!lines_[i].key.isEmpty() && lines_[i].key.compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int s = findSection(section);
    if (s < 0)
        return defaultValue;
    const int k = findKey(s, key);
    if (k < 0)
        return defaultValue;
    const QString &text = lines_[k].text;
    // The value starts after the first "=", so it may hold more of them. Trimming comes before
    // unquoting, so quotes protect outer blanks: the line Name = " a=b " reads as " a=b " with its
    // blanks.
    return unquote(text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed());
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const QString value = readString(section, key);
    bool ok = false;
    int result = 0;
    // Hexadecimal is accepted with either prefix: "$1F" and "0x1F" both give 31. An empty value,
    // or one that does not fit an int, fails to convert and gives the default.
    if (value.startsWith(QLatin1Char('$')) || value.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        result = value.mid(value.startsWith(QLatin1Char('$')) ? 1 : 2).toInt(&ok, 16);
    else
        result = value.toInt(&ok, 10);
    return ok ? result : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // The default travels as 1 or 0, so it comes back unchanged when the value is no number.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section) >= 0;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Line &line : lines_) {
        if (!line.section.isEmpty())
            out << line.section;
    }
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    const int end = sectionEnd(s);
    for (int i = s + 1; i < end; ++i) {
        if (!lines_[i].key.isEmpty())
            out << lines_[i].key;
    }
    return out;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // Nothing is escaped: a line break would end the line early and leave the rest as a line of its own,
    // read back as another key or a section. Such a text is refused, the file left as it was.
    for (const QString *text : {&section, &key, &value}) {
        if (text->contains(QLatin1Char('\n')) || text->contains(QLatin1Char('\r')) || text->contains(QChar(0))) {
            lastError_ = QStringLiteral("%1 cannot be stored in %2: it holds a line break.").arg(*text, path_);
            return false;
        }
    }
    // The copy lets a failed save be undone, so that later reads do not return a value the file
    // never received.
    const std::vector<Line> before = lines_;
    const QString name = key.trimmed();
    const QString text = name + QLatin1Char('=') + value;
    int s = findSection(section);
    if (s < 0) {
        // A new section goes at the end, after a blank line when the file has content.
        if (!lines_.empty() && !lines_.back().text.trimmed().isEmpty())
            lines_.push_back(Line{});
        // The tags are set by hand as reload() would set them, so the new section and key can be
        // found without reading the file again.
        lines_.push_back(Line{QLatin1Char('[') + section.trimmed() + QLatin1Char(']'), section.trimmed(), {}});
        lines_.push_back(Line{text, {}, name});
    } else if (const int k = findKey(s, key); k >= 0) {
        // The key keeps the spelling it has in the file, whatever case the caller used; blanks
        // around "=" are dropped.
        lines_[k].text = lines_[k].key + QLatin1Char('=') + value;
    } else {
        // After the section's last non-blank line, so the blank line before the next section stays.
        int insertAt = sectionEnd(s);
        // With [A], x=1, a blank line and [B] at 0 to 3, the end is 3 and the new key goes in at
        // 2. Stopping at the header puts the first key of an empty section right below it.
        while (insertAt - 1 > s && lines_[insertAt - 1].text.trimmed().isEmpty())
            --insertAt;
        lines_.insert(lines_.begin() + insertAt, Line{text, {}, name});
    }
    if (save())
        return true;
    lines_ = before;
    return false;
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    const int s = findSection(section);
    if (s < 0)
        return true;
    // A key that is already absent counts as deleted, and the file is not rewritten.
    const int k = findKey(s, key);
    if (k < 0)
        return true;
    const std::vector<Line> before = lines_;
    lines_.erase(lines_.begin() + k);
    if (save())
        return true;
    lines_ = before;
    return false;
}

bool IniFile::eraseSection(const QString &section)
{
    const int s = findSection(section);
    if (s < 0)
        return true;
    const std::vector<Line> before = lines_;
    // Everything up to the next header goes, comments and blank lines included.
    lines_.erase(lines_.begin() + s, lines_.begin() + sectionEnd(s));
    if (save())
        return true;
    lines_ = before;
    return false;
}

bool IniFile::save()
{
    QString text;
    // Each line gets CR LF, so a file read with bare line feeds is converted by its first write.
    for (const Line &line : lines_)
        text += line.text + QLatin1String("\r\n");
    const QByteArray bytes = encoding_ == Encoding::Windows1252 ? toWindows1252(text) : text.toUtf8();
    return paths::writeFileAtomically(path_, bytes, &lastError_);
}

}  // namespace platform
