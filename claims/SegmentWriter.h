#pragma once

#include <QIODevice>
#include <QString>

#include <string_view>

namespace ansisegments {

// Writes finished segments into an X12 file and keeps the count that the transaction-set trailer
// reports. The count covers the segments actually written: a segment that is built and then not
// written is not counted. Writing an "ST" starts a new transaction set, so the count restarts there
// (the ST itself is 1). The envelope segments ISA, GS, GE and IEA are never counted.
//
// In NumberedSegmentMode (a diagnostic file that is not sent) every counted segment is followed by its
// count and CR LF, every envelope segment by CR LF alone.
class SegmentWriter {
public:
    explicit SegmentWriter(QIODevice &out) : out_(out) {}

    // Writes one finished segment (empty ones are skipped) through the device's buffer; the owner of
    // the device flushes it once at the end. Returns false with errorString() when the device refuses
    // the bytes; the segment is then not counted.
    [[nodiscard]] bool Write(std::string_view segment);

    int SegmentCounter() const { return segmentCounter_; }
    bool NumberedSegmentMode() const { return numberedSegmentMode_; }
    void SetNumberedSegmentMode(bool on) { numberedSegmentMode_ = on; }
    const QString &errorString() const { return error_; }

    static bool IsEnvelopeSegment(std::string_view segment);

private:
    QIODevice &out_;
    int segmentCounter_ = 0;
    bool numberedSegmentMode_ = false;
    QString error_;
};

}  // namespace ansisegments
