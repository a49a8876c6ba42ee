// The claim tracker's reader of CareVu's response report: a printed-page text read by the markers in
// its lines, as received (case included). Each claim block begins with its "Patient: " line; the
// message lines that follow are kept until the block ends.
#include "reports/tracker/TrackerReaders.h"

#include "reports/converters/ConvertedReport.h"

#include <QStringList>

namespace tracker {

namespace {

constexpr int ChartLength = 8;
const QString Rule = QString(58, QLatin1Char('-'));

// The text after `from` up to `to`, trimmed; without `to` it runs to the end of the line. Callers
// make sure that the line contains `from`. "File ID: 123 Batch ID: 9" gives "123" between the two
// markers.
QString between(const QString &line, const QString &from, const QString &to)
{
    const qsizetype start = line.indexOf(from) + from.size();
    const qsizetype end = line.indexOf(to, start);
    return line.mid(start, end < 0 ? -1 : end - start).trimmed();
}

// A date written MM-DD-CCYY.
QDate dateOf(const QString &value)
{
    const QDate date = QDate::fromString(QString(value).replace(QLatin1Char('-'), QLatin1Char('/')), QStringLiteral("MM/dd/yyyy"));
    if (!date.isValid())
        throw FeedError{QStringLiteral("The CareVu report's date \"%1\" is not a valid date.").arg(value)};
    return date;
}

// State carries over between lines: chart and rejection come from the "Patient: " line, the claim
// number from "MedRecNo:", and the "CVICN: " line records the mention from what was read so far.
// pending_ holds the open block's text and is empty while no block is open.
class Reader {
public:
    explicit Reader(const QString &fileName) { feed_.reportFileName = fileName; }

    void read(const QByteArray &bytes)
    {
        const reports::ReportLines lines = reports::ReportLinesFromText(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        if (lines.empty())
            return;
        // The first line decides source and sequence for the whole report, so it is looked at
        // before any line is processed.
        const bool initial = QString::fromLatin1(lines.front()).contains(QLatin1String("CareVu Initial"));
        source_ = initial ? QStringLiteral("Initial") : QStringLiteral("Payer Contractor");
        sequence_ = initial ? sequence::Initial : sequence::Batch;
        for (const std::string &raw : lines)
            line(QString::fromLatin1(raw));
    }

    TrackerFeed take() { return std::move(feed_); }

private:
    void line(const QString &line)
    {
        if (!pending_.isEmpty() && !line.isEmpty()) {
            // Page and block headings are left out of the message, also when they fall inside a
            // block.
            const bool heading = line.contains(Rule) || line.contains(QLatin1String("Submitter ID:"))
                || line.contains(QLatin1String("Patient: ")) || line.contains(QLatin1String("PCN: "))
                || line.contains(QLatin1String("Provider Name:"));
            if (!heading)
                pending_.append(line);
            // A rule at the start of a line ends the block, even one that holds only its "Patient:
            // " line. Later lines are then not collected until the next such line opens a block.
            if (line.startsWith(Rule))
                writeMessage();
        }
        if (line.startsWith(QLatin1String("Response Date: ")))
            responseDate_ = dateOf(line.mid(15, 10));
        if (line.contains(QLatin1String("File ID: ")) && line.contains(QLatin1String("Batch ID: ")))
            fileId_ = between(line, QStringLiteral("File ID: "), QStringLiteral("Batch ID: "));
        if (line.contains(QLatin1String("Patient: ")) && line.contains(QLatin1String("PCN: "))) {
            // A new claim also ends an open block. The message is written before chart_ changes,
            // so that it keeps the previous claim's chart; a block with only its opening line is
            // dropped here.
            if (pending_.size() > 1)
                writeMessage();
            const qsizetype pcn = line.indexOf(QLatin1String("PCN: ")) + 5;
            chart_ = line.mid(pcn, ChartLength);
            rejected_ = line.indexOf(QLatin1String("Status:Rejected/"), 1) > 0;
            pending_ = QStringList{line};
        }
        if (line.contains(QLatin1String("MedRecNo:")) && line.contains(QLatin1String("First DOS: "))) {
            const QString value = line.mid(line.indexOf(QLatin1String("MedRecNo:")) + 9).trimmed();
            // Everything after the marker has to be the number: "1234" is accepted, while an empty
            // value or "1234 A" stops the feed.
            bool ok = false;
            claim_ = value.toInt(&ok);
            if (!ok)
                throw FeedError{QStringLiteral("The CareVu report's claim number \"%1\" is not a number.").arg(value)};
        }
        if (line.contains(QLatin1String("CVICN: ")) && line.contains(QLatin1String("Claim ICN: ")))
            claimLine(line);
    }

    void claimLine(const QString &line)
    {
        careVuClaim_ = between(line, QStringLiteral("CVICN: "), QStringLiteral("Submitted:"));
        const QString submitted = line.mid(line.indexOf(QLatin1String("Submitted:")) + 10, 10);
        ReportMention mention;
        mention.key = key();
        mention.reportDate = responseDate_;
        mention.batchId = careVuClaim_;
        mention.sequence = sequence_;
        mention.rejected = rejected_;
        // A claim number of 0 or below is still mentioned, but does not track a claim. Its
        // submission date is then not parsed, so a bad one cannot stop the feed.
        mention.tracksClaim = claim_ > 0;
        if (mention.tracksClaim)
            mention.submitted = dateOf(submitted);
        feed_.mentions.push_back(mention);
    }

    // Key, date and batch are the values held at this moment, so this has to run before the next
    // block's lines replace them. Clearing pending_ closes the block.
    void writeMessage()
    {
        ReportMessage m;
        m.key = key();
        m.date = responseDate_;
        m.batchId = careVuClaim_;
        m.claimCount = 0;
        m.source = source_;
        for (const QString &text : std::as_const(pending_))
            m.text += text + QStringLiteral("\r\n");
        feed_.messages.push_back(m);
        pending_.clear();
    }

    ClaimKey key() const { return {chart_, claim_, fileId_}; }

    TrackerFeed feed_;
    QString source_;
    int sequence_ = sequence::Initial;
    QString chart_, fileId_, careVuClaim_;
    int claim_ = 0;
    QDate responseDate_;
    bool rejected_ = false;
    QStringList pending_;
};

}  // namespace

TrackerFeed ReadCareVuResponse(const QByteArray &text, const QString &fileName)
{
    Reader reader(fileName);
    reader.read(text);
    return reader.take();
}

}  // namespace tracker
