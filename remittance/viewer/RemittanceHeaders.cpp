/*
 * Reads an 835 in one pass and builds a list row for each complete set. ISA gives the interchange
 * number that the sets after it take over, ST opens a row, take fills it from the segments in
 * between, and SE closes it with the digest of those segments. An 835 set that cannot become a row
 * leaves a problem text, and reading goes on with the next segment.
 */
#include "remittance/viewer/RemittanceHeaders.h"

#include "remittance/era/Era835Segment.h"
#include "x12/ElementPositions.h"
#include "x12/SegmentReader.h"

#include <QCryptographicHash>

#include <optional>

namespace {

QString text(const x12::Segment &s, int n) { return Era835Text(s.element(n)); }

// The values of one set's row, taken as its segments come.
void take(const x12::Segment &s, EobRow &row, const QDate &today)
{
    const std::string &id = s.id();
    if (id == "BPR") {
        row.paymentAmount = platform::Money::parse(text(s, x12::bpr::PaymentAmount)).value_or(platform::Money());
        row.creditDebit = text(s, x12::bpr::CreditDebit);
        row.paymentMethod = text(s, x12::bpr::PaymentMethod);
        const QDate date = QDate::fromString(text(s, x12::bpr::PaymentDate), QStringLiteral("yyyyMMdd"));
        // A date that is no calendar day, such as 20240231, parses as invalid: the row gets
        // `today`, and paymentDateRead false tells that day from one the payer gave.
        row.paymentDate = date.isValid() ? date : today;
        row.paymentDateRead = date.isValid();
        row.bpr10 = text(s, x12::bpr::SenderAccountQual);
        row.bpr11 = text(s, x12::bpr::SenderAccount);
    } else if (id == "TRN") {
        row.checkEftNumber = text(s, x12::trn::TraceNumber);
        row.trn03 = text(s, x12::trn::OriginatorId);
        row.trn04 = text(s, x12::trn::OriginatorSupplement);
    } else if (id == "N1") {
        const QString entity = text(s, x12::n1::EntityCode);
        // The identifier only when the segment carries it (at least five elements).
        const QString identifier = s.has(x12::n1::Id) ? text(s, x12::n1::Id) : QString();
        // Name and identifier are taken from the same segment: a further N1*PR replaces both, and
        // clears the identifier when it carries none.
        if (entity == QLatin1String("PR")) {
            row.payerName = text(s, x12::n1::Name);
            row.payerId = identifier;
        } else if (entity == QLatin1String("PE")) {
            row.payeeName = text(s, x12::n1::Name);
            row.payeeId = identifier;
        }
    } else if (id == "REF") {
        const QString qualifier = text(s, x12::ref::Qualifier);
        if (qualifier == QLatin1String("2U"))
            row.payerSecondId = text(s, x12::ref::Value);
        else if (qualifier == QLatin1String("TJ"))
            row.payeeSecondId = text(s, x12::ref::Value);   // the last one of the set
    }
}

}  // namespace

RemittanceHeaders RemittanceHeaders::read(const QByteArray &bytes, const QDate &today)
{
    RemittanceHeaders out;
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    x12::SegmentReader reader(view);
    x12::Segment s;
    QString interchange;
    std::optional<EobRow> open;   // the 835 set being read
    QCryptographicHash digest(QCryptographicHash::Sha1);   // of its segments
    while (reader.next(s)) {
        const std::string &id = s.id();
        if (id == "ISA") {
            interchange = text(s, x12::isa::InterchangeControl);
        } else if (id == "ST") {
            if (open)
                out.problems << QStringLiteral("The transaction set %1 has no SE segment and was not added.")
                                    .arg(open->transactionSetControl);
            // Emptied before the 835 check, so that the segments of a set of another type, and its
            // SE, are passed over instead of going into the row before it.
            open.reset();
            if (s.element(x12::st::Identifier) != "835")
                continue;
            EobRow row;
            row.interchangeControl = interchange;
            row.transactionSetControl = text(s, x12::st::ControlNumber);
            // Stands for a set that has no BPR segment at all, where take never sets the date.
            row.paymentDate = today;
            row.paymentDateRead = false;
            open = row;
            digest.reset();
        } else if (id == "SE") {
            if (!open)
                continue;
            // ST and SE are not part of the digest, so the same content sent again under another
            // control number gives the same value.
            open->setDigest = QString::fromLatin1(digest.result().toHex());
            if (open->transactionSetControl.isEmpty())
                out.problems << QStringLiteral("A transaction set without a control number (ST02) was not added.");
            else
                out.sets.push_back(*open);
            open.reset();
        } else if (open) {
            take(s, *open, today);
            // The content, element by element, whatever separators the file uses.
            for (const std::string &element : s.elements()) {
                digest.addData(QByteArrayView(element.data(), qsizetype(element.size())));
                // The marks after each element and each segment keep the boundaries in the digest:
                // "AB", "C" and "A", "BC" would otherwise hash alike.
                digest.addData(QByteArrayView("\x1f", 1));
            }
            digest.addData(QByteArrayView("\x1e", 1));
        }
    }
    // The reader's problem goes first, so a set still open then gets no message of its own. Sets
    // completed before the problem stay in `sets` although `readable` is false.
    if (reader.problem() != x12::SegmentReader::Problem::None) {
        out.readable = false;
        out.problems << Era835ReadProblem(int(reader.problem()), reader.problemLine());
    } else if (open) {
        out.problems << QStringLiteral("The transaction set %1 ends before its SE segment and was not added.")
                            .arg(open->transactionSetControl);
    }
    return out;
}
