#include "claims/builder/ClaimOptionsFile.h"

#include "core/settings/SettingsFiles.h"

namespace claimoptions {

const platform::OptionTable<ClaimOptions> &table()
{
    using O = ClaimOptions;
    using Table = platform::OptionTable<O>;
    const auto key = [](const char *name, Table::Member member) {
        return Table::Key{int(settings::SettingsFiles::File::ReceiverOptions), QStringLiteral("frm837"),
                          QString::fromLatin1(name), member};
    };
    static const Table table({
        key("rgClaimTypeDefault", &O::claimTypeDefault),
        key("rgVerRptStyle", &O::verificationReportStyle),
        key("cbShowFilters", &O::showFilters),
        key("EDTCAREHCPC", &O::medicareBundleCode),
        key("EDTCAIDHCPC", &O::medicaidBundleCode),
        key("edtTypOfBill", &O::defaultTypeOfBill),
        key("cbTHCIC", &O::thcic),
        key("chkAmbulance", &O::useAmbulance),
        key("rbAmbulance", &O::ambulanceSource),
        key("cbBuildOnly", &O::buildOnly),
        key("cbAdvHeaders", &O::advancedHeaders),
        key("cmbIQualifier", Table::Choice{&O::interchangeQualifier, &O::interchangeQualifiers}),
        key("cbUseClassName", &O::useClassName),
        key("cbUseInsClassName", &O::useInsClassName),
        key("cbIgnorePract", &O::ignorePractice),
        key("cbSend2010AB", &O::send2010AB),
        key("cbChartOnly", &O::chartOnly),
        key("cbIgnoreProv", &O::ignoreProvider),
        key("cbClaimFacility", &O::claimFacility),
        key("edtTaxIDex", &O::taxIdPayers),
        key("edtOveragePayerIds", &O::overagePayerIds),
        key("cbUseGroup", &O::useGroup),
        key("cbOrderingProv", &O::orderingProvider),
        key("edtLoop2010AATaxonomy", &O::loop2010AATaxonomyPayers),
        key("edtGroupEx", &O::groupExPayers),
        key("edtEPSDTPayers2310B", &O::epsdtPayers2310B),
        key("edtForce2310B", &O::force2310BPayers),
        key("edtForce2310Ex", &O::force2310ExPayers),
        key("cbNPIONLY", &O::npiOnly),
    });
    return table;
}

ClaimOptions load(const settings::SettingsFiles &files)
{
    // The payer lists start empty, so that an emptied list comes back with its default text.
    ClaimOptions options = files.load(table(), ClaimOptions{});
    options.restoreEmptyPayerLists();
    options.cutToEditLengths();
    return options;
}

bool save(const ClaimOptions &options, const settings::SettingsFiles &files, QString *error)
{
    return files.save(table(), options, error);
}

}  // namespace claimoptions
