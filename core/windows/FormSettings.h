#pragma once

#include "core/settings/SettingsFiles.h"

#include <QString>

class QObject;
class QWidget;

// Saves and loads an option window's controls in its settings files. Each control that takes part
// carries its object name (the key) and an integer dynamic property "tag" (its group); one save or
// load handles the controls of the window whose tag equals the group, in the order the window holds
// them. Kinds: QCheckBox, QLineEdit, QComboBox, RadioGroup, QTextEdit (its font), a checkable
// QAction (a menu item), and QLabel (its caption) where the window keeps labels.
//
// An option window saves with saveWindow() and loads (at creation and on Cancel) with loadWindow();
// the groups, sections and files come from settings::formGroups() by the window's object name.
class FormSettings {
public:
    static constexpr const char *TagProperty = "tag";

    static void setTag(QObject *control, int group);
    static int tagOf(const QObject *control);

    // Writes the window's controls of `group` into `section` of the file. False, with the reason in
    // `error`, when the file cannot be written; the controls written before the failure stay written.
    static bool SaveINI(QWidget *window, const QString &path, const QString &section, int group,
                        bool labels, QString *error = nullptr);
    // Sets the window's controls of `group` from `section` of the file; a missing file, section or key
    // gives the defaults of the group and load base.
    static void LoadINI(QWidget *window, const QString &path, const QString &section, int group, int base,
                        bool labels);

    // Every saved group of the window, each into its file. False with `error` on the first failure
    // (also when a file cannot be named).
    static bool saveWindow(QWidget *window, const settings::SettingsFiles &files, QString *error = nullptr);
    // Every group of the window, each from its file.
    static void loadWindow(QWidget *window, const settings::SettingsFiles &files);
};
