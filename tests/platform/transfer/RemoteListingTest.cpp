#include "platform/transfer/RemoteListing.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using platform::transfer::RemoteEntry;
using platform::transfer::RemoteListing;
using Kind = RemoteEntry::Kind;

namespace {

struct LineCase {
    const char *label;
    const char *line;
    bool entry;
    const char *name;
    Kind kind;
    qint64 size;
};

void PrintTo(const LineCase &c, std::ostream *os) { *os << c.label; }

const LineCase kLines[] = {
    {"UnixFile", "-rw-r--r--    1 0        0            1234 Dec 16 06:52 claims.837", true, "claims.837", Kind::File, 1234},
    {"UnixFolder", "drwxrwxrwx    2 0        0            4096 Jan 02  2023 ReceiveFiles", true, "ReceiveFiles", Kind::Folder, 4096},
    {"BlanksInName", "-rw-r--r-- 1 ftp ftp 7 Mar  3 10:00 two  blanks .txt", true, "two  blanks .txt", Kind::File, 7},
    {"NoGroupColumn", "-rw-r--r-- 1 owner 99 Apr 30 2021 r1.txt", true, "r1.txt", Kind::File, 99},
    {"LinkWithoutTarget", "lrwxrwxrwx 1 0 0 4 Dec 16 06:52 latest -> r1.txt", true, "latest", Kind::Link, 4},
    {"NameLikeADate", "-rw-r--r-- 1 0 0 5 Dec 16 06:52 Jan 01 2020", true, "Jan 01 2020", Kind::File, 5},
    {"DosFolder", "01-05-24  12:00PM       <DIR>          Download", true, "Download", Kind::Folder, -1},
    {"DosFile", "01-05-2024  09:15AM                 2048 RPT 1.TXT", true, "RPT 1.TXT", Kind::File, 2048},
    {"Total", "total 12", false, "", Kind::Other, -1},
    {"Blank", "", false, "", Kind::Other, -1},
    {"Garbage", "550 No such file", false, "", Kind::Other, -1},
    {"DateWithoutName", "-rw-r--r-- 1 0 0 5 Dec 16 06:52", false, "", Kind::Other, -1},
};

class RemoteListingLine : public ::testing::TestWithParam<LineCase> {};

}  // namespace

TEST_P(RemoteListingLine, ReadsNameKindAndSize)
{
    const LineCase &c = GetParam();
    RemoteEntry entry;
    ASSERT_EQ(RemoteListing::parseLine(QString::fromUtf8(c.line), &entry), c.entry);
    if (!c.entry)
        return;
    EXPECT_EQ(entry.name, QString::fromUtf8(c.name));
    EXPECT_EQ(entry.kind, c.kind);
    EXPECT_EQ(entry.size, c.size);
}

INSTANTIATE_TEST_SUITE_P(Lines, RemoteListingLine, ::testing::ValuesIn(kLines),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(RemoteListing, LeavesOutDotEntriesAndReadsCrLfAndLatin1)
{
    const QByteArray listing = "total 3\r\n"
                               "drwxr-xr-x 2 0 0 4096 Dec 16 06:52 .\r\n"
                               "drwxr-xr-x 2 0 0 4096 Dec 16 06:52 ..\r\n"
                               "-rw-r--r-- 1 0 0 3 Dec 16 06:52 caf\xe9.txt\r\n"
                               "drwxr-xr-x 2 0 0 4096 Dec 16 06:52 out\r\n";
    const QList<RemoteEntry> entries = RemoteListing::parse(listing);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, QString::fromUtf8("caf\xc3\xa9.txt"));
    EXPECT_EQ(entries[1].name, "out");
    EXPECT_TRUE(entries[1].isFolder());
}
