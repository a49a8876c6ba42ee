#pragma once

#include "platform/IniFile.h"

#include <QString>

namespace settings {

// One section of a form-settings INI file, as the option windows store their controls in it: the
// section is the window's instance name, the key the control's name, and the value by kind:
// check box "1"/"0", edit and label their text, combo box and radio group the selected item index
// (-1 for none), rich-text box its font as name + ".Font.Name" and name + ".Font.Size", a checkable
// menu item name + ".Checked". Every write reaches the file at once.
//
// What a missing key gives on load depends on the group being loaded and the load base:
// check boxes are ticked when the two differ, item indexes are the group minus the base
// (group 301 with base 300: ticked and 1; group 100 with base 100: clear and 0).
class FormSettingsFile {
public:
    struct Font {
        QString name;
        int pointSize = 0;
        bool operator==(const Font &) const = default;
    };

    FormSettingsFile(const QString &path, QString section);

    static bool defaultChecked(int group, int base) { return group != base; }
    static int defaultIndex(int group, int base) { return group - base; }

    // Each returns false when the file cannot be written (lastError() says why); the file is then unchanged.
    bool writeChecked(const QString &name, bool checked);
    bool writeText(const QString &name, const QString &text);
    bool writeIndex(const QString &name, int index);
    bool writeFont(const QString &name, const Font &font);
    bool writeMenuChecked(const QString &name, bool checked);

    // A missing file, section or key, or a non-number where a number is read, gives the default.
    bool readChecked(const QString &name, bool defaultValue) const;
    QString readText(const QString &name) const;
    int readIndex(const QString &name, int defaultValue) const;
    Font readFont(const QString &name, const Font &current) const;
    bool readMenuChecked(const QString &name) const;

    const QString &path() const { return ini_.path(); }
    const QString &section() const { return section_; }
    QString lastError() const;

private:
    platform::IniFile ini_;
    QString section_;
};

}  // namespace settings
