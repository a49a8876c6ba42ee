#pragma once

#include <QString>

// The dispatch as data: per clearinghouse code, the FTP routine of a send and of a receive, whether
// the routine takes the claim kind and the sub-office name, and what a PGP send (connection type 4)
// does first.
namespace dispatchtable {

enum class PgpStep {
    None,          // the file goes as it is
    Encrypt,       // encrypted, no key test
    KeyMustMatch,  // the recipient key ID must be the setting `keySetting` of "Dispatch"
    KeyMustBeSet,  // the recipient key ID must not be empty
    Refused,       // PGP is not offered
    OnlyPgp,       // encrypted; with any other connection type nothing is sent
};

struct Row {
    const char *code;
    const char *sendRoutine;      // null: no FTP send
    const char *receiveRoutine;   // null: no FTP receive
    bool takesClaimKind = false;
    bool takesSubOffice = false;
    PgpStep pgp = PgpStep::None;
    const char *keySetting = nullptr;
    const char *pgpMessage = nullptr;   // shown when the key test fails or PGP is refused
    bool reportsMissingSetup = false;   // a receive without the FTP component says so
    bool hasDefaultHost = false;        // "Host", or "ProductionHost"/"TestHost" when `byMode`
    bool byMode = false;
};

// The row of a clearinghouse code; null when it has none.
const Row *rowOf(const QString &code);

}  // namespace dispatchtable
