#pragma once

#include "claims/builder/ClaimOptions.h"
#include "platform/OptionTable.h"

namespace settings {
class SettingsFiles;
}

// The stored form of the Claim Options: section "frm837" of the receiver's options file, each option
// under the name of its control (given beside each member of ClaimOptions).
namespace claimoptions {

const platform::OptionTable<ClaimOptions> &table();
// The saved options; what the file lacks keeps its default, and each empty payer list gets its
// default text.
ClaimOptions load(const settings::SettingsFiles &files);
// False with the reason in `error` when the file cannot be named or written.
bool save(const ClaimOptions &options, const settings::SettingsFiles &files, QString *error = nullptr);

}  // namespace claimoptions
