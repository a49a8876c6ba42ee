#pragma once

#include "core/settings/SettingsFiles.h"

#include <QString>

#include <vector>

namespace settings {

// Which controls of which option window go into which settings file: a window's controls carry an
// integer tag (the group); one save or load handles the controls of one group. The window is named
// by its instance name ("frmSetup"), which is also the section, except where a window also loads an
// older section (ERA 835 Setup reads "frm835").
struct FormGroup {
    QString window;                 // the window's instance name
    QString section;                // the INI section
    int group = 0;                  // the controls' tag
    int base = 0;                   // the load base: shapes what a missing key gives
    SettingsFiles::File file = SettingsFiles::File::ReceiverOptions;
    bool saved = true;              // false: loaded only (older keys)
};

// Every group of the program, in the order a window saves and loads them.
const std::vector<FormGroup> &formGroups();
// The groups of one window, in that order.
std::vector<FormGroup> formGroupsOf(const QString &window);
// Program Setup and Connection Setup also keep label captions (key ids, last maintenance date).
bool formStoresLabels(const QString &window);

}  // namespace settings
