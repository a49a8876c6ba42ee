/*
 * Turns one chosen transaction set of an X12 835 file into plain rows and hands them to a consumer
 * in batches. Each segment passes checkPlace and then goes to the handler for its tag; loop_
 * remembers which part of the set is being read, so that an address or adjustment lands with the
 * right owner. The header, claim and line are gathered in members until a later segment closes
 * them, while adjustments, dates, references and the like go straight to out_. ST has to be seen
 * first, because it decides whether the set's content is read at all.
 */
#include "remittance/era/Era835Reader.h"

#include "platform/ProgressReporter.h"
#include "remittance/era/ClaimStatusText.h"
#include "remittance/era/Era835Segment.h"
#include "x12/ElementPositions.h"
#include "x12/SegmentReader.h"

#include <array>
#include <cmath>
#include <limits>
#include <string_view>

using namespace x12;
using Fallback = Era835Segment::Fallback;

namespace {

// Units of service are whole numbers in the tables; a fractional count is rounded to the nearest unit.
int wholeUnits(double units)
{
    // std::round takes halves away from zero: 2.5 units become 3 and -2.5 become -3.
    const double rounded = std::round(units);
    // The range is checked before the cast, since converting a double that does not fit an int is
    // undefined; a count too large counts as 0.
    if (rounded > std::numeric_limits<int>::max() || rounded < std::numeric_limits<int>::min())
        return 0;
    return int(rounded);
}

// Copies element n into `target` when the segment has it; otherwise the target keeps its value.
void takeIfPresent(QString &target, const Era835Segment &s, int n)
{
    if (s.has(n))
        target = s.text(n);
}

// The parts of a procedure composite (SVC01 or SVC06).
void takeProcedure(const Era835Segment &s, int element, QString &qual, QString &code, std::array<QString *, 4> mods,
                   QString &description)
{
    // The vector holds only the components that were sent. With ":" as separator, "HC:99213:25"
    // gives three parts: the qualifier, the code and the first modifier are set, and the other
    // modifiers and the description keep their values.
    const std::vector<QString> parts = s.components(element, procedure::Required);
    const auto component = [&](int c, QString &target) {
        // Components count from 1 and the vector from 0, so component 3, the first modifier, is
        // parts[2].
        if (std::size_t(c) <= parts.size())
            target = parts[std::size_t(c - 1)];
    };
    component(procedure::Qualifier, qual);
    component(procedure::Code, code);
    for (int m = 0; m < 4; ++m)
        component(procedure::FirstModifier + m, *mods[std::size_t(m)]);
    component(procedure::Description, description);
}

// Which NM1 elements a claim keeps for each entity.
enum NameParts { Last = 1, First = 2, Middle = 4, Qual = 8, Id = 16 };

// The flags in `parts` are separate bits joined with "|". An element whose flag is not given is
// dropped even when the segment carries it, which is how a claim leaves out what it does not keep
// for an entity.
void takeName(Era835Name &name, const Era835Segment &s, int parts)
{
    if (parts & Last)
        takeIfPresent(name.lastName, s, nm1::LastName);
    if (parts & First)
        takeIfPresent(name.firstName, s, nm1::FirstName);
    if (parts & Middle)
        takeIfPresent(name.middleName, s, nm1::MiddleName);
    if (parts & Qual)
        takeIfPresent(name.idQual, s, nm1::IdQual);
    if (parts & Id)
        takeIfPresent(name.id, s, nm1::Id);
}

// Guards the progress reporter: the job ends however the reading ends. The file is read a segment at a
// time, so the job counts blocks of the file's bytes.
class ProgressJob {
public:
    static constexpr std::size_t kBlock = 64 * 1024;

    ProgressJob(ProgressReporter *progress, std::size_t bytes) : progress_(progress)
    {
        // The count matches what reached() reports for a file read to its end: 150000 bytes make
        // 150000 / 65536 + 1 = 3 items, reported at positions 0, 65536 and 131072 or just after.
        if (progress_)
            progress_->beginJob(int(bytes / kBlock) + 1);
    }
    ~ProgressJob()
    {
        if (progress_)
            progress_->endJob();
    }
    // A copy would call endJob a second time for the same job.
    ProgressJob(const ProgressJob &) = delete;
    ProgressJob &operator=(const ProgressJob &) = delete;
    void reached(std::size_t position)
    {
        // A loop rather than a test, because one long segment can pass several block limits at
        // once. Without a reporter it does nothing.
        while (progress_ && position >= next_) {
            progress_->nextItem(QStringLiteral("Reading 835 File."));
            next_ += kBlock;
        }
    }

private:
    ProgressReporter *progress_;
    std::size_t next_ = 0;
};

// The view does not own the bytes: the QByteArray has to outlive every reader made from it and
// must not change meanwhile.
std::string_view view(const QByteArray &text)
{
    return {text.constData(), std::size_t(text.size())};
}

// next() returns false at the end of the text as well as at damage, so the loops that must tell
// the two apart call this once they stop.
void throwReadProblem(const x12::SegmentReader &reader)
{
    if (reader.problem() != x12::SegmentReader::Problem::None)
        throw Era835Error(Era835ReadProblem(int(reader.problem()), reader.problemLine()));
}

// Rows handed on in batches of about this many.
constexpr std::size_t kBatchRows = 1024;

// Decides when a batch is full. A list added to Era835Remittance has to be counted here, emptied
// in clear() and joined in the collecting read(); left out of clear(), its rows would be handed on
// again with each later batch.
std::size_t rowCount(const Era835Remittance &r)
{
    return r.claims.size() + r.lines.size() + r.claimAdjustments.size() + r.lineAdjustments.size()
        + r.amounts.size() + r.dates.size() + r.remarks.size() + r.references.size() + r.quantities.size()
        + r.contacts.size() + r.outpatient.size() + r.providerAdjustments.size() + r.headers.size();
}

// Moves the elements out but leaves the emptied ones in `from`, so the source still has to be
// cleared; the batch reader does that after each consume.
template <typename T>
void append(std::vector<T> &to, std::vector<T> &from)
{
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

}  // namespace

// Answers at the first 835 set found, so damage further on goes unnoticed. Unlike transactionSets
// it does not throw for a text that cannot be read; the answer is then simply false.
bool Era835Reader::probe(const QByteArray &text)
{
    x12::Separators separators;
    if (!x12::SegmentReader::Probe(view(text), &separators))
        return false;
    x12::SegmentReader reader(view(text));
    x12::Segment segment;
    while (reader.next(segment)) {
        if (segment.id() == "ST" && segment.element(st::Identifier) == "835")
            return true;
    }
    return false;
}

// Each set is paired with the control number of the last ISA before it, because set numbers may
// repeat from one interchange to another. Damage anywhere in the file throws, so a partial list is
// never returned.
std::vector<Era835Reader::TransactionSet> Era835Reader::transactionSets(const QByteArray &text)
{
    std::vector<TransactionSet> sets;
    x12::SegmentReader reader(view(text));
    x12::Segment segment;
    QString interchange;
    while (reader.next(segment)) {
        if (segment.id() == "ISA")
            interchange = Era835Text(segment.element(isa::InterchangeControl));
        else if (segment.id() == "ST" && segment.element(st::Identifier) == "835")
            sets.push_back({Era835Text(segment.element(st::ControlNumber)), interchange});
    }
    throwReadProblem(reader);
    return sets;
}

// Collects all batches into one remittance, for callers that want the rows at once instead of as
// they are read.
Era835Remittance Era835Reader::read(const QByteArray &text, const Selection &which, ProgressReporter *progress)
{
    Era835Remittance all;
    read(text, which, [&](Era835Remittance &batch) {
        append(all.headers, batch.headers);
        append(all.claims, batch.claims);
        append(all.claimAdjustments, batch.claimAdjustments);
        append(all.lines, batch.lines);
        append(all.lineAdjustments, batch.lineAdjustments);
        append(all.amounts, batch.amounts);
        append(all.dates, batch.dates);
        append(all.remarks, batch.remarks);
        append(all.outpatient, batch.outpatient);
        append(all.contacts, batch.contacts);
        append(all.providerAdjustments, batch.providerAdjustments);
        append(all.quantities, batch.quantities);
        append(all.references, batch.references);
        // Only the batch read along with the BPR carries the payment, as clear() resets it after
        // each batch; copying it unconditionally would lose it to a later batch.
        if (batch.payment)
            all.payment = batch.payment;
    }, progress);
    return all;
}

// std::vector::clear keeps the capacity, so later batches reuse the memory of the first.
void Era835Remittance::clear()
{
    headers.clear();
    claims.clear();
    claimAdjustments.clear();
    lines.clear();
    lineAdjustments.clear();
    amounts.clear();
    dates.clear();
    remarks.clear();
    outpatient.clear();
    contacts.clear();
    providerAdjustments.clear();
    quantities.clear();
    references.clear();
    payment.reset();
}

// Batches are handed on before the end of the set has been seen, so an error may be thrown after
// some were consumed. The consumer must be able to undo them, as Era835Import does with its
// transaction.
void Era835Reader::read(const QByteArray &text, const Selection &which, const BatchConsumer &consume,
                        ProgressReporter *progress)
{
    ProgressJob job(progress, std::size_t(text.size()));
    x12::SegmentReader segments(view(text));
    x12::Segment segment;
    Era835Reader reader(which);
    // Reading stops at the SE of the chosen set; what follows in the file is neither read nor
    // checked.
    while (!reader.selectionDone_ && segments.next(segment)) {
        job.reached(segments.position());
        reader.readSegment(Era835Segment(segment, segments.separators().component));
        // Tested after each segment, so a batch can run a little over: 1023 rows and a CAS with
        // six triples make 1029. The claim or line still being gathered is not in out_, so its
        // adjustments and references can arrive one batch before its own row.
        if (rowCount(reader.out_) >= kBatchRows) {
            consume(reader.out_);
            reader.out_.clear();
        }
    }
    // Damage is reported before finish() looks at the set; otherwise a damaged file would be
    // described as one without its SE segment.
    throwReadProblem(segments);
    reader.finish();
    // The last batch is handed on even when it holds no rows.
    consume(reader.out_);
    reader.out_.clear();
}

void Era835Reader::readSegment(const Era835Segment &s)
{
    using Handler = void (Era835Reader::*)(const Era835Segment &);
    struct Entry {
        std::string_view tag;
        Handler handler;
    };
    // ISA, ST and SE are followed in every transaction set, the rest only inside the chosen one.
    static constexpr Entry envelope[] = {
        {"ISA", &Era835Reader::onISA}, {"ST", &Era835Reader::onST}, {"SE", &Era835Reader::onSE}};
    static constexpr Entry content[] = {
        {"BPR", &Era835Reader::onBPR}, {"TRN", &Era835Reader::onTRN}, {"DTM", &Era835Reader::onDTM},
        {"N1", &Era835Reader::onN1},   {"N3", &Era835Reader::onN3},   {"N4", &Era835Reader::onN4},
        {"LX", &Era835Reader::onLX},   {"CLP", &Era835Reader::onCLP}, {"CAS", &Era835Reader::onCAS},
        {"NM1", &Era835Reader::onNM1}, {"REF", &Era835Reader::onREF}, {"PER", &Era835Reader::onPER},
        {"QTY", &Era835Reader::onQTY}, {"AMT", &Era835Reader::onAMT}, {"MOA", &Era835Reader::onMOA},
        {"LQ", &Era835Reader::onLQ},   {"SVC", &Era835Reader::onSVC}, {"PLB", &Era835Reader::onPLB},
    };
    // The place is checked against the state left by the earlier segments, before a handler
    // changes it.
    checkPlace(s);
    for (const Entry &e : envelope) {
        if (s.tag() == e.tag)
            return (this->*e.handler)(s);
    }
    // The envelope handlers come before this test because onST is what sets inSelection_. Content
    // segments of other sets end here.
    if (!inSelection_)
        return;
    // A tag that passed checkPlace but has no entry in either table is ignored.
    for (const Entry &e : content) {
        if (s.tag() == e.tag)
            return (this->*e.handler)(s);
    }
}

// A segment the reader cannot place is an error rather than a silent skip: an identifier that is no
// segment of an 835 (a damaged or shifted segment), a segment between transaction sets, an adjustment or
// service line outside a claim.
void Era835Reader::checkPlace(const Era835Segment &s) const
{
    const std::string &tag = s.tag();
    // Inside a set of another kind nothing is checked, since its segments need not be segments of
    // an 835; its SE ends this.
    if (inSet_ && !in835_)
        return;
    if (!IsSegmentOf835(tag))
        s.fail(QStringLiteral("this is not a segment of an 835 remittance."));
    if (!inSet_ && !IsEnvelopeSegment(tag))
        s.fail(QStringLiteral("the segment lies outside a transaction set."));
    // After an LX or a PLB, loop_ is no longer Claim or Line, so an adjustment there is refused
    // instead of being counted to the claim before.
    if (inSelection_ && (tag == "CAS" || tag == "SVC") && loop_ != Loop::Claim && loop_ != Loop::Line)
        s.fail(QStringLiteral("the segment does not follow a claim (CLP), so it belongs to no claim."));
}

void Era835Reader::finish() const
{
    // Tested first, because a set that was never found is also not done and would get the message
    // about the missing SE.
    if (!selectionSeen_)
        throw Era835Error(QStringLiteral("Transaction set %1 was not found in the 835 file.").arg(which_.transactionSetControl));
    if (!selectionDone_)
        throw Era835Error(QStringLiteral("The 835 file ends inside transaction set %1: its SE segment is missing.")
                              .arg(which_.transactionSetControl));
}

// Writes the row being gathered for the current loop. It leaves loop_ as it is, so each caller
// must set a new loop right afterwards, or the next flush would write the same row again.
void Era835Reader::flush()
{
    switch (loop_) {
    case Loop::Payee:
        // One header row per set at most, even when a second payee loop is closed.
        if (!headerWritten_)
            out_.headers.push_back(header_);
        headerWritten_ = true;
        break;
    case Loop::Claim:
        out_.claims.push_back(claim_);
        break;
    case Loop::Line:
        out_.lines.push_back(line_);
        break;
    default:
        break;
    }
}

// The name is stored with REF and PER rows, whose claim and line numbers alone cannot tell payer
// from payee. A PLB puts loop_ back to Header, so a segment after it reads as "1000".
QString Era835Reader::loopName() const
{
    switch (loop_) {
    case Loop::None: return QString();
    case Loop::Header: return QStringLiteral("1000");
    case Loop::Payer: return QStringLiteral("1000A");
    case Loop::Payee: return QStringLiteral("1000B");
    case Loop::ClaimGroup: return QStringLiteral("2000");
    case Loop::Claim: return QStringLiteral("2100");
    case Loop::Line: return QStringLiteral("2110");
    }
    return QString();
}

// Remembered for the ST segments that follow, which may have to match both the set and the
// interchange number.
void Era835Reader::onISA(const Era835Segment &s)
{
    interchange_ = s.text(isa::InterchangeControl);
}

// Starts a set: the header is emptied here, while claimNumber_ runs on, which does no harm because
// one reader takes in only one set. When no interchange number was chosen, the first 835 set with
// the right number is taken.
void Era835Reader::onST(const Era835Segment &s)
{
    transactionSet_ = s.required(st::ControlNumber);
    inSet_ = true;
    in835_ = s.element(st::Identifier) == "835";
    loop_ = Loop::Header;
    header_ = {};
    headerWritten_ = false;
    // Once the chosen set has been read, a later set with the same number (another interchange) is a
    // different remittance and is left alone.
    inSelection_ = in835_ && !selectionDone_ && transactionSet_ == which_.transactionSetControl
        && (which_.interchangeControl.isEmpty() || interchange_ == which_.interchangeControl);
    // Stays true through later sets, so that finish() can tell a set that was not found from one
    // that was cut short.
    selectionSeen_ = selectionSeen_ || inSelection_;
}

void Era835Reader::onSE(const Era835Segment &)
{
    if (inSelection_) {
        // The last claim or line has no following segment to close it, so it is written here,
        // before loop_ is reset.
        flush();
        selectionDone_ = true;
    }
    loop_ = Loop::Header;
    inSelection_ = false;
    inSet_ = false;
}

// Fills header_, which becomes a row only when the payee loop is closed; the payment also goes to
// out_ directly.
void Era835Reader::onBPR(const Era835Segment &s)
{
    header_.paymentAmount = s.money(bpr::PaymentAmount, Fallback::AnyProblem);
    out_.payment = header_.paymentAmount;
    takeIfPresent(header_.creditDebit, s, bpr::CreditDebit);
    header_.paymentMethod = s.text(bpr::PaymentMethod);
    header_.paymentDate = s.date(bpr::PaymentDate, Fallback::AnyProblem);
    takeIfPresent(header_.bpr10, s, bpr::SenderAccountQual);
    takeIfPresent(header_.bpr11, s, bpr::SenderAccount);
}

void Era835Reader::onTRN(const Era835Segment &s)
{
    header_.checkEftNumber = s.required(trn::TraceNumber);
    takeIfPresent(header_.trn03, s, trn::OriginatorId);
    takeIfPresent(header_.trn04, s, trn::OriginatorSupplement);
}

// Every date is kept as a row; a few also fill the header or the line. onSVC empties line_, so
// only service dates that follow the SVC reach that line.
void Era835Reader::onDTM(const Era835Segment &s)
{
    EraDateRow row{claimNumber_, currentLine(), s.required(qualifiedValue::Qualifier),
                   s.date(qualifiedValue::Value, Fallback::EmptyOnly)};
    out_.dates.push_back(row);
    if (row.qualifier == QLatin1String("405"))
        header_.productionDate = row.date;
    // A date that could not be read must not overwrite one already taken for the line.
    if (!row.date.isValid())
        return;
    // Qualifier 472 is a single service date and sets both ends of the range; 150 sets only the
    // start and 151 only the end.
    if (row.qualifier == QLatin1String("472")) {
        line_.dateFrom = row.date;
        line_.dateTo = row.date;
    } else if (row.qualifier == QLatin1String("150")) {
        line_.dateFrom = row.date;
    } else if (row.qualifier == QLatin1String("151")) {
        line_.dateTo = row.date;
    }
}

void Era835Reader::onN1(const Era835Segment &s)
{
    const QString entity = s.text(n1::EntityCode);
    // A payer or payee loop after the claims: the claim or line being read is written first.
    if ((entity == QLatin1String("PR") || entity == QLatin1String("PE")) && (loop_ == Loop::Claim || loop_ == Loop::Line))
        flush();
    if (entity == QLatin1String("PR")) {
        // The loop set here steers the N3, N4 and REF segments that follow to the payer or the
        // payee.
        loop_ = Loop::Payer;
        header_.payerName = s.required(n1::Name);
        header_.payerId = s.text(n1::Id);
    } else if (entity == QLatin1String("PE")) {
        loop_ = Loop::Payee;
        header_.payeeName = s.required(n1::Name);
        takeIfPresent(header_.payeeIdQual, s, n1::IdQual);
        header_.payeeId = s.text(n1::Id);
    }
}

// An address has no owner of its own: it goes to the party named by the last payer or payee N1,
// and is ignored in any other loop.
void Era835Reader::onN3(const Era835Segment &s)
{
    if (loop_ == Loop::Payer) {
        takeIfPresent(header_.payerAddress1, s, n3::Address1);
        takeIfPresent(header_.payerAddress2, s, n3::Address2);
    } else if (loop_ == Loop::Payee) {
        takeIfPresent(header_.payeeAddress1, s, n3::Address1);
        takeIfPresent(header_.payeeAddress2, s, n3::Address2);
    }
}

void Era835Reader::onN4(const Era835Segment &s)
{
    if (loop_ == Loop::Payer) {
        takeIfPresent(header_.payerCity, s, n4::City);
        takeIfPresent(header_.payerState, s, n4::State);
        takeIfPresent(header_.payerZip, s, n4::Zip);
    } else if (loop_ == Loop::Payee) {
        takeIfPresent(header_.payeeCity, s, n4::City);
        takeIfPresent(header_.payeeState, s, n4::State);
        takeIfPresent(header_.payeeZip, s, n4::Zip);
    }
}

// Closes the claim or line before it. The group's own number is not kept.
void Era835Reader::onLX(const Era835Segment &)
{
    flush();
    loop_ = Loop::ClaimGroup;
}

void Era835Reader::onCLP(const Era835Segment &s)
{
    flush();
    loop_ = Loop::Claim;
    ++claimNumber_;
    // The first SVC uses this 1 as it stands; onSVC counts up only when a line came before.
    lineNumber_ = 1;
    // The claim starts empty so that no name of the previous one carries over, and it is held back
    // because the NM1 segments after it still add to it.
    claim_ = {};
    claim_.id2100 = claimNumber_;
    claim_.patientControl = s.required(clp::PatientControl);
    claim_.claimStatus = s.required(clp::ClaimStatus);
    claim_.claimStatusDescription = ClaimStatusText(claim_.claimStatus);
    claim_.totalChargeAmount = s.money(clp::TotalCharge, Fallback::EmptyOnly);
    claim_.totalPaymentAmount = s.money(clp::TotalPayment, Fallback::EmptyOnly);
    claim_.patientResponsibility = s.money(clp::PatientResponsibility, Fallback::MissingOrEmpty);
    takeIfPresent(claim_.claimIndicatorCode, s, clp::ClaimIndicator);
    takeIfPresent(claim_.payerClaimControl, s, clp::PayerClaimControl);
}

// Each triple becomes a row with the segment's group code. CAS*CO*45*20**253*5 has reasons at
// elements 2 and 5 and gives two CO rows, 45 with 20 and 253 with 5; element 8 is absent, so the
// loop stops.
void Era835Reader::onCAS(const Era835Segment &s)
{
    if (loop_ != Loop::Claim && loop_ != Loop::Line)
        return;
    std::vector<Era835Adjustment> &rows = loop_ == Loop::Claim ? out_.claimAdjustments : out_.lineAdjustments;
    for (int t = 0; t < cas::MaxTriples; ++t) {
        const int reason = cas::FirstReason + t * cas::TripleWidth;
        if (!s.has(reason))
            break;
        Era835Adjustment row;
        row.id2100 = claimNumber_;
        row.id2110 = currentLine();
        row.groupCode = s.text(cas::GroupCode);
        row.reasonCode = s.text(reason);
        row.amount = s.money(reason + cas::AmountAfterReason, Fallback::EmptyOnly);
        row.quantity = s.number(reason + cas::QuantityAfterReason, Fallback::AnyProblem);
        rows.push_back(row);
    }
}

// Names go into claim_, which is copied out at the first SVC, so a name after that no longer
// reaches the claim's row. Other entity codes are ignored.
void Era835Reader::onNM1(const Era835Segment &s)
{
    const QString entity = s.text(nm1::EntityCode);
    if (entity == QLatin1String("QC"))
        takeName(claim_.patient, s, Last | First | Middle | Qual | Id);
    else if (entity == QLatin1String("IL"))
        takeName(claim_.insured, s, Last | First | Middle | Qual | Id);
    else if (entity == QLatin1String("74"))
        takeName(claim_.correctedInsured, s, Last | First | Middle | Id);
    else if (entity == QLatin1String("82"))
        takeName(claim_.provider, s, Last | First | Qual | Id);
    else if (entity == QLatin1String("TT"))
        takeName(claim_.crossoverCarrier, s, Last | Qual | Id);
    else if (entity == QLatin1String("PR"))
        takeName(claim_.priorityPayer, s, Last | Qual | Id);
}

void Era835Reader::onREF(const Era835Segment &s)
{
    EraReferenceRow row{loopName(), claimNumber_, currentLine(), s.required(ref::Qualifier), s.required(ref::Value)};
    out_.references.push_back(row);
    // Only within the payer loop is 2U the payer's second ID; elsewhere it stays a plain reference
    // row.
    if (loop_ == Loop::Payer && row.qualifier == QLatin1String("2U"))
        header_.payerSecondId = row.value;
    if (row.qualifier == QLatin1String("6R")) {
        // The line item control number the practice sent: its charge entry number, unless the sender
        // numbered the lines itself ("LX#...").
        line_.chargeEntryNumber = !row.value.isEmpty() && !row.value.contains(QLatin1String("LX#"))
            ? s.wholeNumberOr0(ref::Value) : 0;
    }
}

void Era835Reader::onPER(const Era835Segment &s)
{
    EraContactRow row;
    row.loop = loopName();
    row.id2100 = claimNumber_;
    row.functionCode = s.required(per::FunctionCode);
    row.name = s.required(per::Name);
    QString *numbers[] = {&row.qualifier1, &row.number1, &row.qualifier2, &row.number2, &row.qualifier3, &row.number3};
    // The array alternates qualifier and number, so PER03 goes to qualifier1, PER04 to number1 and
    // so on up to PER08 in number3.
    for (int i = 0; i < 6; ++i)
        takeIfPresent(*numbers[i], s, per::FirstQualifier + i);
    out_.contacts.push_back(row);
}

void Era835Reader::onQTY(const Era835Segment &s)
{
    out_.quantities.push_back({claimNumber_, currentLine(), s.required(qualifiedValue::Qualifier),
                               s.number(qualifiedValue::Value, Fallback::EmptyOnly)});
}

void Era835Reader::onAMT(const Era835Segment &s)
{
    EraAmountRow row{claimNumber_, currentLine(), s.required(qualifiedValue::Qualifier),
                     s.money(qualifiedValue::Value, Fallback::EmptyOnly)};
    out_.amounts.push_back(row);
    // An optional, so a line without this amount stays distinct from one allowed at zero.
    if (row.qualifier == QLatin1String("B6"))
        line_.allowedAmount = row.amount;
}

void Era835Reader::onMOA(const Era835Segment &s)
{
    EraOutpatientRow row;
    row.id2100 = claimNumber_;
    row.reimbursementRate = s.number(moa::ReimbursementRate, Fallback::AnyProblem);
    row.hcpcsPayableAmount = s.money(moa::HcpcsPayableAmount, Fallback::AnyProblem);
    // Step 0 takes MOA03 and step 4 takes MOA07.
    for (int i = 0; i < moa::RemarkCodes; ++i)
        takeIfPresent(row.remarkCodes[std::size_t(i)], s, moa::FirstRemarkCode + i);
    row.esrdPaymentAmount = s.money(moa::EsrdPaymentAmount, Fallback::AnyProblem);
    row.nonpayableProfessionalComponent = s.money(moa::NonpayableProfessionalComponent, Fallback::AnyProblem);
    out_.outpatient.push_back(row);
}

// The description stays empty here; EraCodeRules adds it.
void Era835Reader::onLQ(const Era835Segment &s)
{
    out_.remarks.push_back({claimNumber_, currentLine(), s.required(qualifiedValue::Qualifier),
                            s.required(qualifiedValue::Value), QString()});
}

// The first SVC of a claim writes the claim, each later one writes the line before it. With two
// lines, the first keeps number 1 from onCLP and the second gets 2.
void Era835Reader::onSVC(const Era835Segment &s)
{
    if (loop_ == Loop::Claim) {
        out_.claims.push_back(claim_);
    } else if (loop_ == Loop::Line) {
        out_.lines.push_back(line_);
        ++lineNumber_;
    }
    // Emptied so that dates, allowed amount and charge entry number of the previous line do not
    // carry over.
    line_ = {};
    loop_ = Loop::Line;
    line_.id2100 = claimNumber_;
    line_.id2110 = lineNumber_;
    takeProcedure(s, svc::Procedure, line_.procedureQual, line_.procedureCode,
                  {&line_.mod1, &line_.mod2, &line_.mod3, &line_.mod4}, line_.description);
    line_.chargeAmount = s.money(svc::ChargeAmount, Fallback::AnyProblem);
    line_.paymentAmount = s.money(svc::PaymentAmount, Fallback::AnyProblem);
    takeIfPresent(line_.revenueCode, s, svc::RevenueCode);
    line_.quantity = wholeUnits(s.number(svc::UnitsPaid, Fallback::AnyProblem));
    // takeProcedure asks for at least a qualifier and a code, which an empty SVC06 cannot give, so
    // it is called only when there is something to take.
    if (!s.text(svc::SubmittedProcedure).isEmpty()) {
        takeProcedure(s, svc::SubmittedProcedure, line_.procedureQual1, line_.procedureCode1,
                      {&line_.mod11, &line_.mod21, &line_.mod31, &line_.mod41}, line_.description1);
    }
    line_.quantity1 = wholeUnits(s.number(svc::UnitsSubmitted, Fallback::AnyProblem));
}

void Era835Reader::onPLB(const Era835Segment &s)
{
    flush();
    // Leaves the claim loop, so a second PLB does not write the last claim or line again.
    loop_ = Loop::Header;
    const QString referenceId = s.required(plb::ReferenceId);
    const QDate fiscalPeriod = s.date(plb::FiscalPeriod, Fallback::EmptyOnly);
    // One row per pair, all with the same reference and period: the identifiers are elements 3, 5
    // up to 13, each amount the element after. "WO:123" gives reason WO and ID 123; "WO" alone
    // leaves the ID empty.
    for (int p = 0; p < plb::MaxPairs; ++p) {
        const int identifier = plb::FirstIdentifier + p * plb::PairWidth;
        if (!s.has(identifier))
            break;
        const std::vector<QString> parts = s.components(identifier);
        EraProviderAdjustmentRow row;
        row.referenceId = referenceId;
        row.fiscalPeriod = fiscalPeriod;
        row.reasonCode = parts.size() >= plb::ReasonComponent ? parts[plb::ReasonComponent - 1] : QString();
        row.providerAdjustmentId = parts.size() >= plb::ReferenceComponent ? parts[plb::ReferenceComponent - 1] : QString();
        row.amount = s.money(identifier + 1, Fallback::AnyProblem);
        out_.providerAdjustments.push_back(row);
    }
}
