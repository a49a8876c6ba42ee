#include "remittance/setup/EraSetupOptions.h"

#include "platform/IniFile.h"

EraSetupOptions EraSetupOptions::load(const QString &receiverOptionsIni)
{
    const platform::IniFile ini(receiverOptionsIni);
    const QString section = QStringLiteral("frm835Setup");
    EraSetupOptions o;
    o.defaultDateIsPaymentDate = ini.readBool(section, QStringLiteral("cbDefDate"), false);
    o.recordAdjustments = ini.readBool(section, QStringLiteral("cbRecordAdj"), false);
    o.useChartPrefix = ini.readBool(section, QStringLiteral("cbUsePrefix"), false);
    o.chartPrefix = ini.readString(section, QStringLiteral("edtPrefix"));
    o.updateClaimStatusDenied = ini.readBool(section, QStringLiteral("cbUpdateClaimStatusDenied"), false);
    o.showAdjustments = ini.readBool(section, QStringLiteral("cbShowAdjustments"), true);
    return o;
}
