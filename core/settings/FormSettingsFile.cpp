/*
 * Maps the value kinds of option-window controls onto typed reads and writes in one section of a
 * Windows-1252 INI file. Path and section are fixed at construction, so each call needs just the
 * control's name. Fonts and menu items are kept under a suffixed name, and the same helper builds
 * that key for writing and for reading, so the two sides stay in step.
 */
#include "core/settings/FormSettingsFile.h"

namespace settings {

namespace {

QString fontNameKey(const QString &name) { return name + QStringLiteral(".Font.Name"); }
QString fontSizeKey(const QString &name) { return name + QStringLiteral(".Font.Size"); }
QString checkedKey(const QString &name) { return name + QStringLiteral(".Checked"); }

}  // namespace

FormSettingsFile::FormSettingsFile(const QString &path, QString section)
    : ini_(path, platform::IniFile::Encoding::Windows1252), section_(std::move(section))
{
}

bool FormSettingsFile::writeChecked(const QString &name, bool checked)
{
    return ini_.writeBool(section_, name, checked);
}

bool FormSettingsFile::writeText(const QString &name, const QString &text)
{
    return ini_.writeString(section_, name, text);
}

bool FormSettingsFile::writeIndex(const QString &name, int index)
{
    return ini_.writeInteger(section_, name, index);
}

bool FormSettingsFile::writeFont(const QString &name, const Font &font)
{
    // Two separate writes: the size is tried only once the name went through, and true means both
    // did.
    return ini_.writeString(section_, fontNameKey(name), font.name)
        && ini_.writeInteger(section_, fontSizeKey(name), font.pointSize);
}

bool FormSettingsFile::writeMenuChecked(const QString &name, bool checked)
{
    return ini_.writeBool(section_, checkedKey(name), checked);
}

bool FormSettingsFile::readChecked(const QString &name, bool defaultValue) const
{
    return ini_.readBool(section_, name, defaultValue);
}

QString FormSettingsFile::readText(const QString &name) const
{
    return ini_.readString(section_, name);
}

int FormSettingsFile::readIndex(const QString &name, int defaultValue) const
{
    return ini_.readInteger(section_, name, defaultValue);
}

FormSettingsFile::Font FormSettingsFile::readFont(const QString &name, const Font &current) const
{
    // Name and size fall back separately, so with only the name stored the current point size is
    // kept.
    return Font{ini_.readString(section_, fontNameKey(name), current.name),
                ini_.readInteger(section_, fontSizeKey(name), current.pointSize)};
}

bool FormSettingsFile::readMenuChecked(const QString &name) const
{
    // The default is fixed here, not taken from group and base as for a check box.
    return ini_.readBool(section_, checkedKey(name), false);
}

QString FormSettingsFile::lastError() const
{
    return ini_.lastError();
}

}  // namespace settings
