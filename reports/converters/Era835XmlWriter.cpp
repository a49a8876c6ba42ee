#include "reports/converters/Era835XmlWriter.h"

#include "platform/Money.h"
#include "reports/converters/Era835XmlElements.h"
#include "reports/converters/ReportAmounts.h"

#include <QString>

#include <cctype>
#include <stdexcept>
#include <vector>

namespace reports {

using namespace era835xml;

namespace {

// Nesting levels of the envelope and loop elements: opening one closes every open element at its level
// and below.
enum Level { kInterchange = 1, kGroup = 2, kTransaction = 3, kHeaderLoop = 4, kClaimLoop = 5, kServiceLoop = 6 };

constexpr const char *kDeclaration = "<?xml version=\"1.0\"?>";
constexpr const char *kStylesheet = "<?xml-stylesheet type=\"text/xsl\" href=\"835.xsl\"?>";

std::vector<std::string> splitAt(std::string_view text, char separator)
{
    std::vector<std::string> items;
    std::size_t from = 0;
    for (;;) {
        const auto at = text.find(separator, from);
        items.emplace_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos)
            return items;
        from = at + 1;
    }
}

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
    DocumentBuilder(std::string_view fileName, const X12Separators &separators)
        : separators_(separators)
    {
        out_ += kDeclaration;
        out_ += '\n';
        out_ += kStylesheet;
        out_ += '\n';
        out_ += "<ANSI835>\n";
        line("<originalfilename>" + CleanXMLString(fileName) + "</originalfilename>");
    }

    void add(const std::vector<std::string> &items, int lineNumber);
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
    void writeSegment(const std::vector<std::string> &items, int lineNumber);
    void collectCodes(const std::string &id, const std::vector<std::string> &items);
    void writeSummary(const char *name, const std::set<std::string> &codes,
                      const std::function<std::string(const std::string &)> &lookup, bool reasons);

    X12Separators separators_;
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
        line("<claimnet>" + (servicePaid_ - lateFiling_).formatAscii() + "</claimnet>");
    }
    open_.pop_back();
    line("</" + top.name + ">");
}

void DocumentBuilder::add(const std::vector<std::string> &items, int lineNumber)
{
    const std::string &id = items.front();
    const std::string qualifier = items.size() > kQualifier ? items[kQualifier] : std::string();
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
        if (index.payerName.empty() && items.size() > kN102Name)
            index.payerName = items[kN102Name];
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
        index.amount = FormatStrAmt(items.size() > kBPR02Amount ? items[kBPR02Amount] : std::string());
        index.paymentDate = items.size() > kBPR16Date ? items[kBPR16Date] : std::string();
    } else if (id == "TRN" && index.checkNumber.empty() && items.size() > kTRN02CheckNumber) {
        index.checkNumber = items[kTRN02CheckNumber];
    } else if (id == "AMT" && items.size() > kAMT02Amount) {
        if (qualifier == kAllowedQualifier)
            allowed_ += amountOf(items[kAMT02Amount]);
        else if (qualifier == kLateFilingQualifier)
            lateFiling_ += amountOf(items[kAMT02Amount]);
    } else if (id == "SVC" && items.size() > kSVC03Paid) {
        servicePaid_ += amountOf(items[kSVC03Paid]);
    }
    collectCodes(id, items);
    writeSegment(items, lineNumber);
    if (closesAfter)
        closeDownTo(closesAfter);
}

void DocumentBuilder::writeSegment(const std::vector<std::string> &items, int lineNumber)
{
    const std::string &id = items.front();
    std::string name = id;
    if (id == "REF" || id == "AMT" || id == "DTM" || id == "QTY")
        name += items.size() > kQualifier ? items[kQualifier] : std::string();
    if (!isName(id, false) || !isName(name, true))
        throw std::runtime_error("Line " + std::to_string(lineNumber) + " of the 835 file is not a valid segment.");

    std::string text = "<" + name + ">";
    for (int n = 1; n < static_cast<int>(items.size()); ++n) {
        const std::string child = name + twoDigits(n);
        std::string value = items[n];
        if (id == "SVC" && (n == kSVC01Procedure || n == kSVC06OriginalProcedure) && !value.empty()) {
            const auto components = splitAt(value, separators_.component);
            for (std::size_t c = 0; c < components.size(); ++c) {
                const std::string part = child + "_" + twoDigits(static_cast<int>(c));
                text += "<" + part + ">" + CleanXMLString(components[c]) + "</" + part + ">";
            }
            continue;
        }
        if ((id == "AMT" && n == kAMT02Amount) || (id == "SVC" && (n == kSVC02Charge || n == kSVC03Paid)))
            value = FormatStrAmt(value);
        else if (id == "DTM" && n == kDTM02Date && value.size() == 8)
            value = value.substr(4, 4) + value.substr(0, 4);
        text += value.empty() ? "<" + child + " />" : "<" + child + ">" + CleanXMLString(value) + "</" + child + ">";
    }
    line(text + "</" + name + ">");
}

void DocumentBuilder::collectCodes(const std::string &id, const std::vector<std::string> &items)
{
    if (id == "CAS") {
        const std::string group = items.size() > kCAS01Group ? items[kCAS01Group] : std::string();
        for (int n = kCAS02FirstReason; n <= kCASLastReason && n < static_cast<int>(items.size());
             n += kCASReasonStride)
            if (!items[n].empty())
                reasonCodes_.insert(group + "-" + items[n]);
    } else if (id == "MOA") {
        for (int n = kMOA03FirstRemark; n <= kMOA07LastRemark && n < static_cast<int>(items.size()); ++n)
            if (!items[n].empty())
                remarkCodes_.insert(items[n]);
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

std::optional<X12Separators> Era835XmlWriter::Probe(const ReportLines &lines)
{
    for (const std::string &line : lines) {
        if (line.empty())
            continue;
        if (!line.starts_with("ISA") || line.size() < 5)
            return std::nullopt;
        const auto items = splitAt(line.substr(0, line.size() - 1), line[3]);
        if (items.size() != 17 || items[16].size() != 1)
            return std::nullopt;
        return X12Separators{line[3], items[16].front(), line.back()};
    }
    return std::nullopt;
}

Era835XmlDocument Era835XmlWriter::Write(const ReportLines &lines, std::string_view fileName,
                                         const X12Separators &separators, const Era835XmlLookups &lookups)
{
    DocumentBuilder builder(fileName, separators);
    int lineNumber = 0;
    for (std::string_view line : lines) {
        ++lineNumber;
        if (!line.empty() && line.back() == separators.terminator)
            line.remove_suffix(1);
        if (line.empty())
            continue;
        builder.add(splitAt(line, separators.element), lineNumber);
    }
    Era835XmlDocument document = std::move(builder.index);
    document.xml = builder.finish(lookups);
    return document;
}

}  // namespace reports
