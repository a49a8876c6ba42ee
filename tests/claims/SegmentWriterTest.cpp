/*
 * Checks that the segment count follows one transaction set: it starts at ST, grows with each
 * non-empty segment that reaches the device, and gives SE its total. The tests write to an
 * in-memory buffer, whose open mode decides whether a write can succeed.
 */
#include "claims/SegmentBuilders.h"
#include "claims/SegmentWriter.h"

#include "tests/support/TestSupport.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace ansisegments;

TEST(SegmentWriter, CountsWrittenSegmentsFromTheST)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    SegmentWriter writer(out);
    ASSERT_TRUE(writer.Write("ISA*00~"));
    ASSERT_TRUE(writer.Write("GS*HC~"));
    EXPECT_EQ(writer.SegmentCounter(), 0);
    ASSERT_TRUE(writer.Write(MakeST(1, "837")));
    EXPECT_EQ(writer.SegmentCounter(), 1);
    for (int n = 0; n < 8; ++n)
        ASSERT_TRUE(writer.Write("REF*EI*1~"));
    const std::string built = MakeREF("D9", "7");   // built, never written: not counted
    EXPECT_FALSE(built.empty());
    ASSERT_TRUE(writer.Write(""));                 // nothing to write: not counted
    // ST plus eight REF segments make 9.
    EXPECT_EQ(writer.SegmentCounter(), 9);
    // SE includes itself in its total, so 9 written gives 10; building it does not move the
    // counter.
    EXPECT_EQ(MakeSE(writer, 1), "SE*10*0001~");
    ASSERT_TRUE(writer.Write(MakeSE(writer, 1)));
    ASSERT_TRUE(writer.Write("GE*1*1~"));
    // SE raised the count from 9 to 10; GE lies outside the set and adds nothing.
    EXPECT_EQ(writer.SegmentCounter(), 10);
    ASSERT_TRUE(writer.Write(MakeST(2, "837")));   // the next transaction set starts again
    EXPECT_EQ(writer.SegmentCounter(), 1);
}

TEST(SegmentWriter, NumberedModeEndsEachSegmentWithItsCount)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    SegmentWriter writer(out);
    writer.SetNumberedSegmentMode(true);
    ASSERT_TRUE(writer.Write("GS*HC~"));
    ASSERT_TRUE(writer.Write(MakeST(1, "837")));
    ASSERT_TRUE(writer.Write("REF*EI*1~"));
    // GS precedes ST, so it gets a line break but no number.
    EXPECT_EQ(out.data(), QByteArray("GS*HC~\r\nST*837*0001~1\r\nREF*EI*1~2\r\n"));
}

TEST(SegmentWriter, AFailedWriteIsReportedAndNotCounted)
{
    QBuffer out;
    // A read-only buffer refuses writes, so even an ST must leave the count at 0.
    out.open(QIODevice::ReadOnly);
    SegmentWriter writer(out);
    EXPECT_FALSE(writer.Write("ST*837*0001~"));
    EXPECT_EQ(writer.SegmentCounter(), 0);
    EXPECT_FALSE(writer.errorString().isEmpty());
}
