#include "core/routines/UpdateFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace corvessa;

TEST(SplitToList, PartsByDelimiter)
{
    struct Case {
        const char *name;
        QString text, delimiter;
        bool keepEmpty;
        QStringList expected;
    };
    const Case cases[] = {
        {"empty middle part kept", "A;;B", ";", true, {"A", "", "B"}},
        {"empty middle part dropped", "A;;B", ";", false, {"A", "B"}},
        {"final delimiter adds no empty part", "A;B;", ";", true, {"A", "B"}},
        {"leading empty part kept", ";A", ";", true, {"", "A"}},
        {"delimiter of two characters", "A<>B<><>C", "<>", true, {"A", "B", "", "C"}},
        {"no delimiter in the text", "ABC", ";", true, {"ABC"}},
        {"empty text", "", ";", true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList list{"left over"};
        SplitToList(c.text, c.delimiter, list, c.keepEmpty);
        EXPECT_EQ(list, c.expected);
    }
}

TEST(TUpdateRecord, ParsesNineFields)
{
    const TUpdateRecord r(QStringLiteral("FILE;quillon;main program;3;1;18;204;7;/opt/tessaline/"));
    EXPECT_EQ(r.kind, "FILE");
    EXPECT_EQ(r.fileName, "quillon");
    EXPECT_EQ(r.note, "main program");
    EXPECT_EQ((std::vector<int>{r.major, r.minor, r.release, r.build, r.fifth}), (std::vector<int>{3, 1, 18, 204, 7}));
    EXPECT_EQ(r.installFolder, "/opt/tessaline/");
    EXPECT_EQ(r.line(), "FILE;quillon;main program;3;1;18;204;7;/opt/tessaline/");
}

TEST(TUpdateRecord, IntegerFieldsThatAreNotNumbersReadAsZero)
{
    const TUpdateRecord r(QStringLiteral("FILE;a;;3x;;-2; 5 ;abc;x"));
    EXPECT_EQ(r.major, 0);
    EXPECT_EQ(r.minor, 0);
    EXPECT_EQ(r.release, -2);
    EXPECT_EQ(r.fifth, 0);
}

TEST(TUpdateRecord, ShortLineIsRefused)
{
    for (const char *line : {"FILE;a;b;1;2;3;4;5;", "FILE;a;b;1;2;3;4;5", ""}) {
        SCOPED_TRACE(line);
        EXPECT_THROW(TUpdateRecord{QString::fromLatin1(line)}, UpdateListError);
    }
}

TEST(TUpdateFile, ReadsTextOrFile)
{
    const QByteArray list = "FILE;QUILLON;x;4;0;0;12;0;C\r\nFILE;UPDATECV4;x;4;0;0;3;0;D\r\n";
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("updates31.txt"), list);

    const TUpdateFile fromText(QString(), QString::fromLatin1(list));
    const TUpdateFile fromFile(dir.file("updates31.txt"), QString());
    for (const TUpdateFile *f : {&fromText, &fromFile}) {
        ASSERT_EQ(f->Count(), 2);
        EXPECT_EQ(f->GetItem(0).fileName, "QUILLON");
        EXPECT_EQ(f->GetItem(1).build, 3);
        EXPECT_EQ(f->GetItem(1).installFolder, "D");
        try {
            f->GetItem(2);
            ADD_FAILURE() << "no error beyond the end";
        } catch (const UpdateListError &e) {
            EXPECT_STREQ(e.what(), "Getkey index out of range");
        }
        EXPECT_THROW(f->GetItem(-1), UpdateListError);
    }
}

TEST(TUpdateFile, OneShortOrEmptyLineMakesTheListUnreadable)
{
    EXPECT_THROW(TUpdateFile(QString(), "FILE;A;x;1;0;0;1;0;C\nFILE;B;x;1;0;0;1;0;\n"), UpdateListError);
    EXPECT_THROW(TUpdateFile(QString(), "FILE;A;x;1;0;0;1;0;C\r\n\r\nFILE;B;x;1;0;0;1;0;D"), UpdateListError);
    EXPECT_THROW(TUpdateFile(testsupport::TempDir().file("missing.txt"), QString()), UpdateListError);
}

TEST(TUpdateFile, AddAndClear)
{
    TUpdateFile f(QString(), "FILE;A;x;1;0;0;1;0;C");
    f.Add("FILE;B;x;2;0;0;1;0;C");
    EXPECT_EQ(f.Count(), 2);
    EXPECT_EQ(f.GetItem(1).major, 2);
    f.Clear();
    EXPECT_EQ(f.Count(), 0);
}
