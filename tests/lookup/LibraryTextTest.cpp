#include "platform/LibraryText.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace librarytext = platform::librarytext;

// Texts cross the exported functions as length-prefixed Windows-1252 strings of at most 255
// characters, and out texts as zero-ended buffers of a given maximum length.
TEST(LibraryText, ResultsAreCutToTheContract)
{
    struct Case {
        const char *name;
        QString text;
        int resultLength;
        QByteArray out4;   // written by writeOut with a maximum length of 4
    };
    const Case cases[] = {
        {"empty", "", 0, ""},
        {"short", "DR1", 3, "DR1"},
        {"accented character is one byte", QStringLiteral("JOS\u00c9 A"), 6, "JOS\xc9"},
        {"longer than 255", QString(300, QLatin1Char('X')), 255, "XXXX"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::array<unsigned char, librarytext::ResultBufferSize> result{};
        librarytext::writeResult(result.data(), c.text);
        EXPECT_EQ(result[0], c.resultLength);
        EXPECT_EQ(librarytext::read(result.data()), c.text.left(255));

        std::array<char, 6> out;
        out.fill('#');
        librarytext::writeOut(out.data(), 4, c.text);
        EXPECT_EQ(QByteArray(out.data()), c.out4);
        EXPECT_EQ(out[5], '#');   // nothing beyond the maximum length and its zero
    }
    EXPECT_EQ(librarytext::read(nullptr), "");
}
