#pragma once

#include <QByteArray>
#include <QStringList>

// An independent reading of an 837 file written by the claim builder against the 4010A1
// implementation guides (004010X098A1 professional, 004010X096A1 institutional), for the segments
// and elements the builder writes: the envelope counts, the hierarchy, the identification and name
// elements each loop requires, the codes of the code lists the builder chooses from, the elements a
// loop does not use, and the amounts that must add up. Each finding names the segment.
namespace guidecheck {

// The findings for one file (segments ended by "~", with or without line ends); none when the file
// follows the guide in everything checked.
QStringList check(const QByteArray &file, bool institutional);

}  // namespace guidecheck
