#include "reports/converters/Era835XmlText.h"

#include "core/routines/WebParser.h"
#include "reports/converters/ReportText.h"

namespace reports {

namespace {

constexpr int kRuleWidth = 109;
constexpr const char *kCheckHeading = "Check Number\tDate Issued\tAmount";
constexpr const char *kClaimHeading = "REND PROV  SERV DATE  POS  NOS  PROC    MODS    BILLED    ALLOWED  DEDUCT    "
                                      "COINS  GRP/RC-AMT        PROV PD";

std::string value(const QString &text, const char *path)
{
    return corvessa::GetTagValue(text, QString::fromLatin1(path)).toStdString();
}

// Name, street and "city state, zip" of a payer or payee loop.
void addParty(ReportLines &out, const QString &loop, const char *caption)
{
    out.push_back(caption + value(loop, "N1/N102"));
    out.push_back(value(loop, "N3/N301"));
    const QString place = corvessa::GetTagValue(loop, QStringLiteral("N4"));
    out.push_back(value(place, "N401") + " " + value(place, "N402") + ", " + value(place, "N403"));
}

void addTransaction(ReportLines &out, const QString &transaction)
{
    const std::string rule = Rule(kRuleWidth, '_');
    out.emplace_back();
    out.emplace_back(kCheckHeading);
    out.push_back(value(transaction, "TRN/TRN02") + "\t" + value(transaction, "BPR/BPR16") + "\t"
                  + value(transaction, "BPR/BPR02"));
    out.emplace_back();
    out.emplace_back();
    addParty(out, corvessa::GetTagValue(transaction, QStringLiteral("loop1000A")), "Payer: ");
    out.emplace_back();
    addParty(out, corvessa::GetTagValue(transaction, QStringLiteral("loop1000B")), "Payee: ");
    out.emplace_back();
    out.emplace_back(kClaimHeading);
    out.push_back(rule);
    const QString lx = QStringLiteral("loop2000");
    const QString clp = QStringLiteral("loop2100");
    for (int g = 1; g <= corvessa::CountTag(transaction, lx); ++g) {
        const QString group = corvessa::GetNthTagValue(transaction, lx, g);
        for (int c = 1; c <= corvessa::CountTag(group, clp); ++c) {
            out.emplace_back("NAME ");
            out.push_back(rule);
        }
    }
}

}  // namespace

ReportLines Convert835XMLtoTXT(const QString &xml)
{
    ReportLines out;
    const QString isa = QStringLiteral("isaiea");
    const QString st = QStringLiteral("stse");
    for (int i = 1; i <= corvessa::CountTag(xml, isa); ++i) {
        const QString interchange = corvessa::GetNthTagValue(xml, isa, i);
        for (int t = 1; t <= corvessa::CountTag(interchange, st); ++t)
            addTransaction(out, corvessa::GetNthTagValue(interchange, st, t));
    }
    return out;
}

QString Era835TextPath(const QString &xmlPath)
{
    return xmlPath.left(xmlPath.size() - 3) + QStringLiteral("TXT");
}

}  // namespace reports
