#pragma once

// The update list: the text file the update server publishes to say which program files are current
// ("updates31.txt"), one record per line, fields separated by ";":
//   kind;file name;free text;major;minor;release;build;fifth number;install folder
// Every line is a record, an empty one too. A line with fewer than nine fields, or whose last field
// is empty, makes the whole list unreadable (UpdateListError).

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace corvessa {

// The update list cannot be read (a short line, a missing file) or a record was asked for beyond its
// end; what() is the message for the user.
class UpdateListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Clears `list`, then cuts `text` at every `delimiter` (which may be longer than one character), left
// to right, adding each part that is not empty (every part when `keepEmpty`); the rest after the last
// delimiter is added only when it is not empty. An empty delimiter leaves the text whole.
void SplitToList(const QString &text, const QString &delimiter, QStringList &list, bool keepEmpty);

// One line of the update list.
class TUpdateRecord {
public:
    static constexpr int FieldCount = 9;

    // Keeps the line and parses it. Throws UpdateListError when the line is short.
    explicit TUpdateRecord(const QString &line);

    // Fills the fields from the line; an integer field that is empty or not a decimal number is 0.
    void Parse();

    const QString &line() const { return line_; }

    QString kind;            // "FILE" names a program file
    QString fileName;        // compared in upper case by its readers
    QString note;            // free text; nothing reads it
    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;
    int fifth = 0;           // a fifth number the main program does not read
    QString installFolder;   // read by the GnuPG installer

private:
    QString line_;
};

// The records of an update list, in the order of its lines.
class TUpdateFile {
public:
    // Loads the records of `text` when it is not empty, else of the file `fileName`.
    // Throws UpdateListError when the file cannot be read or a line is short.
    TUpdateFile(const QString &fileName, const QString &text);

    void Load();
    void Add(const QString &line);
    int Count() const { return static_cast<int>(records_.size()); }
    // The record at `index`, counted from 0; throws UpdateListError "Getkey index out of range".
    const TUpdateRecord &GetItem(int index) const;
    void Clear() { records_.clear(); }

private:
    QString fileName_;
    QString text_;
    std::vector<TUpdateRecord> records_;
};

}  // namespace corvessa
