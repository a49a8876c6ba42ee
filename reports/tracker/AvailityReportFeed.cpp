// The claim tracker's reader of Availity's pipe-delimited reports (IBR, EBR, DPR): each claim record
// starts a claim, and the message records after it (for a DPR, the claim record itself) belong to it.
#include "reports/tracker/TrackerReaders.h"

#include "reports/converters/AvailityRecords.h"
#include "reports/converters/ConvertedReport.h"
#include "reports/converters/DelimitedRecord.h"

#include <QStringList>

namespace tracker {

namespace {

using reports::DelimitedRecord;

constexpr int ChartLength = 8;

// Where one kind of report keeps what the tracker reads.
struct Layout {
    const char *name;
    const char *headerRecord;
    int dateField, batchField, fileControlField;
    // Where the header date keeps its month and day (0-based); the year is its first four characters:
    // CCYY-MM-DD (IBR, EBR) or CCYYMMDD (DPR).
    int monthAt, dayAt;
    const char *claimRecord;
    int patientControlField;
    int claimField;
    // Goes into the mentions as their report sequence and also tells the three kinds apart in
    // record(), claim() and message(), so it has to differ between the layouts.
    int sequence;
};

// The layouts are static because Reader keeps a reference to the one it is given.
const Layout &layoutOf(AvailityReport kind)
{
    static const Layout ibr{"IBR", "1", 1, 4, 5, 5, 8, "3", 4, 7, sequence::Initial};
    static const Layout ebr{"EBR", "1", 1, 4, 5, 5, 8, "3", 4, 7, sequence::Batch};
    static const Layout dpr{"DPR", "DPR", 1, 2, 3, 4, 6, "CST", 2, 16, sequence::Status};
    switch (kind) {
    case AvailityReport::IBR: return ibr;
    case AvailityReport::EBR: return ebr;
    case AvailityReport::DPR: break;
    }
    return dpr;
}

// Fields of a DPR claim record read besides the claim's keys.
namespace dpr {
constexpr int MessageBatch = 1, Source = 3, Text = 9, Status = 11;
// Status is field 11, counted from 0, so a claim record needs 12 fields to hold one.
constexpr int CompleteCount = 12;
constexpr int ClaimInPatientControl = 9;   // the claim number follows the chart and one character
}

// Fields of the EBR "3a" message.
namespace note { constexpr int Source = 1, Code = 10, Text = 11; }

QString field(const DelimitedRecord &r, int n)
{
    return QString::fromLatin1(r.field(n).data(), qsizetype(r.field(n).size()));
}

// Text that is not a whole number gives 0, which the callers turn down later: a claim number of 0
// is not recorded, and a month or day of 0 makes the date invalid.
int number(const QString &value)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Walks the report once and carries state from record to record: the header sets date, batch and
// file control, a claim record puts them into its key and mention, and messages attach to that
// claim. A header must therefore come before the claims it covers.
class Reader {
public:
    Reader(const Layout &layout, const QString &fileName) : layout_(layout) { feed_.reportFileName = fileName; }

    void read(const QByteArray &bytes)
    {
        const reports::ReportLines lines = reports::ReportLinesFromText(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            line_ = int(i) + 1;
            if (lines[i].find('|') == std::string::npos)
                continue;
            const DelimitedRecord r = DelimitedRecord::Pipe(lines[i]);
            if (r.count() < 2)
                continue;
            record(r);
        }
    }

    TrackerFeed take() { return std::move(feed_); }

private:
    // An IBR takes only "3e" messages, an EBR "3e", "3c" and "3a", and a DPR none, since its claim
    // record carries its own message. Other record types are passed over.
    void record(const DelimitedRecord &r)
    {
        const std::string &type = r.type();
        if (type == layout_.headerRecord)
            header(r);
        else if (type == layout_.claimRecord)
            claim(r);
        else if (layout_.sequence == sequence::Initial ? type == "3e"
                 : layout_.sequence == sequence::Batch && (type == "3e" || type == "3c" || type == "3a"))
            message(r);
    }

    // A record shorter than a field the tracker needs stops the feed.
    void need(const DelimitedRecord &r, int field) const
    {
        if (r.count() <= field)
            throw FeedError{QStringLiteral("The %1 report's record \"%2\" on line %3 has only %4 fields.")
                                .arg(QString::fromLatin1(layout_.name), QString::fromStdString(r.type()))
                                .arg(line_)
                                .arg(r.count())};
    }

    void header(const DelimitedRecord &r)
    {
        need(r, std::max({layout_.dateField, layout_.batchField, layout_.fileControlField}));
        const QString date = field(r, layout_.dateField);
        // "2024-03-15" has its month at 5 and its day at 8; "20240315" has them at 4 and 6. A part
        // that is not a number becomes 0 and fails the check below.
        reportDate_ = QDate(number(date.left(4)), number(date.mid(layout_.monthAt, 2)), number(date.mid(layout_.dayAt, 2)));
        if (!reportDate_.isValid())
            throw FeedError{QStringLiteral("The %1 report's date \"%2\" is not a valid date.")
                                .arg(QString::fromLatin1(layout_.name), date)};
        batchId_ = field(r, layout_.batchField);
        fileControl_ = field(r, layout_.fileControlField);
    }

    void claim(const DelimitedRecord &r)
    {
        need(r, layout_.patientControlField);
        const QString patientControl = field(r, layout_.patientControlField);
        QString claimText = field(r, layout_.claimField);
        // A DPR without the claim number in its own field carries it in the patient control number.
        if (layout_.sequence == sequence::Status && claimText.isEmpty())
            claimText = patientControl.mid(dpr::ClaimInPatientControl);
        // The position is counted even for a claim without a usable number, so later claims keep
        // their place in the report. With "ABCDE000-1234" as the patient control number of a DPR,
        // the chart is "ABCDE000" and, if field 16 is empty, the claim is 1234.
        current_ = {patientControl.left(ChartLength), number(claimText), fileControl_};
        ++claimCount_;
        if (current_.claim <= 0)
            return;
        // Pushed before the claim's messages are read, because statusMessage() and message() mark
        // a rejection on the last mention in the list.
        feed_.mentions.push_back({current_, reportDate_, batchId_, layout_.sequence, false, true, {}});
        if (layout_.sequence == sequence::Status)
            statusMessage(r);
    }

    void statusMessage(const DelimitedRecord &r)
    {
        need(r, dpr::Text);
        // A record of 10 or 11 fields has its text but no status: it is stored as type "ERR" and
        // counts as a rejection, like the status "REJ".
        const bool complete = r.count() >= dpr::CompleteCount;
        ReportMessage m = blankMessage();
        m.batchId = field(r, dpr::MessageBatch);
        m.source = field(r, dpr::Source);
        m.type = complete ? field(r, dpr::Status) : QStringLiteral("ERR");
        // Two backslashes in a row become a line break.
        m.text = field(r, dpr::Text).replace(QStringLiteral("\\\\"), QStringLiteral("\n"));
        feed_.messages.push_back(m);
        if (!complete || m.type == QLatin1String("REJ"))
            feed_.mentions.back().rejected = true;
    }

    void message(const DelimitedRecord &r)
    {
        // Drops messages that come before any claim or after one without a number. Without this
        // they would be marked on an earlier claim's mention, or on an empty list.
        if (current_.claim <= 0)
            return;
        namespace f = reports::availity::message;
        const std::string &type = r.type();
        ReportMessage m = blankMessage();
        m.batchId = batchId_;
        m.source = field(r, f::kSource);
        if (type == "3a") {
            m.type = QStringLiteral("3a");
            m.code = field(r, note::Code);
            m.text = field(r, note::Text);
        } else {
            // Only an EBR message gets a type here: its kCodeA field, or the record type when that
            // is empty. In an IBR the type stays empty.
            if (layout_.sequence == sequence::Batch) {
                m.type = field(r, f::kCodeA);
                if (m.type.isEmpty())
                    m.type = QString::fromStdString(type);
            }
            m.code = field(r, f::kCodeB);
            m.text = field(r, f::kText);
            // Upper case comes first so that the suffix is found however it is written:
            // "2010aa_loop" becomes "2010AA".
            m.loop = field(r, f::kLoop).toUpper().remove(QStringLiteral("_LOOP"));
            m.segment = field(r, f::kSegment);
            m.element = field(r, f::kElement);
        }
        feed_.messages.push_back(m);
        // "3a" and "3c" are recorded without changing the mention; only "3e" rejects the claim.
        if (type == "3e")
            feed_.mentions.back().rejected = true;
    }

    ReportMessage blankMessage() const
    {
        ReportMessage m;
        m.key = current_;
        m.date = reportDate_;
        m.claimCount = claimCount_;
        return m;
    }

    const Layout &layout_;
    TrackerFeed feed_;
    int line_ = 0;
    QDate reportDate_;
    QString batchId_, fileControl_;
    ClaimKey current_;
    int claimCount_ = -1;   // the first claim of a report counts 0
};

}  // namespace

TrackerFeed ReadAvailityReport(AvailityReport kind, const QByteArray &text, const QString &fileName)
{
    Reader reader(layoutOf(kind), fileName);
    reader.read(text);
    return reader.take();
}

}  // namespace tracker
