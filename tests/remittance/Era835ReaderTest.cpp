#include "platform/ProgressReporter.h"
#include "remittance/era/ClaimStatusText.h"
#include "remittance/era/Era835Reader.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Money;

namespace {

const std::string Header = "ISA*00*          *00*          *ZZ*ACMEHP         *ZZ*SUBMIT1        "
                           "*240305*1407*U*00401*000000123*0*P*:~GS*HP*ACMEHP*SUBMIT1*20240305*1407*123*X*004010X091A1~";

// An interchange holding one transaction set 0001 made of `segments` (each without its terminator).
QByteArray interchange(const std::vector<std::string> &segments, bool withSE = true)
{
    std::string text = Header + "ST*835*0001~";
    for (const std::string &s : segments)
        text += s + "~";
    if (withSE)
        text += "SE*" + std::to_string(segments.size() + 2) + "*0001~";
    return QByteArray::fromStdString(text + "GE*1*123~IEA*1*000000123~");
}

Era835Remittance read(const std::vector<std::string> &segments)
{
    return Era835Reader::read(interchange(segments), {QStringLiteral("0001"), {}});
}

const std::vector<std::string> Payee = {"BPR*I*10*C*CHK", "TRN*1*CHK1", "N1*PR*PAYER", "N1*PE*PRACTICE"};

std::vector<std::string> withPayee(std::vector<std::string> more)
{
    std::vector<std::string> all = Payee;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

}  // namespace

TEST(Era835Reader, ProbeKnowsAn835Interchange)
{
    EXPECT_TRUE(Era835Reader::probe(interchange({})));
    EXPECT_TRUE(Era835Reader::probe("\r\n" + interchange({})));
    QByteArray ack = interchange({});
    ack.replace("ST*835*", "ST*997*");
    EXPECT_FALSE(Era835Reader::probe(ack));
    EXPECT_FALSE(Era835Reader::probe("GS*HP*A*B~ST*835*0001~"));
    EXPECT_FALSE(Era835Reader::probe(""));
}

TEST(Era835Reader, ClaimStatusDescriptions)
{
    const std::pair<const char *, const char *> cases[] = {
        {"1", "Processed as Primary"}, {"01", "Processed as Primary"}, {"4", "Denied"},
        {"22", "Reversal of Prev Payment"}, {"27", "Reviewed Not Advised"}, {"6", ""}, {"99", ""},
        {"A", "Unknown"}, {"", "Unknown"},
    };
    for (const auto &[status, text] : cases)
        EXPECT_EQ(ClaimStatusText(QString::fromLatin1(status)), QString::fromLatin1(text)) << status;
}

TEST(Era835Reader, ChargeEntryNumberFromTheLineControlNumber)
{
    const std::pair<const char *, int> cases[] = {
        {"REF*6R*1001", 1001}, {"REF*6R*00042", 42}, {"REF*6R*LX#2", 0}, {"REF*6R*12A", 0}, {"REF*6R*", 0},
        {"REF*6R*99999999999", 0},
    };
    for (const auto &[ref, entry] : cases) {
        const Era835Remittance r = read(withPayee({"CLP*A*1*10*10", "SVC*HC:99213*10*10", ref}));
        ASSERT_EQ(r.lines.size(), 1u) << ref;
        EXPECT_EQ(r.lines[0].chargeEntryNumber, entry) << ref;
    }
}

TEST(Era835Reader, AdjustmentTriples)
{
    // Seven triples: only six are read; a triple without its quantity has quantity 0.
    const Era835Remittance r = read(withPayee(
        {"LX*1", "CLP*A*1*10*10", "CAS*CO*1*1*1*2*2**3*3*1*4*4*1*5*5*1*6*6*1*7*7*1",
         "SVC*HC:99213*10*10", "CAS*PR*2*1.255*1.5"}));
    ASSERT_EQ(r.claimAdjustments.size(), 6u);
    EXPECT_EQ(r.claimAdjustments[1].reasonCode, QStringLiteral("2"));
    EXPECT_EQ(r.claimAdjustments[1].quantity, 0);
    EXPECT_EQ(r.claimAdjustments[5].reasonCode, QStringLiteral("6"));
    EXPECT_EQ(r.claimAdjustments[5].id2110, 0);
    ASSERT_EQ(r.lineAdjustments.size(), 1u);
    EXPECT_EQ(r.lineAdjustments[0].amount, Money::fromUnits(12550));
    EXPECT_EQ(r.lineAdjustments[0].quantity, 1.5);
    EXPECT_EQ(r.lineAdjustments[0].id2110, 1);
}

TEST(Era835Reader, HeaderRowNeedsThePayee)
{
    EXPECT_TRUE(read({"BPR*I*10*C*CHK", "TRN*1*CHK1", "N1*PR*PAYER", "LX*1", "CLP*A*1*10*10"}).headers.empty());
    const Era835Remittance r = read(withPayee({}));
    ASSERT_EQ(r.headers.size(), 1u);   // closed by the SE
    EXPECT_EQ(r.headers[0].paymentAmount, Money::fromCents(1000));
    EXPECT_EQ(r.headers[0].paymentMethod, QStringLiteral("CHK"));
    EXPECT_FALSE(r.headers[0].paymentDate.isValid());
}

TEST(Era835Reader, OtherSeparatorsAndAnEmptySubmittedProcedure)
{
    std::string text = interchange(withPayee({"CLP*A*1*10*10", "SVC*HC:99213:25*10*10***", "DTM*472*20240102"})).toStdString();
    for (char &c : text) {
        c = c == '*' ? '|' : c == ':' ? '^' : c == '~' ? '\n' : c;   // the header is left 105 characters long
    }
    const Era835Remittance r = Era835Reader::read(QByteArray::fromStdString(text), {QStringLiteral("0001"), {}});
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].mod1, QStringLiteral("25"));
    EXPECT_EQ(r.lines[0].procedureCode1, QString());
    EXPECT_EQ(r.lines[0].dateTo, QDate(2024, 1, 2));
}

TEST(Era835Reader, DamagedFilesAreRefusedWithTheirPlace)
{
    struct Case {
        std::vector<std::string> segments;
        const char *message;
    } cases[] = {
        {{"CLP*A*1*ABC*10"}, "Line 1 of the 835 file, segment CLP: CLP03 \"ABC\" is not a valid amount."},
        {{"CLP*A*1*100"}, "segment CLP: element CLP04 is missing."},
        {{"CLP*A*1*10*10*2,5"}, "CLP05 \"2,5\" is not a valid amount."},
        {{"CLP*A*1*10*10", "CAS*CO*45"}, "element CAS03 is missing."},
        {{"CLP*A*1*10*10", "CAS*CO*45*1O"}, "CAS03 \"1O\" is not a valid amount."},
        {{"DTM*472*20241340"}, "DTM02 \"20241340\" is not a valid date (CCYYMMDD)."},
        {{"DTM*405"}, "element DTM02 is missing."},
        {{"CLP*A*1*10*10", "SVC*99213*100*80"}, "SVC01 \"99213\" has fewer than 2 components."},
        {{"CLP*A*1*10*10", "SVC*HC:1*100*80**1*X"}, "SVC06 \"X\" has fewer than 2 components."},
        {{"PLB*123*2024"}, "PLB02 \"2024\" is not a valid date (CCYYMMDD)."},
        {{"QTY*ZK*two"}, "QTY02 \"two\" is not a valid number."},
        {{"AMT*B6"}, "element AMT02 is missing."},
        {{"N1*PR"}, "element N102 is missing."},
        {{"TRN*1"}, "element TRN02 is missing."},
        {{"REF*6R"}, "element REF02 is missing."},
        {{"PER*CX"}, "element PER02 is missing."},
        {{"LQ*HE"}, "element LQ02 is missing."},
        // A segment the reader cannot place is refused, never skipped with its money.
        {{"N1*PE*PRACTICE", "CAS*CO*45*1"}, "segment CAS: the segment does not follow a claim (CLP), so it belongs to no claim."},
        {{"LX*1", "SVC*HC:99213*10*10"}, "segment SVC: the segment does not follow a claim (CLP), so it belongs to no claim."},
        {{"CLP*A*1*10*10", "XYZ*1"}, "segment XYZ: this is not a segment of an 835 remittance."},
        {{"CLP*A*1*10*10", "clp*B*1*10*10"}, "segment clp: this is not a segment of an 835 remittance."},
    };
    for (const Case &c : cases) {
        try {
            read(c.segments);
            ADD_FAILURE() << c.message << ": read";
        } catch (const Era835Error &e) {
            EXPECT_TRUE(e.message().endsWith(QString::fromLatin1(c.message))) << e.what();
        }
    }
}

TEST(Era835Reader, FilesThatHoldNoSuchRemittance)
{
    const struct {
        QByteArray text;
        const char *set;
        const char *message;
    } cases[] = {
        {"GS*HP*A*B~ST*835*0001~", "0001", "The file is not an X12 interchange: it does not begin with an ISA segment."},
        {"", "0001", "The file is not an X12 interchange: it does not begin with an ISA segment."},
        {"ISA*00*          *00*   ~", "0001", "Line 1 of the 835 file: the interchange header (ISA) is incomplete."},
        {interchange({}), "0009", "Transaction set 0009 was not found in the 835 file."},
        {interchange({"CLP*A*1*10*10"}, false), "0001", "The 835 file ends inside transaction set 0001: its SE segment is missing."},
    };
    for (const auto &c : cases) {
        try {
            Era835Reader::read(c.text, {QString::fromLatin1(c.set), {}});
            ADD_FAILURE() << c.message << ": read";
        } catch (const Era835Error &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
    }
}

TEST(Era835Reader, ProgressStepsByBlocksAndEndsAlsoOnError)
{
    struct Recorder final : ProgressReporter {
        void beginJob(int items) override { events << QStringLiteral("begin %1").arg(items); }
        void nextItem(const QString &text) override { ++steps, lastText = text; }
        void itemProgress(qint64, qint64) override {}
        void endJob() override { events << QStringLiteral("end after %1").arg(steps); }
        QStringList events;
        int steps = 0;
        QString lastText;
    };
    Recorder good;
    Era835Reader::read(interchange({"CLP*A*1*10*10"}), {QStringLiteral("0001"), {}}, &good);
    // The file is read a segment at a time; the job counts blocks of 64 KiB.
    EXPECT_EQ(good.events, (QStringList{QStringLiteral("begin 1"), QStringLiteral("end after 1")}));
    EXPECT_EQ(good.lastText, QStringLiteral("Reading 835 File."));

    Recorder bad;
    EXPECT_THROW(Era835Reader::read(interchange({"CLP*A*1*X*10"}), {QStringLiteral("0001"), {}}, &bad), Era835Error);
    EXPECT_EQ(bad.events, (QStringList{QStringLiteral("begin 1"), QStringLiteral("end after 1")}));
}
