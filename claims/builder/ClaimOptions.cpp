#include "claims/builder/ClaimOptions.h"

#include <QStringList>

const QStringList &ClaimOptions::interchangeQualifiers()
{
    static const QStringList items = {QStringLiteral("ZZ"), QStringLiteral("01"), QStringLiteral("14"),
                                      QStringLiteral("20"), QStringLiteral("27"), QStringLiteral("28"),
                                      QStringLiteral("29"), QStringLiteral("30"), QStringLiteral("33")};
    return items;
}

QString ClaimOptions::defaultLoop2010AATaxonomyPayers()
{
    return QStringLiteral(";SHP11;86916;26375;90328;LS328;");
}

QString ClaimOptions::defaultGroupExPayers()
{
    return QStringLiteral(";EPF02;EPF03;EPF10;00882;00840;04302;68053;39188;28804;04301;04202;04102;04001;04402;"
                          "SHP11;84980;00900;86916;26375;26374;CCHP9;CCHP1;18003;00885;MR032;DMRCC;DMRCD;05655;"
                          "19003;MR030;80314;47195;MNCRE;MNBLU;MNCAD;IL621;");
}

QString ClaimOptions::defaultEpsdtPayers2310B()
{
    return QStringLiteral(";86916;80314;47195;");
}

QString ClaimOptions::defaultForce2310BPayers()
{
    return QStringLiteral(";02331;68053;66917;BS041;38692;");
}

QString ClaimOptions::defaultForce2310ExPayers()
{
    return QStringLiteral(";CCHP9;66917;68053;");
}

QString ClaimOptions::defaultTaxIdPayers()
{
    return QStringLiteral(";77082;BS033;CNTNM;REG06;81400;68053;39188;01260;HSPC1;SHP11;62308;57106;61125;WESTR;"
                          "HM032;06111;02331;77082;");
}

ClaimOptions ClaimOptions::defaults()
{
    ClaimOptions options;
    options.restoreEmptyPayerLists();
    return options;
}

void ClaimOptions::restoreEmptyPayerLists()
{
    const auto restore = [](QString &list, const QString &defaultText) {
        if (list.isEmpty())
            list = defaultText;
    };
    restore(loop2010AATaxonomyPayers, defaultLoop2010AATaxonomyPayers());
    restore(groupExPayers, defaultGroupExPayers());
    restore(epsdtPayers2310B, defaultEpsdtPayers2310B());
    restore(force2310BPayers, defaultForce2310BPayers());
    restore(force2310ExPayers, defaultForce2310ExPayers());
    restore(taxIdPayers, defaultTaxIdPayers());
}

void ClaimOptions::cutToEditLengths()
{
    medicareBundleCode.truncate(BundleCodeLength);
    medicaidBundleCode.truncate(BundleCodeLength);
    defaultTypeOfBill.truncate(TypeOfBillLength);
}

bool isOnPayerList(const QString &list, const QString &payerId)
{
    return list.contains(QLatin1Char(';') + payerId + QLatin1Char(';'));
}
