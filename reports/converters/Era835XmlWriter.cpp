#include "reports/converters/Era835XmlWriter.h"

#include "platform/Money.h"
#include "reports/converters/ReportAmounts.h"
#include "reports/converters/ReportSegments.h"
#include "x12/ElementPositions.h"
#include "x12/Segment.h"
#include "x12/SegmentReader.h"
#include "x12/X12Split.h"

#include <QString>

#include <cctype>
#include <stdexcept>
#include <vector>

namespace reports {

using namespace x12;

namespace {

constexpr const char *kPayerEntity = "PR";
constexpr const char *kPayeeEntity = "PE";
constexpr const char *kAllowedQualifier = "B6";
constexpr const char *kLateFilingQualifier = "KH";

// Nesting levels of the envelope and loop elements: opening one closes every open element at its level
// and below.
enum Level { kInterchange = 1, kGroup = 2, kTransaction = 3, kHeaderLoop = 4, kClaimLoop = 5, kServiceLoop = 6 };

constexpr const char *kDeclaration = "<?xml version=\"1.0\"?>";
constexpr const char *kStylesheet = "<?xml-stylesheet type=\"text/xsl\" href=\"835.xsl\"?>";

bool isName(std::string_view text, bool mayStartWithDigit)
{
    if (text.empty() || (!mayStartWithDigit && !std::isalpha(static_cast<unsigned char>(text.front()))))
        return false;
    for (const char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string twoDigits(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

platform::Money amountOf(const std::string &text)
{
    return platform::Money::parse(QString::fromStdString(text)).value_or(platform::Money());
}

class DocumentBuilder {
public:
    explicit DocumentBuilder(std::string_view fileName)
    {
        out_ += kDeclaration;
        out_ += '\n';
        out_ += kStylesheet;
        out_ += '\n';
        out_ += "<ANSI835>\n";
        line("<originalfilename>" + CleanXMLString(fileName) + "</originalfilename>");
    }

    void add(const Segment &segment, const Separators &separators);
    std::string finish(const Era835XmlLookups &lookups);

    Era835XmlDocument index;

private:
    struct Open {
        std::string name;
        int level;
    };

    void line(const std::string &text) { out_ += std::string(2 * (open_.size() + 1), ' ') + text + '\n'; }
    void openLoop(const char *name, int level);
    void closeDownTo(int level);
    void closeTop();
    void writeSegment(const Segment &segment);
    // Adds element n of the segment to a claim total; an amount that takes the total beyond what Money
    // holds is named in the error rather than written as a wrong total.
    static void addToTotal(platform::Money &total, const Segment &segment, int n);
    void collectCodes(const Segment &segment);
    void writeSummary(const char *name, const std::set<std::string> &codes,
                      const std::function<std::string(const std::string &)> &lookup, bool reasons);

    Separators separators_;
    std::string out_;
    std::vector<Open> open_;
    std::set<std::string> reasonCodes_;
    std::set<std::string> remarkCodes_;
    platform::Money allowed_;
    platform::Money lateFiling_;
    platform::Money servicePaid_;
};

void DocumentBuilder::openLoop(const char *name, int level)
{
    closeDownTo(level);
    line(std::string("<") + name + ">");
    open_.push_back({name, level});
    if (level == kClaimLoop)
        allowed_ = lateFiling_ = servicePaid_ = platform::Money();
}

// Closes every open element at `level` and below.
void DocumentBuilder::closeDownTo(int level)
{
    while (!open_.empty() && open_.back().level >= level)
        closeTop();
}

void DocumentBuilder::closeTop()
{
    const Open top = open_.back();
    if (top.level == kClaimLoop) {
        if (!allowed_.isZero())
            line("<totall>" + allowed_.formatAscii() + "</totall>");
        if (!lateFiling_.isZero())
            line("<totlat>" + lateFiling_.formatAscii() + "</totlat>");
        platform::Money net;
        try {
            net = servicePaid_ - lateFiling_;
        } catch (const platform::MoneyOverflow &) {
            throw std::runtime_error("The 835 file's claim totals are too large to be shown: the paid amounts "
                                     + servicePaid_.formatAscii() + " less the late filing reductions "
                                     + lateFiling_.formatAscii() + ".");
        }
        line("<claimnet>" + net.formatAscii() + "</claimnet>");
    }
    open_.pop_back();
    line("</" + top.name + ">");
}

void DocumentBuilder::add(const Segment &s, const Separators &separators)
{
    separators_ = separators;
    const std::string &id = s.id();
    // N101 (the entity) and REF01, AMT01, DTM01, QTY01 (the qualifier) sit at the same position.
    const std::string &qualifier = s.element(qualifiedValue::Qualifier);
    // The envelope trailers end their element after they are written into it.
    int closesAfter = 0;
    if (id == "ISA") {
        openLoop("isaiea", kInterchange);
    } else if (id == "GS") {
        openLoop("gsge", kGroup);
    } else if (id == "ST") {
        openLoop("stse", kTransaction);
    } else if (id == "N1" && qualifier == kPayerEntity) {
        openLoop("loop1000A", kHeaderLoop);
        if (index.payerName.empty())
            index.payerName = s.element(n1::Name);
    } else if (id == "N1" && qualifier == kPayeeEntity) {
        openLoop("loop1000B", kHeaderLoop);
    } else if (id == "LX") {
        openLoop("loop2000", kHeaderLoop);
    } else if (id == "CLP") {
        openLoop("loop2100", kClaimLoop);
    } else if (id == "SVC") {
        openLoop("loop2110", kServiceLoop);
    } else if (id == "PLB") {
        closeDownTo(kHeaderLoop);
    } else if (id == "SE" || id == "GE" || id == "IEA") {
        closesAfter = id == "SE" ? kTransaction : id == "GE" ? kGroup : kInterchange;
        closeDownTo(closesAfter + 1);
    }

    if (id == "BPR" && index.amount.empty()) {
        index.amount = FormatStrAmt(s.element(bpr::PaymentAmount));
        index.paymentDate = s.element(bpr::PaymentDate);
    } else if (id == "TRN" && index.checkNumber.empty()) {
        index.checkNumber = s.element(trn::TraceNumber);
    } else if (id == "AMT" && s.has(qualifiedValue::Value)) {
        if (qualifier == kAllowedQualifier)
            addToTotal(allowed_, s, qualifiedValue::Value);
        else if (qualifier == kLateFilingQualifier)
            addToTotal(lateFiling_, s, qualifiedValue::Value);
    } else if (id == "SVC" && s.has(svc::PaymentAmount)) {
        addToTotal(servicePaid_, s, svc::PaymentAmount);
    }
    collectCodes(s);
    writeSegment(s);
    if (closesAfter)
        closeDownTo(closesAfter);
}

void DocumentBuilder::addToTotal(platform::Money &total, const Segment &s, int n)
{
    try {
        total += amountOf(s.element(n));
    } catch (const platform::MoneyOverflow &) {
        throw std::runtime_error("Line " + std::to_string(s.line()) + " of the 835 file: the amount " + s.element(n)
                                 + " of " + s.id() + " takes the claim total beyond what can be added up.");
    }
}

void DocumentBuilder::writeSegment(const Segment &s)
{
    const std::string &id = s.id();
    std::string name = id;
    if (id == "REF" || id == "AMT" || id == "DTM" || id == "QTY")
        name += s.element(qualifiedValue::Qualifier);
    if (!isName(id, false) || !isName(name, true))
        throw std::runtime_error("Line " + std::to_string(s.line()) + " of the 835 file is not a valid segment.");

    std::string text = "<" + name + ">";
    for (int n = 1; n < static_cast<int>(s.elements().size()); ++n) {
        const std::string child = name + twoDigits(n);
        std::string value = s.element(n);
        if (id == "SVC" && (n == svc::Procedure || n == svc::SubmittedProcedure) && !value.empty()) {
            const auto components = s.components(n, separators_.component);
            for (std::size_t c = 0; c < components.size(); ++c) {
                const std::string part = child + "_" + twoDigits(static_cast<int>(c));
                text += "<" + part + ">" + CleanXMLString(components[c]) + "</" + part + ">";
            }
            continue;
        }
        if ((id == "AMT" && n == qualifiedValue::Value) || (id == "SVC" && (n == svc::ChargeAmount || n == svc::PaymentAmount)))
            value = FormatStrAmt(value);
        else if (id == "DTM" && n == qualifiedValue::Value && value.size() == 8)
            value = value.substr(4, 4) + value.substr(0, 4);
        text += value.empty() ? "<" + child + " />" : "<" + child + ">" + CleanXMLString(value) + "</" + child + ">";
    }
    line(text + "</" + name + ">");
}

void DocumentBuilder::collectCodes(const Segment &s)
{
    if (s.id() == "CAS") {
        const std::string &group = s.element(cas::GroupCode);
        for (int n = cas::FirstReason; n <= cas::LastReason; n += cas::TripleWidth)
            if (!s.element(n).empty())
                reasonCodes_.insert(group + "-" + s.element(n));
    } else if (s.id() == "MOA") {
        for (int n = moa::FirstRemarkCode; n <= moa::LastRemarkCode; ++n)
            if (!s.element(n).empty())
                remarkCodes_.insert(s.element(n));
    }
}

// One entry per code whose description the support table holds. Reason codes are kept as group "-"
// reason and looked up by the reason alone, as the table knows them.
void DocumentBuilder::writeSummary(const char *name, const std::set<std::string> &codes,
                                   const std::function<std::string(const std::string &)> &lookup, bool reasons)
{
    if (!lookup)
        return;
    line(std::string("<") + name + ">");
    for (const std::string &code : codes) {
        const std::string key = reasons ? code.substr(code.find('-') + 1) : code;
        const std::string description = lookup(key);
        if (description.empty())
            continue;
        line("  <reason><rcode>" + CleanXMLString(code) + "</rcode><rdesc>" + CleanXMLString(description)
             + "</rdesc></reason>");
    }
    line(std::string("</") + name + ">");
}

std::string DocumentBuilder::finish(const Era835XmlLookups &lookups)
{
    closeDownTo(kInterchange);
    writeSummary("summary", reasonCodes_, lookups.adjustmentReason, true);
    writeSummary("moasummary", remarkCodes_, lookups.remark, false);
    out_ += "</ANSI835>\n";
    return out_;
}

}  // namespace

std::string CleanXMLString(std::string_view text)
{
    std::string clean(text);
    for (char &c : clean)
        if (c == '&' || c == '!' || c == '/' || c == '<' || c == '>')
            c = ' ';
    return clean;
}

std::optional<Separators> Era835XmlWriter::Probe(const ReportLines &lines)
{
    Separators separators;
    if (!SegmentReader::Probe(JoinedText(lines), &separators) || separators.component == separators.element)
        return std::nullopt;
    return separators;
}

Era835XmlDocument Era835XmlWriter::Write(const ReportLines &lines, std::string_view fileName,
                                         const Era835XmlLookups &lookups)
{
    DocumentBuilder builder(fileName);
    const std::string text = JoinedText(lines);
    SegmentReader reader(text);
    Segment segment;
    while (reader.next(segment))
        builder.add(segment, reader.separators());
    switch (reader.problem()) {
    case SegmentReader::Problem::None:
        break;
    case SegmentReader::Problem::NotAnInterchange:
        throw std::runtime_error("The 835 file is not an X12 interchange: it does not begin with an ISA segment.");
    case SegmentReader::Problem::IncompleteHeader:
        throw std::runtime_error("Line " + std::to_string(reader.problemLine())
                                 + " of the 835 file: the interchange header (ISA) is incomplete.");
    }
    Era835XmlDocument document = std::move(builder.index);
    document.xml = builder.finish(lookups);
    return document;
}

}  // namespace reports
