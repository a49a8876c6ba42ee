/*
 * Maps each setup option to a section and key of the receiver's options file through one table,
 * which load and save both go through. An option added to the struct is stored only once it has an
 * entry in that table.
 */
#include "remittance/setup/EraSetupOptions.h"

const platform::OptionTable<EraSetupOptions> &EraSetupOptions::table()
{
    using O = EraSetupOptions;
    using Table = platform::OptionTable<O>;
    const auto key = [](const char *name, Table::Member member) {
        return Table::Key{0, QStringLiteral("frm835Setup"), QString::fromLatin1(name), member};
    };
    // The trailing false sets these entries apart from those made by key: they are read but not
    // written back.
    const auto older = [](const char *name, QString O::*member) {
        return Table::Key{0, QStringLiteral("frm835"), QString::fromLatin1(name), member, false};
    };
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const Table table({
        key("cbDefDate", &O::defaultDateIsPaymentDate),
        key("cbRecordAdj", &O::recordAdjustments),
        key("cbUsePrefix", &O::useChartPrefix),
        key("edtPrefix", &O::chartPrefix),
        key("cbUpdateClaimStatusDenied", &O::updateClaimStatusDenied),
        key("cbShowAdjustments", &O::showAdjustments),
        older("edtCOAdj", &O::legacyCoAdjustments),
        older("edtPRAdj", &O::legacyPrAdjustments),
        older("edtPIAdj", &O::legacyPiAdjustments),
        older("edtOAAdj", &O::legacyOaAdjustments),
    });
    return table;
}

EraSetupOptions EraSetupOptions::load(const QString &receiverOptionsIni)
{
    // The struct starts from its member initialisers, where showAdjustments is the one flag
    // already on.
    EraSetupOptions options;
    table().load(options, {receiverOptionsIni});
    return options;
}

bool EraSetupOptions::save(const QString &receiverOptionsIni, QString *error) const
{
    return table().save(*this, {receiverOptionsIni}, {}, error);
}
