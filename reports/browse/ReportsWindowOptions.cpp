#include "reports/browse/ReportsWindowOptions.h"

const platform::OptionTable<ReportsWindowOptions> &ReportsWindowOptions::table()
{
    using O = ReportsWindowOptions;
    using Table = platform::OptionTable<O>;
    const auto key = [](const char *name, Table::Member member) {
        return Table::Key{0, QStringLiteral("frmPostTransmitDB"), QString::fromLatin1(name), member};
    };
    static const Table table({
        key("reFile.Font.Name", &O::fontName),
        key("reFile.Font.Size", &O::fontSize),
        key("cbAutoPrint.Checked", &O::autoPrint),
    });
    return table;
}

ReportsWindowOptions ReportsWindowOptions::load(const QString &submitterIniLocal, ReportsWindowOptions defaults)
{
    table().load(defaults, {submitterIniLocal});
    return defaults;
}

bool ReportsWindowOptions::save(const QString &submitterIniLocal, QString *error) const
{
    return table().save(*this, {submitterIniLocal}, {}, error);
}
