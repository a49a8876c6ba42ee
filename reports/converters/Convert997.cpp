#include "reports/converters/AckElements.h"
#include "reports/converters/ReportConverters.h"
#include "reports/converters/ReportText.h"
#include "reports/converters/X12LineSplitter.h"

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
    void handle(const X12Segment &s);
    ConvertedReport report;

private:
    void addErrors(const X12Segment &s, int first, int last);

    std::string date_;
    std::string sender_;
    std::string receiver_;
};

void Ack997Writer::addErrors(const X12Segment &s, int first, int last)
{
    for (int n = first; n <= last && s.has(n); ++n)
        report.add("Error: " + s.element(n));
}

void Ack997Writer::handle(const X12Segment &s)
{
    const std::string &id = s.id();
    if (id == "ISA") {
        report.add("\t\t\t997 Functional Acknowledgment");
        const std::string &date = s.element(kISA09Date);
        const std::string &time = s.element(kISA10Time);
        date_ = Mid(date, 3, 2) + "-" + Mid(date, 5, 2) + "-" + Mid(date, 1, 2) + " : " + Mid(time, 1, 2) + ":"
                + Mid(time, 3, 2);
    } else if (id == "TA1") {
        const std::string &code = s.element(kTA104AckCode);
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
        sender_ = s.element(kGS02Sender);
        receiver_ = s.element(kGS03Receiver);
        date_ = DateFromCCYYMMDD(s.element(kGS04Date));
    } else if (id == "AK1") {
        report.add("File Control ID: " + s.element(kAK102GroupControlNumber) + "\tTransaction Type Received: "
                   + transactionType(s.element(kAK101FunctionalId)));
        report.add("Date: " + date_ + "\tSender: " + sender_ + "\t\tReceiver: " + receiver_);
        report.addEmpty();
        report.add(kDoubleRule);
    } else if (id == "AK2") {
        report.addEmpty();
        report.add("Batch: " + s.element(kAK202SetControlNumber));
    } else if (id == "AK3") {
        report.add("Loop: " + s.element(kAK303Loop) + "\tSegment: " + s.element(kAK301SegmentId)
                   + "\tPosition: " + s.element(kAK302Position) + "\tCode: " + s.element(kAK304ErrorCode));
    } else if (id == "AK4") {
        report.add("Element: " + s.element(kAK401Position) + "\tRef: " + s.element(kAK402Reference)
                   + "\tError: " + s.element(kAK403ErrorCode));
        if (s.has(kAK404BadData))
            report.add("\tData: " + s.element(kAK404BadData));
    } else if (id == "AK5") {
        const std::string &code = s.element(kAK501AckCode);
        report.markAcknowledgment(code);
        report.add("Batch Status: " + statusText(code));
        addErrors(s, kAK502FirstError, kAK506LastError);
    } else if (id == "AK9") {
        const std::string &code = s.element(kAK901AckCode);
        if (code != "A")
            report.turnRed();
        report.addEmpty();
        report.add(kDoubleRule);
        report.add("Sent: " + s.element(kAK902SetsIncluded) + "\tReceived: " + s.element(kAK903SetsReceived)
                   + "\t\tAccepted: " + s.element(kAK904SetsAccepted));
        report.add("Group Status: " + statusText(code));
        addErrors(s, kAK905FirstError, kAK909LastError);
    }
}

}  // namespace

ConvertedReport Convert997(const ReportLines &lines)
{
    Ack997Writer writer;
    writer.report.addEmpty();
    X12LineSplitter splitter;
    for (const auto &line : lines)
        writer.handle(splitter.split(line));
    return writer.report;
}

}  // namespace reports
