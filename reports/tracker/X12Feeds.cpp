// The 837 and acknowledgment readers of the claim tracker.
#include "reports/tracker/TrackerReaders.h"

#include "x12/ElementPositions.h"
#include "x12/SegmentReader.h"

namespace tracker {

namespace {

namespace sbr { constexpr int PayerSequence = 1; }
namespace clm { constexpr int PatientControl = 1; }
namespace ref { constexpr int Qualifier = 1, Value = 2; }
namespace ta1 { constexpr int ControlNumber = 1, Date = 2; }
// As long as the chart column of the store, so the chart in the key is already the one that will
// be stored. Whatever follows in the patient control number is dropped.
constexpr int ChartLength = 8;

// Latin-1 gives one character for each byte, so no byte of a file can fail to convert.
QString text(const std::string &value)
{
    return QString::fromLatin1(value.data(), qsizetype(value.size()));
}

// A date the file gives; a value that is no date stops the feed.
QDate dateOf(const std::string &value, const char *format, const char *what)
{
    // Qt reads a two-digit year as 19yy: "250301" becomes 1 March 1925 here, and the hundred years
    // added below make it 2025.
    QDate date = QDate::fromString(text(value), QString::fromLatin1(format));
    // Two-digit years are of this century.
    if (date.isValid() && QByteArray(format).startsWith("yyMM"))
        date = date.addYears(100);
    if (!date.isValid())
        throw FeedError{QStringLiteral("%1 \"%2\" is not a valid date.").arg(QString::fromLatin1(what), text(value))};
    return date;
}

// Calls `handle` with every segment of the file; a file that is not X12 to its end stops the feed.
template <typename Handle>
void forEachSegment(const QByteArray &bytes, Handle handle)
{
    // The reader works on a view of the bytes, which must stay alive until the loop ends. One
    // segment object serves every round, so a handler has to copy what it wants to keep.
    x12::SegmentReader reader(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    x12::Segment segment;
    while (reader.next(segment))
        handle(segment);
    // The loop ends the same way at the end of the file and at a fault, so the reader is asked
    // afterwards. Segments before the fault were already handled, but the throw discards the feed
    // they built.
    if (reader.problem() != x12::SegmentReader::Problem::None)
        throw FeedError{QStringLiteral("The file cannot be read as X12 (line %1).").arg(reader.problemLine())};
}

// Gives 0 for a text that is no number or does not fit an int: " 1042 " gives 1042, "A12" gives 0.
// Read837 passes over such values.
int claimNumber(const std::string &value)
{
    bool ok = false;
    const int number = text(value).trimmed().toInt(&ok);
    return ok ? number : 0;
}

}  // namespace

// Envelope and claim values are remembered as their segments go by, and each REF*D9 joins the
// latest of them into one sent claim. The order of the segments therefore carries the meaning: a
// REF*D9 belongs to the CLM before it.
TrackerFeed Read837(const QByteArray &bytes, const QString &fileName)
{
    TrackerFeed feed;
    QString fileControl, batch, chart;
    QDate date;
    int payerSequence = 0;
    forEachSegment(bytes, [&](const x12::Segment &s) {
        const std::string &id = s.id();
        if (id == "ISA") {
            fileControl = text(s.element(x12::isa::InterchangeControl));
        } else if (id == "GS") {
            date = dateOf(s.element(x12::gs::Date), "yyyyMMdd", "The claim file's date");
        } else if (id == "ST") {
            batch = text(s.element(x12::st::ControlNumber));
        } else if (id == "SBR") {
            const std::string &code = s.element(sbr::PayerSequence);
            if (code == "P")
                payerSequence = 1;
            else if (code == "S")
                payerSequence = 2;
            else if (code == "T")
                payerSequence = 3;
        } else if (id == "CLM") {
            chart = text(s.element(clm::PatientControl)).left(ChartLength);
        } else if (id == "REF" && s.element(ref::Qualifier) == "D9") {
            // Each claim names itself in its own REF*D9.
            if (const int claim = claimNumber(s.element(ref::Value)); claim > 0)
                feed.sent.push_back({{chart, claim, fileControl}, fileName, date, batch, payerSequence});
        }
    });
    return feed;
}

// One file may give several acknowledgments, one for each TA1 and each AK1 of an HC group. A TA1
// carries its own date, while an AK1 takes the date of the GS before it.
TrackerFeed Read997(const QByteArray &bytes, const QString &fileName)
{
    TrackerFeed feed;
    QDate date;
    QString batch;
    // The acknowledgment an AK5 belongs to: the last TA1 or claim AK1 (a position, as the list grows).
    std::size_t currentIndex = 0;
    forEachSegment(bytes, [&](const x12::Segment &s) {
        const std::string &id = s.id();
        const auto acknowledge = [&](const std::string &controlNumber, bool rejected) {
            feed.acknowledgments.push_back({text(controlNumber), fileName, date, rejected, {}});
            currentIndex = feed.acknowledgments.size() - 1;
        };
        if (id == "TA1") {
            date = dateOf(s.element(ta1::Date), "yyMMdd", "The acknowledgment's date");
            acknowledge(s.element(ta1::ControlNumber), s.element(x12::ta1::AckCode) != "A");
        } else if (id == "GS") {
            date = dateOf(s.element(x12::gs::Date), "yyyyMMdd", "The acknowledgment's date");
        } else if (id == "AK1" && s.element(x12::ak1::FunctionalId) == "HC") {
            acknowledge(s.element(x12::ak1::GroupControlNumber), false);
        } else if (id == "AK2") {
            // This is the number Read837 takes from the ST segment, so the store can match it with
            // Batch837.
            batch = text(s.element(x12::ak2::SetControlNumber));
        } else if (id == "AK5" && s.element(x12::ak5::AckCode) != "A" && !feed.acknowledgments.empty()) {
            // Any code but A puts the batch on the rejected list. The group itself stays accepted,
            // so its other batches are not reopened. An AK5 before the first acknowledgment has
            // nothing to belong to and is passed over.
            feed.acknowledgments[currentIndex].rejectedBatches.append(batch);
        }
    });
    return feed;
}

}  // namespace tracker
