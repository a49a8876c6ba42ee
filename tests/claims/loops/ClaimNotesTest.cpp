#include "claims/loops/ClaimNotes.h"

#include "tests/support/TestSupport.h"

#include <QBuffer>

#include <functional>

#include <gtest/gtest.h>

using namespace claimnotes;

namespace {

struct NoteCase {
    const char *what;
    const char *note;
    const char *segment;   // "" when the note gives none
};

// Runs one reader over a table of notes.
void expectSegments(const std::function<std::string(const QString &)> &reader, std::initializer_list<NoteCase> cases)
{
    for (const NoteCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(reader(QString::fromUtf8(c.note)), c.segment);
    }
}

TEST(ClaimNotes, LinesBreakAtCrLfCrAndLf)
{
    EXPECT_TRUE(Lines(QString()).isEmpty());
    EXPECT_EQ(Lines(QStringLiteral("a\r\nb\rc\nd")), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(Lines(QStringLiteral("a\r\n\r\nb")), QStringList({"a", "", "b"}));
}

TEST(ClaimNotes, CN1)
{
    expectSegments(GetCN1, {
        {"all six elements", "CN1:02*150.00*10*CTR2011*2*V1", "CN1*02*150.00*10*CTR2011*2*V1~"},
        {"after other lines, last line without a break", "K3: X\r\n@ADD NOTE\r\nCN1:05*99", "CN1*05*99~"},
        {"extra elements dropped", "CN1:02*1*2*3*4*5*6*7", "CN1*02*1*2*3*4*5~"},
        {"empty elements keep their place", "CN1:09***C1", "CN1*09***C1~"},
        {"only the first tagged line", "CN1:01\nCN1:02", "CN1*01~"},
        {"tag as typed only", "cn1:02*150", ""},
        {"tag must start the line", " CN1:02", ""},
        {"no elements", "CN1:", ""},
        {"delimiters inside an element", "CN1:02~NM1:X*150", "CN1*02NM1X*150~"},
        {"no tag", "CONTRACT 02\r\n", ""},
        {"empty note", "", ""},
    });
}

TEST(ClaimNotes, K3)
{
    expectSegments(GetK3, {
        {"text in capitals", "k3: state data 0417", "K3*STATE DATA 0417~"},
        {"second line, CR only", "CN1:02\rK3: ABC", "K3*ABC~"},
        {"the first of two", "K3: ONE\nK3: TWO", "K3*ONE~"},
        {"exactly the tag gives nothing", "K3: ", ""},
        {"an empty K3 line does not pass to the next", "K3: \nK3: TWO", ""},
        {"tag needs its blank", "K3:ABC", ""},
        {"a segment typed into the note stays text", "K3: A~NM1*IL*1~", "K3*ANM1IL1~"},
    });
}

TEST(ClaimNotes, NTEOfClaimAndLine)
{
    const auto claim = [](const QString &note) { return GetNTE(note, QStringLiteral("2300"), false); };
    expectSegments(claim, {
        {"listed code", "@add patient seen twice", "NTE*ADD*PATIENT SEEN TWICE~"},
        {"claim-only code", "@CER CERTIFIED", "NTE*CER*CERTIFIED~"},
        {"blank after @ is additional information", "@ SEE CHART", "NTE*ADD*SEE CHART~"},
        {"unlisted code skipped, next line taken", "@ZZZ NO\r\n@DGN YES\r\n", "NTE*DGN*YES~"},
        {"UPI only with THCIC", "@UPI 123", ""},
        {"first qualifying line only", "@PMT ONE\n@TPO TWO", "NTE*PMT*ONE~"},
        {"code without its blank", "@ADD", ""},
        {"a piece of a code is not a code", "@DD ;CER", ""},
        {"lone @", "@", ""},
        // Whole: the text is cut to its element's length where the segment is written, which tells the cut.
        {"text kept whole", "@ADD 12345678901234567890123456789012345678901234567890123456789012345678901234567890XYZ",
         "NTE*ADD*12345678901234567890123456789012345678901234567890123456789012345678901234567890XYZ~"},
        {"delimiters removed", "@ADD A*B:C~D", "NTE*ADD*ABCD~"},
        {"not a note line", "CN1:02\nK3: X", ""},
    });
    const auto line = [](const QString &note) { return GetNTE(note, QStringLiteral("2400"), false); };
    expectSegments(line, {
        {"line code", "@DCP DRUG", "NTE*DCP*DRUG~"},
        {"claim-only code on a line", "@CER X\n@TPO Y", "NTE*TPO*Y~"},
    });
    EXPECT_EQ(GetNTE(QStringLiteral("@UPI 123"), QStringLiteral("2300"), true), "NTE*UPI*123~");
    EXPECT_EQ(GetNTE(QStringLiteral("@UPI 123"), QStringLiteral("2400"), true), "NTE*UPI*123~");
    EXPECT_EQ(GetNTE(QStringLiteral("@ADD X"), QStringLiteral("2310"), true), "");
}

TEST(ClaimNotes, NTEOfInstitutionalClaim)
{
    expectSegments(GetNTEi, {
        {"institutional code", "@ALG PENICILLIN", "NTE*ALG*PENICILLIN~"},
        {"UPI always", "@UPI 123", "NTE*UPI*123~"},
        {"professional-only code skipped", "@CER X\r\n@ ANY", "NTE*ADD*ANY~"},
    });
}

TEST(ClaimNotes, ScriptNumber)
{
    expectSegments(GetScriptNum, {
        {"number in capitals", "MEA:TR*R1*1\r\n@xz rx20110417a", "REF*XZ*RX20110417A~"},
        {"cut to 30", "@XZ 123456789012345678901234567890EXTRA", "REF*XZ*123456789012345678901234567890~"},
        {"first only", "@XZ A\n@XZ B", "REF*XZ*A~"},
        {"tag needs its blank", "@XZ1", ""},
        {"delimiters removed", "@XZ RX~1*2", "REF*XZ*RX12~"},
    });
}

TEST(ClaimNotes, CTP)
{
    expectSegments(GetCTP, {
        {"elements 3 to 5", "CTP:**4*3.00*UN", "CTP***4*3.00*UN~"},
        {"elements 1, 2 and 6 on dropped", "CTP:A*B*4*3*UN*X*Y", "CTP***4*3*UN~"},
        {"after another line", "@XZ RX1\r\nCTP:**12.5*2*F2", "CTP***12.5*2*F2~"},
        {"nothing in 3 to 5", "CTP:A*B", ""},
        {"tag as typed only", "ctp:**4*3*UN", ""},
        {"composite delimiter removed", "CTP:**4*3*UN:2", "CTP***4*3*UN2~"},
    });
}

TEST(ClaimNotes, MEA)
{
    struct MeaCase {
        const char *what;
        const char *note;
        std::vector<std::string> segments;
        int incomplete;
    };
    const MeaCase cases[] = {
        {"one per line in note order", "MEA:TR*R1*11.2\r\nMEA:TR*R2*34.5", {"MEA*TR*R1*11.2~", "MEA*TR*R2*34.5~"}, 0},
        {"extra elements dropped", "MEA:TR*R1*5*9*9", {"MEA*TR*R1*5~"}, 0},
        {"missing MEA03 among good lines", "MEA:TR*R1\nMEA:OG*HT*60\nMEA:", {"MEA*OG*HT*60~"}, 2},
        {"MEA03 without the others writes nothing, no error", "MEA:**7", {}, 0},
        {"tag as typed only", "mea:TR*R1*1\n@ADD X", {}, 0},
        {"empty note", "", {}, 0},
    };
    for (const MeaCase &c : cases) {
        SCOPED_TRACE(c.what);
        const Measurements m = GetMEA(QString::fromUtf8(c.note));
        EXPECT_EQ(m.segments, c.segments);
        EXPECT_EQ(m.incomplete, c.incomplete);
    }
}

TEST(ClaimNotes, WriteMEAWritesSegmentsAndOneMessagePerIncompleteLine)
{
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    ansisegments::SegmentWriter writer(file);
    BuildState state;
    state.Claim837File = &writer;

    WriteMEA(state, QStringLiteral("MEA:TR*R1\r\nMEA:TR*R2*34.5\r\nMEA:OG*HT"), QStringLiteral("1042"));

    EXPECT_EQ(file.data(), QByteArray("MEA*TR*R2*34.5~"));
    EXPECT_EQ(writer.SegmentCounter(), 1);
    const QString message = QStringLiteral(
        "Claim 1042 has a charge with a MEA segment that is missing a required element, MEA03.\n");
    EXPECT_EQ(state.BuildErrors, message + message);
    EXPECT_TRUE(state.BuildErrorFlag);
}

}  // namespace
