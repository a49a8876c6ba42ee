#include "x12/SegmentRules.h"

#include "x12/X12Elements.h"

#include <QDate>

#include <array>

namespace x12 {

namespace {

constexpr std::string_view kUsStates =
    ";AA;AE;AP;AL;AK;AZ;AR;AS;CA;CO;CT;DE;DC;FL;FM;GA;GU;HI;ID;IL;IN;IA;KS;KY;LA;ME;MD;MA;MH;MI;MN;MS;MO;MP;MT;NE;NV;"
    "NH;NJ;NM;NY;NC;ND;OH;OK;OR;PA;PR;RI;SC;SD;TN;TX;UT;VT;VA;WA;WV;WI;WY;VI;";
constexpr std::string_view kCanadianProvinces = ";AB;BC;MB;NB;NL;NS;NT;NU;ON;PE;QC;SK;YT;";

bool listed(std::string_view list, std::string_view code)
{
    if (code.size() != 2)
        return false;
    const char key[4] = {';', code[0], code[1], ';'};
    return list.find(std::string_view(key, 4)) != std::string_view::npos;
}

bool digits(std::string_view text, std::size_t count)
{
    if (text.size() != count)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool digitsOnly(std::string_view text)
{
    return digits(text, text.size());
}

int number(std::string_view text)
{
    int n = 0;
    for (char c : text)
        n = n * 10 + (c - '0');
    return n;
}

// "HHMM", a time of day.
bool isTime(std::string_view text)
{
    return digits(text, 4) && number(text.substr(0, 2)) < 24 && number(text.substr(2, 2)) < 60;
}

bool isRange(std::string_view text)
{
    return text.size() == 17 && text[8] == '-' && IsD8Text(text.substr(0, 8)) && IsD8Text(text.substr(9));
}

// Whether a date text has the form its format qualifier names (D8, RD8, TM, DT); other qualifiers pass.
bool hasDateForm(std::string_view qualifier, std::string_view text)
{
    if (qualifier == "D8")
        return IsD8Text(text);
    if (qualifier == "RD8")
        return isRange(text);
    if (qualifier == "TM")
        return isTime(text);
    if (qualifier == "DT")
        return text.size() == 12 && IsD8Text(text.substr(0, 8)) && isTime(text.substr(8));
    return true;
}

const char *dateFormText(std::string_view qualifier)
{
    if (qualifier == "RD8")
        return "two dates CCYYMMDD-CCYYMMDD";
    if (qualifier == "TM")
        return "a time of day HHMM";
    if (qualifier == "DT")
        return "a date and time CCYYMMDDHHMM";
    return "a date CCYYMMDD";
}

// The elements of one segment, split at "*" (the tag at 0), and the components of one of them.
struct Split {
    static constexpr std::size_t Max = 24;
    std::array<std::string_view, Max> parts{};
    std::size_t count = 0;

    Split(std::string_view text, char separator)
    {
        while (count < Max) {
            const std::size_t at = text.find(separator);
            parts[count++] = text.substr(0, at);
            if (at == std::string_view::npos)
                break;
            text.remove_prefix(at + 1);
        }
    }
    std::string_view operator[](std::size_t n) const { return n < count ? parts[n] : std::string_view(); }
};

class Rules {
public:
    Rules(std::string_view segment, const ElementFaultHandler &fault)
        : segment_(segment), body_(segment.substr(0, segment.size() - (segment.ends_with('~') ? 1 : 0))),
          e_(body_, ElementSeparator), fault_(fault)
    {
    }

    void run()
    {
        const std::string_view tag = e_[0];
        if (tag == "DMG")
            dmg();
        else if (tag == "DTP")
            dtp();
        else if (tag == "REF")
            ref();
        else if (tag == "N3")
            required(1);
        else if (tag == "N4")
            n4();
        else if (tag == "NM1")
            nm1();
        else if (tag == "HI")
            hi();
        else if (tag == "PER")
            per();
        else if (tag == "CLM")
            clm();
        else if (tag == "SV1")
            procedure(1);
        else if (tag == "SV2" && required(1))
            procedure(2);
        else if (tag == "SVD")
            svd();
        else if (tag == "SBR")
            required(1);
        else if (tag == "AMT") {
            required(1);
            required(2);
        } else if (tag == "OI") {
            required(3);
            required(6);
        }
        else if (tag == "MOA")
            moa();
        else if (tag == "PAT" && !e_[5].empty())
            dateIn(6, 0, e_[5], e_[6]);
    }

private:
    void report(int position, int component, std::string_view value, ElementFaultKind kind, const char *expected = "")
    {
        if (fault_)
            fault_({segment_, e_[0], position, component, ElementAt(e_[0], position, component), value, kind, expected});
    }
    bool required(int position)
    {
        if (!e_[std::size_t(position)].empty())
            return true;
        report(position, 0, {}, ElementFaultKind::Missing);
        return false;
    }
    void dateIn(int position, int component, std::string_view qualifier, std::string_view text)
    {
        if (text.empty())
            report(position, component, text, ElementFaultKind::Missing);
        else if (!hasDateForm(qualifier, text))
            report(position, component, text, ElementFaultKind::NotADate, dateFormText(qualifier));
    }

    void dmg()
    {
        dateIn(2, 0, e_[1], e_[2]);
        if (required(3) && e_[3] != "F" && e_[3] != "M" && e_[3] != "U")
            report(3, 0, e_[3], ElementFaultKind::NotACode, "F, M or U");
    }
    void dtp() { dateIn(3, 0, e_[2], e_[3]); }
    void ref()
    {
        if (required(2) && e_[1] == "4N" && !(e_[2].size() == 1 && e_[2][0] >= '1' && e_[2][0] <= '7'))
            report(2, 0, e_[2], ElementFaultKind::NotACode, "1 to 7");
    }
    void n4()
    {
        required(1);
        if (!e_[4].empty())
            return;   // an address abroad: state and postal code as its country writes them
        if (required(2) && !IsStateOrProvinceCode(e_[2]))
            report(2, 0, e_[2], ElementFaultKind::NotACode, "a US state or Canadian province code");
        // A US ZIP code is digits; letters are a postal code of another country.
        if (required(3) && IsUsStateCode(e_[2]) && !digitsOnly(e_[3]))
            report(3, 0, e_[3], ElementFaultKind::NotACode, "a ZIP code of 5 or 9 digits");
    }
    // The other payer's adjudication of a line: the payer, the amount paid and the units paid, and a
    // procedure composite only with its code.
    void svd()
    {
        required(1);
        required(2);
        procedure(3);
        required(5);
    }
    // The remark codes of the other payer's outpatient adjudication have the shape of the published
    // remark code list: M, MA or N, then digits ("N130", "MA01").
    void moa()
    {
        for (std::size_t n = 3; n <= 7; ++n) {
            if (!e_[n].empty() && !IsRemarkCode(e_[n]))
                report(int(n), 0, e_[n], ElementFaultKind::NotACode, kRemarkCodeForm);
        }
    }
    void nm1()
    {
        bool more = false;
        for (std::size_t n = 4; n <= 9; ++n)
            more = more || !e_[n].empty();
        if (more)
            required(3);
        // The submitter, receiver, payers and billing and pay-to providers are named by their identifier.
        const std::string_view entity = e_[1];
        if (entity == "41" || entity == "40" || entity == "PR" || entity == "85" || entity == "87")
            required(9);
        // A person's first name: the subscriber, the patient and the supervising provider (loop
        // 2310E) carry one.
        if (e_[2] == "1" && (entity == "IL" || entity == "QC" || entity == "DQ") && !e_[3].empty())
            required(4);
    }
    // The claim's identifier, total charge, and the facility code (place of service or type of bill) of
    // its CLM05.
    void clm()
    {
        required(1);
        required(2);
        if (!e_[5].empty() && Split(e_[5], ComponentSeparator)[0].empty())
            report(5, 1, {}, ElementFaultKind::Missing);
    }
    // A procedure composite given with its qualifier carries its code.
    void procedure(int position)
    {
        const Split c(e_[std::size_t(position)], ComponentSeparator);
        if (!c[0].empty() && c[1].empty())
            report(position, 2, {}, ElementFaultKind::Missing);
    }
    // Each communication number goes with its qualifier.
    void per()
    {
        for (std::size_t n = 3; n <= 7; n += 2) {
            if (!e_[n].empty())
                required(int(n) + 1);
        }
    }
    void hi()
    {
        for (std::size_t n = 1; n < e_.count; ++n) {
            const Split c(e_[n], ComponentSeparator);
            if (!c[0].empty() && c[1].empty())
                report(int(n), 2, {}, ElementFaultKind::Missing);
            if (!c[2].empty())
                dateIn(int(n), 4, c[2], c[3]);
            if (c[0] == "BE" && c[4].empty())
                report(int(n), 5, {}, ElementFaultKind::Missing);
        }
    }

    std::string_view segment_, body_;
    Split e_;
    const ElementFaultHandler &fault_;
};

}  // namespace

bool IsUsStateCode(std::string_view code) { return listed(kUsStates, code); }

bool IsRemarkCode(std::string_view code)
{
    if (code.starts_with("MA"))
        code.remove_prefix(2);
    else if (code.starts_with('M') || code.starts_with('N'))
        code.remove_prefix(1);
    else
        return false;
    return !code.empty() && digitsOnly(code);
}

bool IsStateOrProvinceCode(std::string_view code)
{
    return listed(kUsStates, code) || listed(kCanadianProvinces, code);
}

bool IsD8Text(std::string_view text)
{
    return digits(text, 8)
        && IsD8Date(QDate(number(text.substr(0, 4)), number(text.substr(4, 2)), number(text.substr(6, 2))));
}

void CheckSegmentRules(std::string_view segment, const ElementFaultHandler &fault)
{
    if (segment.size() < 3)
        return;
    Rules(segment, fault).run();
}

}  // namespace x12
