#include "transmission/dispatch/DispatchTable.h"

#include <array>

namespace dispatchtable {

const Row *rowOf(const QString &code)
{
    static const std::array<Row, 11> rows = {{
        {"AVAILITY", "ftpAVAILITY", "ftpAVAILITY", false, false, PgpStep::KeyMustMatch, "AvailityKeyId",
         "The PGP key id is invalid for Availity", false, true, true},
        {"PRACTICEINSIGHT", "ftpPINSIGHT", "ftpPINSIGHT", false, false, PgpStep::None, nullptr, nullptr, false, false, false},
        {"ZIRMED", "ftpZirMed", "ftpZirMed", false, false, PgpStep::Refused, nullptr, "PGP is not supported for ZIRMED",
         false, false, false},
        {"CAREVU", "ftpCareVu", "ftpCareVu", true, false, PgpStep::KeyMustMatch, "CareVuKeyId",
         "The PGP key id is invalid for CareVu", true, false, false},
        {"INGENIX", "ftpIngenix", nullptr, true, false, PgpStep::KeyMustBeSet, nullptr,
         "The PGP key id is invalid for Ingenix", false, false, false},
        {"TMHP", "ftpTMHP", "ftpTMHP", false, false, PgpStep::None, nullptr, nullptr, false, true, true},
        {"REALMED", "ftpRealMed", "ftpRealMed", true, true, PgpStep::None, nullptr, nullptr, true, true, false},
        {"ENS", "ftpENS", "ftpENS", false, false, PgpStep::Encrypt, nullptr, nullptr, false, false, false},
        {"GATEWAYEDI", "ftpGEDI", "ftpGEDI", false, false, PgpStep::None, nullptr, nullptr, false, false, false},
        {"P2PLINK", "ftpP2P", "ftpP2P", true, false, PgpStep::None, nullptr, nullptr, false, true, true},
        {"CLAIMSNET", "ftpCLAIMSNET", "ftpCLAIMSNET", true, false, PgpStep::OnlyPgp, nullptr, nullptr, false, false,
         false},
    }};
    for (const Row &row : rows) {
        if (code == QLatin1String(row.code))
            return &row;
    }
    return nullptr;
}

}  // namespace dispatchtable
