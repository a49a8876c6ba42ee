#include "core/settings/FormGroups.h"

namespace settings {

namespace {

using File = SettingsFiles::File;

FormGroup row(const char *window, const char *section, int group, int base, File file, bool saved = true)
{
    return FormGroup{QString::fromLatin1(window), QString::fromLatin1(section), group, base, file, saved};
}

}  // namespace

const std::vector<FormGroup> &formGroups()
{
    static const std::vector<FormGroup> groups = {
        row("frm837", "frm837", 100, 100, File::ReceiverOptions),
        row("frm837", "frm837", 101, 100, File::ReceiverOptions),
        row("frm837", "frm837", 102, 100, File::ReceiverOptions),
        row("frm835Setup", "frm835Setup", 100, 100, File::ReceiverOptions),
        row("frm835Setup", "frm835Setup", 101, 100, File::ReceiverOptions),
        row("frm835Setup", "frm835", 200, 100, File::ReceiverOptions, false),
        // Connection Setup's group 200 (the enciphered pass phrase) lives in the shared file too, so
        // that the value it saves is the value it loads back.
        row("frmFTPSetup", "frmFTPSetup", 100, 100, File::SubmitterShared),
        row("frmFTPSetup", "frmFTPSetup", 102, 100, File::SubmitterShared),
        row("frmFTPSetup", "frmFTPSetup", 200, 200, File::SubmitterShared),
        row("frmSetup", "frmSetup", 100, 100, File::SubmitterShared),
        row("frmSetup", "frmSetup", 301, 300, File::Program),
        row("frmSetup", "frmSetup", 200, 200, File::SubmitterLocal),
        row("frmPostTransmitDB", "frmPostTransmitDB", 100, 100, File::SubmitterLocal),
    };
    return groups;
}

std::vector<FormGroup> formGroupsOf(const QString &window)
{
    std::vector<FormGroup> out;
    for (const FormGroup &group : formGroups()) {
        if (group.window == window)
            out.push_back(group);
    }
    return out;
}

bool formStoresLabels(const QString &window)
{
    return window == QLatin1String("frmSetup") || window == QLatin1String("frmFTPSetup");
}

}  // namespace settings
