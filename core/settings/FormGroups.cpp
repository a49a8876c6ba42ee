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
    // The controls of each group, by name (each window tags its controls accordingly):
    static const std::vector<FormGroup> groups = {
        // Claim Options: the controls its window tags 100 and 101; none is tagged 102.
        row("frm837", "frm837", 100, 100, File::ReceiverOptions),
        row("frm837", "frm837", 101, 100, File::ReceiverOptions),
        row("frm837", "frm837", 102, 100, File::ReceiverOptions),
        // cbDefDate, cbRecordAdj, cbUpdateClaimStatusDenied, cbUsePrefix, edtPrefix
        row("frm835Setup", "frm835Setup", 100, 100, File::ReceiverOptions),
        // cbShowAdjustments
        row("frm835Setup", "frm835Setup", 101, 100, File::ReceiverOptions),
        // edtCOAdj, edtOAAdj, edtPIAdj, edtPRAdj: older keys, read but never written
        row("frm835Setup", "frm835", 200, 100, File::ReceiverOptions, false),
        // cbNoDownload, chkPassiveFTP, edtgpgReceiver, edtgpgSender, lblRecKeyID, lblSndKeyID
        row("frmFTPSetup", "frmFTPSetup", 100, 100, File::SubmitterShared),
        // rgConnectType
        row("frmFTPSetup", "frmFTPSetup", 102, 100, File::SubmitterShared),
        // edtP (the enciphered pass phrase). It lives in the shared file too, so that the value
        // Connection Setup saves is the value it loads back.
        row("frmFTPSetup", "frmFTPSetup", 200, 200, File::SubmitterShared),
        // cbUseProxy, cbUse80, edtSubOfficeName, lblLastMaint
        row("frmSetup", "frmSetup", 100, 100, File::SubmitterShared),
        // cbAutoupdate
        row("frmSetup", "frmSetup", 301, 300, File::Program),
        // edtERAExport, edt837Export
        row("frmSetup", "frmSetup", 200, 200, File::SubmitterLocal),
        // reFile (its font: "reFile.Font.Name", "reFile.Font.Size"), the menu item cbAutoPrint ("cbAutoPrint.Checked")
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
