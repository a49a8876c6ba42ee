#include "tests/claims/GuideCheck.h"

#include "platform/Money.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <algorithm>
#include <optional>

namespace guidecheck {

namespace {

// Where a segment stands in the 837 loops, as far as the checks need it.
enum class Loop {
    Header,          // ST to the receiver
    BillingProvider, // 2000A, 2010AA
    PayTo,           // 2010AB
    Subscriber,      // 2000B, 2010BA to 2010BD, 2000C, 2010CA
    Claim,           // 2300, 2310x
    OtherSubscriber, // 2320, 2330A, 2330B
    OtherPayerParty, // 2330C to 2330H: names and identifiers not used
    Line,            // 2400, 2420x, 2430
};

struct Segment {
    int number = 0;             // in the file, from 1
    QStringList elements;       // [0] the tag
    QString text;

    QString tag() const { return elements.value(0); }
    QString at(int n) const { return elements.value(n); }
    QStringList composite(int n) const { return elements.value(n).split(QLatin1Char(':')); }
};

bool isOneOf(const QString &value, std::initializer_list<const char *> codes)
{
    for (const char *code : codes) {
        if (value == QLatin1String(code))
            return true;
    }
    return false;
}

bool allDigits(const QString &value)
{
    return std::all_of(value.begin(), value.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// CCYYMMDD, a day of the calendar after the empty date of the practice databases (1899-12-30).
bool isDate(const QString &value)
{
    if (value.size() != 8 || !allDigits(value))
        return false;
    const QDate date = QDate::fromString(value, QStringLiteral("yyyyMMdd"));
    return date.isValid() && date > QDate(1899, 12, 30);
}

// HHMM, a time of day.
bool isTime(const QString &value)
{
    return value.size() == 4 && allDigits(value) && value.left(2).toInt() < 24 && value.mid(2).toInt() < 60;
}

// The date of a format qualifier: D8, RD8 (from-to), TM, DT (CCYYMMDDHHMM).
bool isDateIn(const QString &format, const QString &value)
{
    if (format == QLatin1String("D8"))
        return isDate(value);
    if (format == QLatin1String("RD8"))
        return value.size() == 17 && value.at(8) == QLatin1Char('-') && isDate(value.left(8)) && isDate(value.mid(9));
    if (format == QLatin1String("TM"))
        return isTime(value);
    if (format == QLatin1String("DT"))
        return value.size() == 12 && isDate(value.left(8)) && isTime(value.mid(8));
    return false;
}

// The codes of the guides' code source 22 (states and provinces) that the builder may write.
bool isStateCode(const QString &value)
{
    static const QStringList codes = QStringLiteral(
        "AL AK AZ AR CA CO CT DE DC FL GA HI ID IL IN IA KS KY LA ME MD MA MI MN MS MO MT NE NV NH NJ NM NY NC ND OH "
        "OK OR PA RI SC SD TN TX UT VT VA WA WV WI WY AS FM GU MH MP PR VI AE AA AP "
        "AB BC MB NB NL NS NT NU ON PE QC SK YT").split(QLatin1Char(' '));
    return codes.contains(value);
}

std::optional<platform::Money> amount(const QString &value)
{
    return platform::Money::parse(value);
}

class Checker {
public:
    explicit Checker(bool institutional) : institutional_(institutional) {}

    QStringList run(const QByteArray &file)
    {
        int number = 0;
        for (QByteArray raw : file.split('~')) {
            raw = raw.trimmed();
            // The golden texts open with a line of their own ("-- 430436000.837").
            while (raw.startsWith("-- ")) {
                const qsizetype end = raw.indexOf('\n');
                raw = end < 0 ? QByteArray() : raw.mid(end + 1).trimmed();
            }
            if (raw.isEmpty())
                continue;
            Segment s;
            s.number = ++number;
            s.text = QString::fromLatin1(raw);
            s.elements = s.text.split(QLatin1Char('*'));
            checkBytes(s, raw);
            segment(s);
        }
        endClaim();
        return findings_;
    }

private:
    void fail(const Segment &s, const QString &problem)
    {
        findings_ << QStringLiteral("segment %1 (%2): %3").arg(s.number).arg(s.text, problem);
    }
    void require(const Segment &s, bool condition, const char *problem)
    {
        if (!condition)
            fail(s, QLatin1String(problem));
    }
    void requireElements(const Segment &s, std::initializer_list<int> positions)
    {
        for (int n : positions) {
            if (s.at(n).isEmpty())
                fail(s, QStringLiteral("element %1 is required").arg(n));
        }
    }

    void checkBytes(const Segment &s, const QByteArray &raw)
    {
        for (char c : raw) {
            if (c < 0x20 || c > 0x7e) {
                fail(s, QStringLiteral("byte 0x%1 is not printable ASCII").arg(int((unsigned char)c), 2, 16, QLatin1Char('0')));
                break;
            }
            // Neither the basic nor the extended character set of 004010 holds these two.
            if (c == '^' || c == '`') {
                fail(s, QStringLiteral("\"%1\" is outside the X12 character sets").arg(QLatin1Char(c)));
                break;
            }
        }
        // Empty elements and components at the end of a segment are left out (the ISA has fixed widths).
        if (s.tag() == QLatin1String("ISA"))
            return;
        if (raw.endsWith('*') || raw.endsWith(':'))
            fail(s, QStringLiteral("ends with an empty element"));
        for (int n = 1; n < s.elements.size(); ++n) {
            if (s.at(n).contains(QLatin1Char(':')) && s.at(n).endsWith(QLatin1Char(':')))
                fail(s, QStringLiteral("element %1 ends with an empty component").arg(n));
            // A value of an element or component that begins or ends with a blank (a tab typed at the
            // end of a code) is another value to the receiver.
            for (const QString &component : s.at(n).split(QLatin1Char(':'))) {
                if (component.startsWith(QLatin1Char(' ')) || component.endsWith(QLatin1Char(' ')))
                    fail(s, QStringLiteral("element %1 has a value with a blank at its start or end").arg(n));
            }
        }
    }

    void segment(const Segment &s)
    {
        const QString tag = s.tag();
        if (tag == QLatin1String("ISA"))
            isa_ = s.at(13);
        else if (tag == QLatin1String("GS"))
            gs_ = s.at(6);
        else if (tag == QLatin1String("ST"))
            startTransaction(s);
        else if (tag == QLatin1String("SE"))
            endTransaction(s);
        else if (tag == QLatin1String("GE")) {
            require(s, s.at(1) == QString::number(transactions_) && s.at(2) == gs_, "GE does not close its group");
        } else if (tag == QLatin1String("IEA")) {
            require(s, s.at(1) == QLatin1String("1") && s.at(2) == isa_, "IEA does not close its interchange");
        }
        if (inTransaction_)
            ++segmentsInTransaction_;

        if (tag == QLatin1String("HL"))
            hierarchy(s);
        else if (tag == QLatin1String("NM1"))
            name(s);
        else if (tag == QLatin1String("SBR"))
            subscriber(s);
        else if (tag == QLatin1String("CLM"))
            claim(s);
        else if (tag == QLatin1String("LX"))
            loop_ = Loop::Line;
        else if (tag == QLatin1String("SV1"))
            professionalLine(s);
        else if (tag == QLatin1String("SV2"))
            institutionalLine(s);
        else if (tag == QLatin1String("N3"))
            requireElements(s, {1});
        else if (tag == QLatin1String("N4"))
            address(s);
        else if (tag == QLatin1String("REF"))
            reference(s);
        else if (tag == QLatin1String("PRV")) {
            require(s, !s.at(1).isEmpty() && s.at(2) == QLatin1String("ZZ") && s.at(3).size() == 10,
                    "PRV needs its provider code, ZZ and a taxonomy code of 10 characters");
        } else if (tag == QLatin1String("DMG")) {
            require(s, s.at(1) == QLatin1String("D8") && isDate(s.at(2)) && isOneOf(s.at(3), {"F", "M", "U"}),
                    "DMG needs D8, a date of birth and a gender F, M or U");
        } else if (tag == QLatin1String("DTP")) {
            require(s, !s.at(1).isEmpty() && isDateIn(s.at(2), s.at(3)), "DTP needs a qualifier and a date in its format");
        } else if (tag == QLatin1String("CR1")) {
            ambulance(s);
        } else if (tag == QLatin1String("HI")) {
            healthCodes(s);
        } else if (tag == QLatin1String("AMT")) {
            require(s, !s.at(1).isEmpty() && amount(s.at(2)).has_value(), "AMT needs a qualifier and an amount");
        } else if (tag == QLatin1String("PER")) {
            require(s, s.at(1) == QLatin1String("IC") && !s.at(2).isEmpty() && !s.at(3).isEmpty() && !s.at(4).isEmpty(),
                    "PER needs IC, a name and a number with its qualifier");
        } else if (tag == QLatin1String("SVD")) {
            require(s, !s.at(1).isEmpty() && amount(s.at(2)).has_value(), "SVD needs the payer and the paid amount");
            require(s, !s.at(5).isEmpty(), "SVD05 (units paid) is required");
            if (!s.at(3).isEmpty())
                require(s, s.composite(3).size() >= 2 && !s.composite(3).at(0).isEmpty() && !s.composite(3).at(1).isEmpty(),
                        "SVD03 carries its qualifier and its procedure code");
        } else if (tag == QLatin1String("MOA")) {
            for (int n = 3; n <= 7; ++n)
                require(s, s.at(n).isEmpty() || QRegularExpression(QStringLiteral("^(M|MA|N)[0-9]+$")).match(s.at(n)).hasMatch(),
                        "MOA03 to MOA07 are remark codes: M, MA or N and digits, upper case");
        } else if (tag == QLatin1String("CAS")) {
            require(s, isOneOf(s.at(1), {"CO", "CR", "OA", "PI", "PR"}) && !s.at(2).isEmpty() && amount(s.at(3)).has_value(),
                    "CAS needs a group code, a reason and an amount");
        }
    }

    void address(const Segment &s)
    {
        requireElements(s, {1, 3});
        require(s, s.at(1).size() >= 2, "N401 (city) has at least 2 characters");
        if (s.at(4).isEmpty())
            require(s, isStateCode(s.at(2)), "N402 is a state or province code");
        static const QStringList provinces = QStringLiteral("AB BC MB NB NL NS NT NU ON PE QC SK YT").split(QLatin1Char(' '));
        if (s.at(4).isEmpty() && isStateCode(s.at(2)) && !provinces.contains(s.at(2)))
            require(s, QRegularExpression(QStringLiteral("^\\d+$")).match(s.at(3)).hasMatch(),
                    "N403 of a US address is a ZIP code of digits");
        require(s, s.at(3).size() >= 3, "N403 (postal code) has at least 3 characters");
    }

    void healthCodes(const Segment &s)
    {
        require(s, s.composite(1).size() >= 2 && !s.composite(1).at(1).isEmpty(), "HI01 needs its qualifier and code");
        for (int n = 1; n < s.elements.size(); ++n) {
            const QStringList c = s.composite(n);
            if (s.at(n).isEmpty())
                continue;
            require(s, c.size() >= 2 && !c.at(1).isEmpty(), "each HI element needs its qualifier and code");
            if (c.value(2).size() > 0)
                require(s, isDateIn(c.at(2), c.value(3)), "an HI date is in the form of its qualifier");
            if (c.at(0) == QLatin1String("BE"))
                require(s, amount(c.value(4)).has_value(), "a value code (BE) carries its amount");
        }
    }

    // The modifiers of a procedure composite (from its third component) are two characters each.
    void modifiers(const Segment &s, const QStringList &procedure)
    {
        for (int n = 2; n < procedure.size() && n < 6; ++n)
            require(s, procedure.at(n).size() == 2, "a procedure modifier has 2 characters");
    }

    void startTransaction(const Segment &s)
    {
        inTransaction_ = true;
        segmentsInTransaction_ = 0;
        controlNumber_ = s.at(2);
        ++transactions_;
        loop_ = Loop::Header;
        hierarchicalIds_.clear();
        lastHl_ = 0;
    }

    void endTransaction(const Segment &s)
    {
        endClaim();
        require(s, s.at(1) == QString::number(segmentsInTransaction_ + 1) && s.at(2) == controlNumber_,
                "SE does not count the segments of its transaction set");
        inTransaction_ = false;
        checkBillingTaxId();
    }

    void hierarchy(const Segment &s)
    {
        endClaim();
        checkBillingTaxId();
        const int id = s.at(1).toInt();
        require(s, id == lastHl_ + 1, "HL01 does not follow the last HL");
        lastHl_ = id;
        if (!s.at(2).isEmpty())
            require(s, hierarchicalIds_.contains(s.at(2).toInt()), "HL02 names no earlier HL");
        hierarchicalIds_.insert(id);
        // HL04 "1" when the level has children: checked when the next level starts.
        if (pendingHl_ && pendingHl_->at(4) == QLatin1String("1") && s.at(2) != pendingHl_->at(1))
            fail(*pendingHl_, QStringLiteral("HL04 announces a child level that does not follow"));
        if (pendingHl_ && pendingHl_->at(4) == QLatin1String("0") && s.at(2) == pendingHl_->at(1))
            fail(*pendingHl_, QStringLiteral("HL04 says no child level, but one follows"));
        pendingHl_ = s;
        require(s, isOneOf(s.at(3), {"20", "22", "23"}) && isOneOf(s.at(4), {"0", "1"}),
                "HL needs level code 20, 22 or 23 and a child code");
        loop_ = s.at(3) == QLatin1String("20") ? Loop::BillingProvider : Loop::Subscriber;
        if (loop_ == Loop::BillingProvider) {
            billingByNpi_ = false;
            billingTaxId_ = false;
            billingStart_ = s;
        }
    }

    void name(const Segment &s)
    {
        const QString entity = s.at(1);
        if (entity == QLatin1String("87")) {
            checkBillingTaxId();
            loop_ = Loop::PayTo;
        }
        if (loop_ == Loop::OtherSubscriber && !isOneOf(entity, {"IL", "PR"}))
            loop_ = Loop::OtherPayerParty;
        facilityLoop_ = entity == QLatin1String("FA") || entity == QLatin1String("77");

        require(s, isOneOf(s.at(2), {"1", "2"}), "NM102 is 1 or 2");
        const bool identified = !s.at(8).isEmpty() || !s.at(9).isEmpty();
        require(s, s.at(8).isEmpty() == s.at(9).isEmpty(), "NM108 and NM109 go together");
        if (loop_ == Loop::OtherPayerParty) {
            // 2330C to 2330H name the party by entity alone; its identifiers are in REF.
            for (int n = 3; n <= 9; ++n)
                require(s, s.at(n).isEmpty(), "the other payer's party loops use no name or identifier");
            return;
        }
        require(s, !s.at(3).isEmpty(), "NM103 (last or organisation name) is required");
        if (isOneOf(entity, {"IL", "QC"}) && s.at(2) == QLatin1String("1"))
            require(s, !s.at(4).isEmpty(), "NM104 (first name) of the subscriber or patient is required");
        if (entity == QLatin1String("DQ")) {
            // Loop 2310E names the supervising provider as a person, first name included.
            require(s, s.at(2) == QLatin1String("1"), "NM102 of the supervising provider is 1");
            require(s, !s.at(4).isEmpty(), "NM104 (first name) of the supervising provider is required");
        }

        QStringList qualifiers;
        bool required = false;
        if (isOneOf(entity, {"41", "40"})) {
            qualifiers = {QStringLiteral("46")};
            required = true;
        } else if (entity == QLatin1String("PR")) {
            qualifiers = {QStringLiteral("PI"), QStringLiteral("XV")};
            required = true;
        } else if (isOneOf(entity, {"IL", "QC"})) {
            qualifiers = {QStringLiteral("MI"), QStringLiteral("ZZ")};
            // The other insured of loop 2330A is named by the policy number.
            required = entity == QLatin1String("IL") && loop_ == Loop::OtherSubscriber;
        } else if (entity == QLatin1String("QD")) {
            qualifiers = {};
        } else {
            qualifiers = {QStringLiteral("24"), QStringLiteral("34"), QStringLiteral("XX")};
            required = isOneOf(entity, {"85", "87", "82"}) || (institutional_ && isOneOf(entity, {"71", "72", "73"}));
        }
        if (required)
            require(s, identified, "NM108 and NM109 are required in this loop");
        if (identified)
            require(s, qualifiers.contains(s.at(8)), "NM108 is not a qualifier of this loop");
        if (entity == QLatin1String("85"))
            billingByNpi_ = s.at(8) == QLatin1String("XX");
    }

    void reference(const Segment &s)
    {
        requireElements(s, {1, 2});
        if (s.at(1) == QLatin1String("4N"))
            require(s, isOneOf(s.at(2), {"1", "2", "3", "4", "5", "6", "7"}), "REF*4N takes a code 1 to 7");
        if (loop_ == Loop::BillingProvider && isOneOf(s.at(1), {"EI", "SY"}))
            billingTaxId_ = true;
        if (institutional_ && facilityLoop_ && loop_ == Loop::Claim)
            require(s, s.at(1) != QLatin1String("TJ"), "the institutional service facility loop has no REF*TJ");
    }

    void checkBillingTaxId()
    {
        if (billingStart_ && billingByNpi_ && !billingTaxId_)
            fail(*billingStart_, QStringLiteral("loop 2010AA has an NPI but no REF*EI or REF*SY"));
        billingStart_.reset();
    }

    void subscriber(const Segment &s)
    {
        require(s, isOneOf(s.at(1), {"P", "S", "T"}), "SBR01 is P, S or T");
        if (loop_ == Loop::Claim || loop_ == Loop::OtherSubscriber || loop_ == Loop::OtherPayerParty)
            loop_ = Loop::OtherSubscriber;
        else if (!institutional_)
            require(s, !s.at(9).isEmpty(), "SBR09 (claim filing indicator) is required");
    }

    void claim(const Segment &s)
    {
        endClaim();
        loop_ = Loop::Claim;
        requireElements(s, {1, 2, 5, 7, 8, 9});
        const QStringList facility = s.composite(5);
        if (institutional_)
            require(s, facility.size() == 3 && facility.at(1) == QLatin1String("A"), "CLM05 of a UB claim is bill type:A:frequency");
        else
            require(s, facility.size() == 3 && facility.at(0).size() == 2 && facility.at(1).isEmpty(),
                    "CLM05 is place of service::frequency");
        require(s, isOneOf(s.at(7), {"A", "B", "C"}) && isOneOf(s.at(8), {"Y", "N"}), "CLM07 or CLM08 is outside its codes");
        claimTotal_ = amount(s.at(2));
        require(s, claimTotal_.has_value() && !claimTotal_->isNegative(), "CLM02 is a total charge of 0 or more");
        claimSegment_ = s;
        linesTotal_ = platform::Money();
    }

    void endClaim()
    {
        if (claimSegment_ && claimTotal_ && *claimTotal_ != linesTotal_)
            fail(*claimSegment_, QStringLiteral("CLM02 is not the sum of the line charges (%1)").arg(linesTotal_.format()));
        claimSegment_.reset();
    }

    void addLineCharge(const Segment &s, const QString &charge)
    {
        const std::optional<platform::Money> value = amount(charge);
        require(s, value.has_value() && !value->isNegative(), "a line charge is an amount of 0 or more");
        if (value)
            linesTotal_ += *value;
    }

    void professionalLine(const Segment &s)
    {
        const QStringList procedure = s.composite(1);
        require(s, procedure.size() >= 2 && !procedure.at(1).isEmpty(), "SV101 needs its qualifier and code");
        modifiers(s, procedure);
        addLineCharge(s, s.at(2));
        require(s, isOneOf(s.at(3), {"UN", "MJ", "F2"}) && !s.at(4).isEmpty(), "SV103 and SV104 give the units");
        require(s, !s.at(7).isEmpty(), "SV107 (diagnosis pointer) is required");
    }

    void institutionalLine(const Segment &s)
    {
        require(s, !s.at(1).isEmpty(), "SV201 (revenue code) is required");
        modifiers(s, s.composite(2));
        addLineCharge(s, s.at(3));
        require(s, isOneOf(s.at(4), {"DA", "F2", "UN"}) && !s.at(5).isEmpty(), "SV204 and SV205 give the units");
    }

    void ambulance(const Segment &s)
    {
        require(s, s.at(1).isEmpty() == s.at(2).isEmpty(), "CR101 and CR102 go together");
        require(s, isOneOf(s.at(3), {"I", "R", "T", "X"}), "CR103 (transport code) is required");
        require(s, isOneOf(s.at(4), {"A", "B", "C", "D", "E"}), "CR104 (transport reason) is required");
        require(s, s.at(5) == QLatin1String("DH") && !s.at(6).isEmpty(), "CR105 and CR106 (distance) are required");
        require(s, s.at(7).isEmpty() && s.at(8).isEmpty(), "CR107 and CR108 are not used");
    }

    const bool institutional_;
    QStringList findings_;
    QString isa_, gs_, controlNumber_;
    int transactions_ = 0;
    bool inTransaction_ = false;
    int segmentsInTransaction_ = 0;
    Loop loop_ = Loop::Header;
    QSet<int> hierarchicalIds_;
    int lastHl_ = 0;
    std::optional<Segment> pendingHl_;
    bool facilityLoop_ = false;
    bool billingByNpi_ = false, billingTaxId_ = false;
    std::optional<Segment> billingStart_;
    std::optional<Segment> claimSegment_;
    std::optional<platform::Money> claimTotal_;
    platform::Money linesTotal_;
};

}  // namespace

QStringList check(const QByteArray &file, bool institutional)
{
    return Checker(institutional).run(file);
}

}  // namespace guidecheck
