#include "claims/builder/ElementFaultMessage.h"

namespace {

QString text(std::string_view value)
{
    return QString::fromLatin1(value.data(), qsizetype(value.size()));
}

// The element of a segment as the guides name it ("NM109", "SV101-3").
QString elementName(const x12::ElementFault &f)
{
    QString name = text(f.tag) + QStringLiteral("%1").arg(f.position, 2, 10, QLatin1Char('0'));
    if (f.component > 0)
        name += QStringLiteral("-%1").arg(f.component);
    return name;
}

// The element at a position of the segment, for the fields whose meaning hangs on a qualifier.
std::string_view elementOf(const x12::ElementFault &f, int position)
{
    std::string_view rest = f.segment;
    for (int n = 0; n < position; ++n) {
        const std::size_t at = rest.find('*');
        if (at == std::string_view::npos)
            return {};
        rest.remove_prefix(at + 1);
    }
    return rest.substr(0, rest.find_first_of("*~"));
}

// The practice program's field behind an element, where the element has one field whatever the loop.
QString practiceField(const x12::ElementFault &f, bool ofThePractice)
{
    const std::string_view tag = f.tag;
    const int p = f.position;
    if (tag == "NM1" && p == 3 && (ofThePractice || elementOf(f, 1) == "41"))
        return QStringLiteral("Practice Name");
    if (tag == "NM1" && p == 3)
        return elementOf(f, 2) == "1" ? QStringLiteral("Last Name") : QStringLiteral("Name");
    if (tag == "NM1" && p == 4)
        return QStringLiteral("First Name");
    if (tag == "NM1" && p == 9 && elementOf(f, 1) == "PR")
        return QStringLiteral("Payer ID");
    if (tag == "PER" && p >= 4 && elementOf(f, p - 1) == "TE")
        return QStringLiteral("Phone");
    if (tag == "N3" && p == 1)
        return QStringLiteral("Street");
    if (tag == "N4" && p <= 3)
        return p == 1 ? QStringLiteral("City") : p == 2 ? QStringLiteral("State") : QStringLiteral("Zip Code");
    if (tag == "DMG")
        return p == 2 ? QStringLiteral("Date of Birth") : p == 3 ? QStringLiteral("Sex") : QString();
    if (tag == "PAT" && p == 6)
        return QStringLiteral("Date of Death");
    if (tag == "REF" && p == 2) {
        const std::string_view qualifier = elementOf(f, 1);
        if (qualifier == "IG")
            return QStringLiteral("Group Number");
        if (qualifier == "4N")
            return QStringLiteral("Service Authorization Exception Code");
        if (qualifier == "LX")
            return QStringLiteral("IDE Number");
        if (qualifier == "G1")
            return QStringLiteral("Prior Authorization Number");
        return {};
    }
    if (tag == "DTP" && p == 3) {
        const std::string_view qualifier = elementOf(f, 1);
        if (qualifier == "096")
            return QStringLiteral("Discharge Hour");
        if (qualifier == "435")
            return QStringLiteral("Admission Date and Hour");
        if (qualifier == "573")
            return QStringLiteral("Adjudication Date");
        if (qualifier == "472")
            return QStringLiteral("Date of Service");
        return {};
    }
    if (tag == "SV2" && p == 1)
        return QStringLiteral("Revenue Code");
    if (tag == "HI" && f.component == 5)
        return QStringLiteral("Value Code Amount");
    if (tag == "HI" && f.component == 4)
        return QStringLiteral("Occurrence Date");
    if (((tag == "SV1" && p == 1) || (tag == "SV2" && p == 2)) && f.component >= 3 && f.component <= 6)
        return QStringLiteral("Modifier");
    return {};
}

}  // namespace

QString elementFaultMessage(const QString &who, const x12::ElementFault &f, const QString &record, bool ofThePractice)
{
    const QString ofRecord = record.isEmpty() ? QString() : QStringLiteral(" of ") + record;
    const QString element = elementName(f);
    const std::string_view rest = f.segment.substr(f.tag.size() + 1);
    const QString segmentName = text(f.tag) + QLatin1Char('*') + text(rest.substr(0, rest.find_first_of("*~")));
    const QString dictionaryName = f.element ? QString::fromLatin1(f.element->name) : QString();
    QString shown = text(f.value);
    if (f.kind == x12::ElementFaultKind::TooLong) {
        if (shown.size() > 40)
            shown = shown.left(40) + QStringLiteral("...");
        return QStringLiteral("%1 has a value the claim file cannot carry: %2 (%3) of %4%5 holds %6 characters, "
                              "and at most %7 fit: \"%8\".")
            .arg(who.isEmpty() ? QStringLiteral("The claim file") : who, element, dictionaryName, segmentName, ofRecord)
            .arg(f.value.size())
            .arg(f.element ? f.element->maxLength : 0)
            .arg(shown);
    }
    const QString field = practiceField(f, ofThePractice);
    const QString named = field.isEmpty()
        ? element + (dictionaryName.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(dictionaryName))
            + QStringLiteral(" of ") + segmentName
        : QStringLiteral("the ") + field;
    const QString where =
        field.isEmpty() || ofThePractice ? QString() : QStringLiteral(" (%1 of %2)").arg(element, segmentName);
    QString problem;
    switch (f.kind) {
    case x12::ElementFaultKind::TooShort:
        problem = QStringLiteral("%1 \"%2\"%3 is shorter than the %4 characters the claim file requires%5")
                      .arg(named, shown, ofRecord)
                      .arg(f.element ? f.element->minLength : 0)
                      .arg(where);
        break;
    case x12::ElementFaultKind::NotANumber:
        problem = QStringLiteral("%1 \"%2\"%3 is not a number%4").arg(named, shown, ofRecord, where);
        break;
    case x12::ElementFaultKind::NotACode:
        problem = QStringLiteral("%1 \"%2\"%3 is not a code the claim file can carry%4: it takes %5")
                      .arg(named, shown, ofRecord, where, QLatin1String(f.expected));
        break;
    case x12::ElementFaultKind::NotADate:
        problem = QStringLiteral("%1%2 gives \"%3\", which is not %4%5")
                      .arg(named, ofRecord, shown, QLatin1String(f.expected), where);
        break;
    case x12::ElementFaultKind::Missing:
    case x12::ElementFaultKind::TooLong:
    case x12::ElementFaultKind::Cut:
        problem = QStringLiteral("%1%2 is empty, or holds only characters a claim file cannot carry, and the claim file "
                                 "requires it%3")
                      .arg(named, ofRecord, where);
        break;
    }
    QString whoText = who.isEmpty() ? QStringLiteral("The claim file") : who;
    return whoText + QStringLiteral(": ") + problem + QStringLiteral("; correct it in the practice program.");
}

QString cutValueMessage(const QString &who, const x12::ElementFault &f, const QString &record, bool ofThePractice)
{
    const QString field = practiceField(f, ofThePractice);
    const QString dictionaryName = f.element ? QString::fromLatin1(f.element->name) : QString();
    const QString named = field.isEmpty() ? elementName(f) + (dictionaryName.isEmpty() ? QString()
                                                                                     : QStringLiteral(" (%1)").arg(dictionaryName))
                                          : QStringLiteral("the ") + field;
    const int kept = f.element ? f.element->maxLength : int(f.value.size());
    QString carried = text(f.value.substr(0, std::size_t(kept)));
    while (carried.endsWith(QLatin1Char(' ')))
        carried.chop(1);
    return (who.isEmpty() ? QStringLiteral("The claim file") : who) + QStringLiteral(": ") + named + QStringLiteral(" \"")
        + text(f.value) + QLatin1Char('"') + (record.isEmpty() ? QString() : QStringLiteral(" of ") + record)
        + QStringLiteral(" holds %1 characters and was cut to the %2 the claim file carries: \"%3\".")
              .arg(f.value.size())
              .arg(kept)
              .arg(carried);
}

QString lostLettersMessage(const QString &who, const QString &original, const std::string &ascii, const QString &record)
{
    const QString written = QString::fromLatin1(ascii.data(), qsizetype(ascii.size())).trimmed();
    return (who.isEmpty() ? QStringLiteral("The claim file") : who) + QStringLiteral(": the value \"") + original
        + QLatin1Char('"') + (record.isEmpty() ? QString() : QStringLiteral(" of ") + record)
        + QStringLiteral(" holds letters a claim file cannot carry, and would be sent as ")
        + (written.isEmpty() ? QStringLiteral("nothing") : QStringLiteral("\"%1\"").arg(written))
        + QStringLiteral("; spell it in plain letters in the practice program.");
}
