#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

// An INI file read and written the way Windows private-profile files are:
// - sections and keys are found without regard to case;
// - blanks around keys, "=" and values are trimmed; a value in matching quotes loses them on read;
// - nothing is escaped; lines end with CR LF; a line that is not a key stays as it is;
// - a missing file, section or key reads as the default; a non-number reads as the integer default;
// - every write goes to the file at once (through a temporary file and a rename).
// Form settings use Windows-1252 text; the program's own files (the registry stand-in) use UTF-8.
class IniFile {
public:
    enum class Encoding { Windows1252, Utf8 };

    explicit IniFile(QString path, Encoding encoding = Encoding::Windows1252);

    const QString &path() const { return path_; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // "1"/"0" as Windows programs store check boxes; any other number counts as true, a non-number as the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // Each returns false (with lastError()) when the file cannot be written, or a section, key or value
    // holds a line break (which no INI line can keep); the file is then unchanged.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);
    bool deleteKey(const QString &section, const QString &key);
    bool eraseSection(const QString &section);

    const QString &lastError() const { return lastError_; }

    // Re-reads the file (another writer may have changed it).
    void reload();

private:
    struct Line {
        QString text;      // the line as read or written, without its line end
        QString section;   // for a section header: its name; else empty
        QString key;       // for a key line: its trimmed name; else empty
    };

    int findSection(const QString &section) const;             // index of the header line, -1
    int findKey(int sectionLine, const QString &key) const;    // index of the key line, -1
    int sectionEnd(int sectionLine) const;                     // one past the last line of the section
    bool save();

    QString path_;
    Encoding encoding_;
    std::vector<Line> lines_;
    QString lastError_;
};

}  // namespace platform
