#include "reports/converters/ReportConverters.h"
#include "reports/converters/ReportText.h"
#include "x12/ElementPositions.h"
#include "reports/converters/ReportSegments.h"

namespace reports {

namespace {

using namespace x12;

const std::string kDoubleRule = Rule(81, '=');

std::string statusText(const std::string &code)
{
    if (code == "A")
        return "Accepted";
    if (code == "R")
        return "REJECTED";
    return "Partial Acceptance";
}

std::string transactionType(const std::string &functionalId)
{
    if (functionalId == "HC")
        return "837 Claim File";
    if (functionalId == "HS")
        return "270 Eligibility Request";
    if (functionalId == "HB")
        return "271 Eligibility Response";
    return "Unknown (" + functionalId + ")";
}

class Ack997Writer {
public:
    void handle(const Segment &s);
    ConvertedReport report;

private:
    void addErrors(const Segment &s, int first, int last);

    std::string date_;
    std::string sender_;
    std::string receiver_;
};

void Ack997Writer::addErrors(const Segment &s, int first, int last)
{
    for (int n = first; n <= last && s.has(n); ++n)
        report.add("Error: " + s.element(n));
}

void Ack997Writer::handle(const Segment &s)
{
    const std::string &id = s.id();
    if (id == "ISA") {
        report.add("\t\t\t997 Functional Acknowledgment");
        const std::string &date = s.element(isa::Date);
        const std::string &time = s.element(isa::Time);
        date_ = Mid(date, 3, 2) + "-" + Mid(date, 5, 2) + "-" + Mid(date, 1, 2) + " : " + Mid(time, 1, 2) + ":"
                + Mid(time, 3, 2);
    } else if (id == "TA1") {
        const std::string &code = s.element(ta1::AckCode);
        report.addEmpty();
        if (code == "A")
            report.add("File Status: Accepted but may contain errors");
        else if (code == "R")
            report.add("File Status: REJECTED");
        else
            report.add("File Status: Partial Acceptance");
        report.markAcknowledgment(code);
        report.addEmpty();
    } else if (id == "GS") {
        sender_ = s.element(gs::Sender);
        receiver_ = s.element(gs::Receiver);
        date_ = DateFromCCYYMMDD(s.element(gs::Date));
    } else if (id == "AK1") {
        report.add("File Control ID: " + s.element(ak1::GroupControlNumber) + "\tTransaction Type Received: "
                   + transactionType(s.element(ak1::FunctionalId)));
        report.add("Date: " + date_ + "\tSender: " + sender_ + "\t\tReceiver: " + receiver_);
        report.addEmpty();
        report.add(kDoubleRule);
    } else if (id == "AK2") {
        report.addEmpty();
        report.add("Batch: " + s.element(ak2::SetControlNumber));
    } else if (id == "AK3") {
        report.add("Loop: " + s.element(ak3::Loop) + "\tSegment: " + s.element(ak3::SegmentId)
                   + "\tPosition: " + s.element(ak3::Position) + "\tCode: " + s.element(ak3::ErrorCode));
    } else if (id == "AK4") {
        report.add("Element: " + s.element(ak4::Position) + "\tRef: " + s.element(ak4::Reference)
                   + "\tError: " + s.element(ak4::ErrorCode));
        if (s.has(ak4::BadData))
            report.add("\tData: " + s.element(ak4::BadData));
    } else if (id == "AK5") {
        const std::string &code = s.element(ak5::AckCode);
        report.markAcknowledgment(code);
        report.add("Batch Status: " + statusText(code));
        addErrors(s, ak5::FirstError, ak5::LastError);
    } else if (id == "AK9") {
        const std::string &code = s.element(ak9::AckCode);
        if (code != "A")
            report.turnRed();
        report.addEmpty();
        report.add(kDoubleRule);
        report.add("Sent: " + s.element(ak9::SetsIncluded) + "\tReceived: " + s.element(ak9::SetsReceived)
                   + "\t\tAccepted: " + s.element(ak9::SetsAccepted));
        report.add("Group Status: " + statusText(code));
        addErrors(s, ak9::FirstError, ak9::LastError);
    }
}

}  // namespace

ConvertedReport Convert997(const ReportLines &lines)
{
    Ack997Writer writer;
    writer.report.addEmpty();
    ForEachX12Segment(lines, [&](const Segment &segment, const Separators &) { writer.handle(segment); });
    return writer.report;
}

}  // namespace reports
