#include "platform/IniFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using platform::IniFile;

TEST(IniFile, ReadsWindowsWrittenFile)
{
    testsupport::TempDir dir;
    // CRLF, mixed case, blanks around "=", quotes, a comment and Windows-1252 text (0xE9 = é, 0x80 = €).
    testsupport::writeFile(dir.file("a.ini"),
                           "; comment\r\n[Frm837]\r\n  EdtName = \"Jos\xE9 \x80\" \r\nCount=12\r\nBad=x1\r\n"
                           "\r\n[Other]\r\nKey='single'\r\nHalf=\"open\r\n");
    IniFile ini(dir.file("a.ini"));
    EXPECT_EQ(ini.readString("FRM837", "edtname"), QString::fromUtf8("José €"));
    EXPECT_EQ(ini.readInteger("frm837", "COUNT", 0), 12);
    EXPECT_EQ(ini.readInteger("frm837", "Bad", 7), 7);
    EXPECT_EQ(ini.readInteger("frm837", "Missing", 3), 3);
    EXPECT_EQ(ini.readString("Other", "Key"), "single");
    EXPECT_EQ(ini.readString("Other", "Half"), "\"open");
    EXPECT_EQ(ini.readString("Nowhere", "Key", "dflt"), "dflt");
    EXPECT_EQ(ini.keys("frm837"), (QStringList{"EdtName", "Count", "Bad"}));
}

TEST(IniFile, WritesTheWindowsFormAtOnce)
{
    testsupport::TempDir dir;
    const QString path = dir.file("b.ini");
    {
        IniFile ini(path);
        ASSERT_TRUE(ini.writeString("Frm837", "edtName", QString::fromUtf8("Café")));
        ASSERT_TRUE(ini.writeInteger("Frm837", "Count", 5));
        ASSERT_TRUE(ini.writeBool("Second", "chkOn", true));
        ASSERT_TRUE(ini.writeString("frm837", "EDTNAME", "v2"));   // replaces in place, keeps the stored key
        ASSERT_TRUE(ini.writeString("frm837", "Added", "a"));      // goes after the section's last key
    }
    EXPECT_EQ(testsupport::readFile(path),
              QByteArray("[Frm837]\r\nedtName=v2\r\nCount=5\r\nAdded=a\r\n\r\n[Second]\r\nchkOn=1\r\n"));
    IniFile other(path);
    EXPECT_TRUE(other.readBool("second", "CHKON", false));
    ASSERT_TRUE(other.eraseSection("Frm837"));
    EXPECT_FALSE(IniFile(path).hasSection("frm837"));
    ASSERT_TRUE(other.writeString("Third", "k", QString::fromUtf8("é")));
    EXPECT_TRUE(testsupport::readFile(path).contains("k=\xE9\r\n"));
}

TEST(IniFile, FailedWriteKeepsState)
{
    IniFile ini("/nonexistent-folder/c.ini");
    EXPECT_FALSE(ini.writeString("S", "k", "v"));
    EXPECT_FALSE(ini.lastError().isEmpty());
    EXPECT_FALSE(ini.hasSection("S"));
}

// A line break cannot be kept on an INI line: a section, key or value holding one is refused, and the
// file stays as it was (no half line read back as another key).
TEST(IniFile, ALineBreakIsRefusedAndTheFileKept)
{
    testsupport::TempDir dir;
    const QString path = dir.file("d.ini");
    IniFile ini(path, IniFile::Encoding::Utf8);
    ASSERT_TRUE(ini.writeString("S", "k", "v"));
    const QByteArray before = testsupport::readFile(path);
    const struct { const char *section, *key, *value; } cases[] = {
        {"S", "k", "/tmp/a\nc/"}, {"S", "k", "a\rb"}, {"S", "new\nkey", "v"}, {"S\nT", "k", "v"}};
    for (const auto &c : cases) {
        EXPECT_FALSE(ini.writeString(c.section, c.key, c.value)) << c.value;
        EXPECT_TRUE(ini.lastError().contains("line break")) << ini.lastError().toStdString();
        EXPECT_EQ(testsupport::readFile(path), before) << c.value;
    }
    EXPECT_EQ(IniFile(path).readString("S", "k"), "v");
    // A backslash is kept as it is.
    ASSERT_TRUE(ini.writeString("S", "k", "a\\b"));
    EXPECT_EQ(IniFile(path).readString("S", "k"), "a\\b");
}
