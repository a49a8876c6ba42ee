#include "reports/converters/Era835XmlText.h"

#include "platform/WebParser.h"
#include "reports/converters/ReportText.h"

namespace reports {

namespace {

constexpr int kRuleWidth = 109;
constexpr const char *kCheckHeading = "Check Number\tDate Issued\tAmount";
constexpr const char *kClaimHeading = "REND PROV  SERV DATE  POS  NOS  PROC    MODS    BILLED    ALLOWED  DEDUCT    "
                                      "COINS  GRP/RC-AMT        PROV PD";

std::string value(const QString &text, const char *path)
{
    return platform::webparser::GetTagValue(text, QString::fromLatin1(path)).toStdString();
}

// Name, street and "city state, zip" of a payer or payee loop.
void addParty(ReportLines &out, const QString &loop, const char *caption)
{
    out.push_back(caption + value(loop, "N1/N102"));
    out.push_back(value(loop, "N3/N301"));
    const QString place = platform::webparser::GetTagValue(loop, QStringLiteral("N4"));
    out.push_back(value(place, "N401") + " " + value(place, "N402") + ", " + value(place, "N403"));
}

// The elements of one tag in a text, in document order, found in one pass: each is the text between an
// opening tag and the next closing tag of that name (as GetNthTagValue counts them), so rendering a
// document takes time in proportion to its size.
class TagCursor {
public:
    TagCursor(QStringView text, const QString &tag)
        : text_(text), opening_(QLatin1Char('<') + tag + QLatin1Char('>')), closing_(QStringLiteral("</") + tag + QLatin1Char('>'))
    {
    }

    bool next(QStringView &value)
    {
        const qsizetype open = text_.indexOf(opening_, at_);
        if (open < 0)
            return false;
        const qsizetype start = open + opening_.size();
        const qsizetype close = text_.indexOf(closing_, start);
        if (close < 0)
            return false;
        value = text_.mid(start, close - start);
        at_ = close + closing_.size();
        return true;
    }

private:
    QStringView text_;
    QString opening_;
    QString closing_;
    qsizetype at_ = 0;
};

void addTransaction(ReportLines &out, QStringView transactionView)
{
    const QString transaction = transactionView.toString();
    const std::string rule = Rule(kRuleWidth, '_');
    out.emplace_back();
    out.emplace_back(kCheckHeading);
    out.push_back(value(transaction, "TRN/TRN02") + "\t" + value(transaction, "BPR/BPR16") + "\t"
                  + value(transaction, "BPR/BPR02"));
    out.emplace_back();
    out.emplace_back();
    addParty(out, platform::webparser::GetTagValue(transaction, QStringLiteral("loop1000A")), "Payer: ");
    out.emplace_back();
    addParty(out, platform::webparser::GetTagValue(transaction, QStringLiteral("loop1000B")), "Payee: ");
    out.emplace_back();
    out.emplace_back(kClaimHeading);
    out.push_back(rule);
    TagCursor groups(transaction, QStringLiteral("loop2000"));
    for (QStringView group; groups.next(group);) {
        TagCursor claims(group, QStringLiteral("loop2100"));
        for (QStringView claim; claims.next(claim);) {
            out.emplace_back("NAME ");
            out.push_back(rule);
        }
    }
}

}  // namespace

ReportLines Convert835XMLtoTXT(const QString &xml)
{
    ReportLines out;
    TagCursor interchanges(xml, QStringLiteral("isaiea"));
    for (QStringView interchange; interchanges.next(interchange);) {
        TagCursor transactions(interchange, QStringLiteral("stse"));
        for (QStringView transaction; transactions.next(transaction);)
            addTransaction(out, transaction);
    }
    return out;
}

QString Era835TextPath(const QString &xmlPath)
{
    return xmlPath.left(xmlPath.size() - 3) + QStringLiteral("TXT");
}

}  // namespace reports
