#include "x12/SegmentReader.h"
#include "x12/X12LineSplitter.h"

#include <gtest/gtest.h>

using namespace x12;

namespace {

const std::string kIsa =
    "ISA*00*          *00*          *ZZ*SENDER         *ZZ*RECEIVER       *240305*1407*U*00401*000000042*0*P*>~";

struct Read {
    std::vector<std::vector<std::string>> segments;
    std::vector<int> lines;
    SegmentReader::Problem problem;
    int problemLine;
};

Read readAll(const std::string &text)
{
    SegmentReader reader(text);
    Read read;
    Segment segment;
    while (reader.next(segment)) {
        read.segments.push_back(segment.elements());
        read.lines.push_back(segment.line());
    }
    read.problem = reader.problem();
    read.problemLine = reader.problemLine();
    return read;
}

}  // namespace

TEST(SegmentReader, OneLineAndASegmentALineReadTheSame)
{
    const std::string body = "GS*HP*A*B~ST*835*0001~SVC*HC>99213>25*100~SE*3*0001~";
    const Read oneLine = readAll(kIsa + body);
    const Read perLine = readAll(kIsa + "\r\nGS*HP*A*B~\nST*835*0001~\r\nSVC*HC>99213>25*100~\r\n\r\nSE*3*0001~\r\n");
    ASSERT_EQ(oneLine.problem, SegmentReader::Problem::None);
    ASSERT_EQ(oneLine.segments.size(), 5u);
    EXPECT_EQ(oneLine.segments, perLine.segments);
    EXPECT_EQ(oneLine.segments[3], (std::vector<std::string>{"SVC", "HC>99213>25", "100"}));
    EXPECT_EQ(oneLine.lines, (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(perLine.lines, (std::vector<int>{1, 2, 3, 4, 6}));
}

TEST(SegmentReader, SeparatorsAndComponents)
{
    const std::string text = kIsa + "SVC*HC>99213>25*100~";
    SegmentReader reader(text);
    Segment segment;
    ASSERT_TRUE(reader.next(segment));
    EXPECT_EQ(reader.separators().element, '*');
    EXPECT_EQ(reader.separators().component, '>');
    EXPECT_EQ(reader.separators().terminator, '~');
    ASSERT_TRUE(reader.next(segment));
    EXPECT_EQ(segment.components(1, '>'), (std::vector<std::string>{"HC", "99213", "25"}));
    EXPECT_TRUE(segment.components(5, '>').empty());
    EXPECT_FALSE(reader.next(segment));
}

TEST(SegmentReader, AHeaderWithoutTerminatorEndsSegmentsAtLineEnds)
{
    std::string isa = kIsa;
    isa.pop_back();
    const Read read = readAll(isa + "\nGS*HP*A*B\nSE*1*1~x\n");
    ASSERT_EQ(read.problem, SegmentReader::Problem::None);
    ASSERT_EQ(read.segments.size(), 3u);
    EXPECT_EQ(read.segments[2], (std::vector<std::string>{"SE", "1", "1~x"}));
}

TEST(SegmentReader, Problems)
{
    const struct Case {
        const char *name;
        std::string text;
        SegmentReader::Problem problem;
        int line;
        std::size_t segmentsBefore;
    } cases[] = {
        {"empty", "", SegmentReader::Problem::NotAnInterchange, 0, 0},
        {"no header", "GS*HP*A*B~", SegmentReader::Problem::NotAnInterchange, 1, 0},
        {"short header", "ISA*00*   *00~", SegmentReader::Problem::IncompleteHeader, 1, 0},
        {"short second header", kIsa + "\nGS*A~\nISA*00~\n", SegmentReader::Problem::IncompleteHeader, 3, 2},
    };
    for (const Case &c : cases) {
        const Read read = readAll(c.text);
        EXPECT_EQ(read.problem, c.problem) << c.name;
        EXPECT_EQ(read.problemLine, c.line) << c.name;
        EXPECT_EQ(read.segments.size(), c.segmentsBefore) << c.name;
    }
}

TEST(SegmentReader, Probe)
{
    Separators found;
    EXPECT_TRUE(SegmentReader::Probe("\r\n  " + kIsa + "GS*HP~", &found));
    EXPECT_EQ(found.element, '*');
    EXPECT_EQ(found.component, '>');
    EXPECT_EQ(found.terminator, '~');
    EXPECT_FALSE(SegmentReader::Probe("GS*HP*A*B~" + kIsa));
    EXPECT_FALSE(SegmentReader::Probe("ISA*00*          *00~"));
    EXPECT_FALSE(SegmentReader::Probe(""));
}

TEST(X12LineSplitter, SeparatorsComeFromTheLatestISA)
{
    X12LineSplitter splitter;
    EXPECT_EQ(splitter.split("AK5*R~").id(), "AK5*R~");  // before any ISA a line stays whole
    splitter.split("ISA*00*x*:~");
    const Segment ak5 = splitter.split("AK5*R*5~");
    EXPECT_EQ(ak5.id(), "AK5");
    EXPECT_EQ(ak5.element(2), "5");
    EXPECT_TRUE(ak5.has(2));
    EXPECT_FALSE(ak5.has(3));
    EXPECT_EQ(ak5.element(3), "");
    splitter.split("ISA|00|x|:!");
    EXPECT_EQ(splitter.split("AK9|A|1!").element(2), "1");
}

// The layouts senders write read as the same segments, with the separators the header itself gives.
TEST(SegmentReader, EveryLayoutReadsTheSameSegments)
{
    const std::string unpadded = "ISA*00**00**ZZ*SENDER*ZZ*RECEIVER*240305*1407*U*00401*000000042*0*P*>";
    const std::vector<std::vector<std::string>> expected = {
        {"ISA", "00", "          ", "00", "          ", "ZZ", "SENDER         ", "ZZ", "RECEIVER       ", "240305",
         "1407", "U", "00401", "000000042", "0", "P", ">"},
        {"GS", "HP", "A", "B"}, {"CLP", "C1", "1", "10", "5"}, {"SVC", "HC>99213", "10", "5"}, {"SE", "4", "0001"}};
    const std::string isa = kIsa.substr(0, kIsa.size() - 1);
    const struct Case {
        const char *name;
        std::string text;
    } cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" + kIsa + "GS*HP*A*B~CLP*C1*1*10*5~SVC*HC>99213*10*5~SE*4*0001~"},
        {"indented, CR LF", kIsa + "\r\n  GS*HP*A*B~\r\n    CLP*C1*1*10*5~\r\n\tSVC*HC>99213*10*5~\r\n  SE*4*0001~\r\n"},
        {"terminator at line starts", isa + "\n~GS*HP*A*B\n~CLP*C1*1*10*5\n~SVC*HC>99213*10*5\n~SE*4*0001\n~\n"},
        {"wrapped at a fixed width", kIsa.substr(0, 80) + "\n" + kIsa.substr(80) + "GS*HP*A*B~CLP*C1*1\n*10*5~SVC*HC>99213*10*5~SE*4*00\n01~"},
        {"blank lines and trailing blanks", kIsa + "\n\nGS*HP*A*B  ~\n\n CLP*C1*1*10*5~ SVC*HC>99213*10*5\t~SE*4*0001~\n\n"},
    };
    for (const Case &c : cases) {
        const Read read = readAll(c.text);
        EXPECT_EQ(read.problem, SegmentReader::Problem::None) << c.name;
        EXPECT_EQ(read.segments, expected) << c.name;
    }
    // An unpadded header gives its separators by counting; its elements are kept as they come.
    const Read short_ = readAll(unpadded + "~GS*HP*A*B~");
    ASSERT_EQ(short_.segments.size(), 2u);
    EXPECT_EQ(short_.segments[0][16], ">");
    EXPECT_EQ(short_.segments[1], (std::vector<std::string>{"GS", "HP", "A", "B"}));
    // With | and ^ and the terminator at line starts.
    Separators found;
    EXPECT_TRUE(SegmentReader::Probe("\xEF\xBB\xBF" "ISA|00|x|00|x|ZZ|S|ZZ|R|240305|1407|U|00401|1|0|P|^\n~GS|HP", &found));
    EXPECT_EQ(found.element, '|');
    EXPECT_EQ(found.component, '^');
    EXPECT_EQ(found.terminator, '~');
}
