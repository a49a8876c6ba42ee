#include "platform/IniFile.h"
#include "platform/OptionTable.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Sample {
    bool on = true;
    int count = 2;
    QString text = "kept";
    QString choice = "B";

    static const QStringList &choices()
    {
        static const QStringList items{"A", "B", "C"};
        return items;
    }
    bool operator==(const Sample &) const = default;
};

using Table = platform::OptionTable<Sample>;

const Table &table()
{
    static const Table t({
        {0, "form", "cbOn", &Sample::on},
        {0, "form", "rgCount", &Sample::count},
        {1, "other", "edtText", &Sample::text},
        {1, "other", "cmbChoice", Table::Choice{&Sample::choice, &Sample::choices}},
        {1, "older", "edtOld", &Sample::text, false},
    });
    return t;
}

// What a file lacks or cannot be read as keeps the default; a stored index outside the list is no choice.
TEST(OptionTable, MissingOrUnreadableValuesKeepTheDefaults)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("a.ini"), "[form]\r\ncbOn=x\r\nrgCount=many\r\n");
    testsupport::writeFile(dir.file("b.ini"), "[other]\r\ncmbChoice=7\r\n");
    Sample s;
    table().load(s, {dir.file("a.ini"), dir.file("b.ini")});
    EXPECT_TRUE(s.on);
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.text, "kept");
    EXPECT_EQ(s.choice, "");

    Sample untouched;
    table().load(untouched, {QString(), dir.file("missing.ini")});
    EXPECT_EQ(untouched, Sample{});
}

// A read-only key is read (its section holds what earlier versions wrote) and never written.
TEST(OptionTable, OlderKeysAreReadButNeverWritten)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("b.ini"), "[older]\r\nedtOld=from before\r\n");
    Sample s;
    table().load(s, {dir.file("a.ini"), dir.file("b.ini")});
    EXPECT_EQ(s.text, "from before");
    s.choice = "Z";   // no item of the list: stored as no choice
    ASSERT_TRUE(table().save(s, {dir.file("a.ini"), dir.file("b.ini")}, {}, nullptr));
    EXPECT_EQ(testsupport::readFile(dir.file("b.ini")),
              QByteArray("[older]\r\nedtOld=from before\r\n\r\n[other]\r\nedtText=from before\r\ncmbChoice=-1\r\n"));
}

// A file that cannot be named or written stops the save with the reason.
TEST(OptionTable, SaveStopsAtTheFirstFileItCannotWrite)
{
    testsupport::TempDir dir;
    QString error;
    EXPECT_FALSE(table().save(Sample{}, {dir.file("a.ini"), QString()},
                              [](int file) { return QStringLiteral("file %1 has no name").arg(file); }, &error));
    EXPECT_EQ(error, "file 1 has no name");
    EXPECT_TRUE(platform::IniFile(dir.file("a.ini")).hasKey("form", "rgCount"));

    EXPECT_FALSE(table().save(Sample{}, {"/nonexistent-folder/a.ini", dir.file("b.ini")}, {}, &error));
    EXPECT_TRUE(error.contains("/nonexistent-folder/a.ini")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.file("b.ini")));
}

}  // namespace
