#include "reports/converters/ReportConverters.h"
#include "reports/converters/ReportText.h"
#include "x12/ElementPositions.h"
#include "reports/converters/ReportSegments.h"
#include "x12/SegmentReader.h"
#include "x12/X12LineSplitter.h"

namespace reports {

namespace {

using namespace x12;

const std::string kTMHP = "TMHP";
const std::string kHeaderLoop = "1000";
const std::string kClaimLoop = "2000";
const std::string kClaimStatusLoop = "2220";
const std::string kNoSplitICN(24, '0');

// Billed amounts carry two implied decimals: 12345 is 123.45, 5 is .5.
std::string impliedDecimals(const std::string &amount)
{
    const int length = static_cast<int>(amount.size());
    return Mid(amount, 1, length - 2) + "." + Mid(amount, length - 1, 2);
}

std::string claimStatus(const std::string &code)
{
    if (code == "PR001")
        return "Status: Accepted";
    if (code == "01601")
        return "Status: Rejected, BILLING PROVIDER NPI/API TO TPI COMBINATION OR NPI/API INFORMATION IS INVALID";
    return "Status: Unknown - " + code;
}

// The values seen so far. Each stays until a later segment overwrites it, so a claim that lacks a segment
// shows the value of the claim before it.
struct ResponseValues {
    std::string dateTime, interchange, sender, receiver, batchId, fileId;
    std::string provider, taxonomy, address1, address2, cityLine;
    std::string patient, memberId, account, claim, dos, icn, splitIcn, trace, billed, status;
};

class ClaimResponseWriter {
public:
    explicit ClaimResponseWriter(std::string_view clearinghouseCode) : tmhp_(clearinghouseCode == kTMHP) {}
    void handle(const Segment &s);
    ConvertedReport report;

private:
    void writeHeaderBlock();
    void writeClaimBlock();
    void handleReference(const Segment &s);

    bool tmhp_;
    ResponseValues v_;
    std::string loop_;
};

void ClaimResponseWriter::writeHeaderBlock()
{
    report.add(" Date Time:\t" + v_.dateTime + "\t\tInterchange: " + v_.interchange);
    report.add(" Sender:\t" + v_.sender + "\t\t   Receiver: " + v_.receiver);
    report.add(" Batch ID:\t" + v_.batchId + "\t\t\t     FileID: " + v_.fileId);
    report.addEmpty();
    report.add(" Provider:\t" + v_.provider + "\t\tTaxonomy:\t" + v_.taxonomy);
    report.add("\t\t" + v_.address1);
    if (!v_.address2.empty())
        report.add("\t" + v_.address2);
    report.add("\t\t" + v_.cityLine);
}

void ClaimResponseWriter::writeClaimBlock()
{
    report.addEmpty();
    report.add(Rule(87));
    report.add("   Patient:\t" + v_.patient + "\t\tMemberID:\t" + v_.memberId + "\tAccount:\t" + v_.account);
    report.add("     Claim:\t" + v_.claim + "\t\tDOS: " + v_.dos + "\t\t      ICN:\t" + v_.icn);
    if (v_.splitIcn != kNoSplitICN)
        report.add("Split ICN:\t" + v_.splitIcn);
    report.add(" Trace Num:\t" + v_.trace + "\tBilled Amount: " + v_.billed + "\t" + v_.status);
}

void ClaimResponseWriter::handleReference(const Segment &s)
{
    const std::string &qualifier = s.element(ref::Qualifier);
    const std::string &value = s.element(ref::Value);
    if (qualifier == "BT") {
        report.addEmpty();
    } else if (qualifier == "XX") {
        v_.provider = value;
    } else if (qualifier == "EA") {
        v_.claim = value;
    } else if (qualifier == "EJ") {
        v_.account = value;
    } else if (qualifier == "1K") {
        v_.icn = value;
        if (s.has(ref::Description))
            v_.splitIcn = s.element(ref::Description);
    }
}

void ClaimResponseWriter::handle(const Segment &s)
{
    const std::string &id = s.id();
    if (id == "ISA") {
        report.add("\t\t27S Health Care Claim Response Notification");
        report.addEmpty();
        const std::string &date = s.element(isa::Date);
        const std::string &time = s.element(isa::Time);
        v_.dateTime = Mid(date, 3, 2) + "-" + Mid(date, 5, 2) + "-" + Mid(date, 1, 2) + " : " + Mid(time, 1, 2)
                      + ":" + Mid(time, 3, 2);
        v_.interchange = s.element(isa::InterchangeControl);
        loop_ = kHeaderLoop;
    } else if (id == "GS") {
        v_.sender = s.element(gs::Sender);
        v_.receiver = s.element(gs::Receiver);
    } else if (id == "BHT") {
        const std::string &reference = s.element(bht::Reference);
        v_.batchId = tmhp_ ? Mid(reference, 1, 8) : std::string();
        v_.fileId = tmhp_ ? Mid(reference, 9, 30) : reference;
    } else if (id == "ST") {
        loop_ = kHeaderLoop;
    } else if (id == "HL" && s.element(hl::Id) == "2") {
        writeHeaderBlock();
        loop_ = kHeaderLoop;
    } else if ((id == "HL" && s.element(hl::Id) != "1") || id == "SE") {
        // A claim is written when the next claim's HL or the SE arrives.
        writeClaimBlock();
        loop_ = kClaimLoop;
    } else if (id == "NM1") {
        if (s.element(nm1::EntityCode) == "QC")
            v_.patient = s.has(nm1::FirstName) ? s.element(nm1::LastName) + ", " + s.element(nm1::FirstName)
                                                : std::string();
        if (s.has(nm1::Id))
            v_.memberId = s.element(nm1::Id);
    } else if (id == "TRN") {
        v_.trace = s.element(trn::TraceNumber);
    } else if (id == "STC") {
        if (s.has(stc::Amount)) {
            v_.billed = impliedDecimals(s.element(stc::Amount));
            v_.status = claimStatus(s.element(stc::Status));
        } else if (loop_ != kHeaderLoop) {
            loop_ = kClaimStatusLoop;
        }
        report.addEmpty();
    } else if (id == "REF") {
        handleReference(s);
    } else if (id == "PRV") {
        if (s.element(prv::ProviderCode) == "BI" && s.element(prv::Qualifier) == "ZZ" && s.has(prv::Taxonomy))
            v_.taxonomy = s.element(prv::Taxonomy);
        report.addEmpty();
    } else if (id == "N3" && loop_ == kHeaderLoop) {
        v_.address1 = s.element(n3::Address1);
        if (s.has(n3::Address2))
            v_.address2 = s.element(n3::Address2);
    } else if (id == "N4" && loop_ == kHeaderLoop && s.has(n4::Zip)) {
        v_.cityLine = s.element(n4::City) + ", " + s.element(n4::State) + " " + s.element(n4::Zip);
    } else if (id == "DTP" && s.element(dtp::Qualifier) == "150") {
        v_.dos = DateFromCCYYMMDD(s.element(dtp::Date));
    }
}

}  // namespace

ConvertedReport Convert27S(const ReportLines &lines, std::string_view clearinghouseCode)
{
    ClaimResponseWriter writer(clearinghouseCode);
    writer.report.addEmpty();
    if (clearinghouseCode != kTMHP) {
        ForEachX12Segment(lines, [&](const Segment &segment, const Separators &) { writer.handle(segment); });
        return writer.report;
    }
    // TMHP responses are kept as received and read a line at a time, each line one segment.
    X12LineSplitter splitter;
    bool first = true;
    for (std::string_view line : lines) {
        if (first && line.starts_with(ByteOrderMark))
            line.remove_prefix(ByteOrderMark.size());
        first = false;
        writer.handle(splitter.split(std::string(line) + '\r'));
    }
    return writer.report;
}

}  // namespace reports
