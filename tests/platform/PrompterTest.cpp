#include "tests/support/TestSupport.h"
#include "tests/support/ScriptedPrompter.h"

#include <gtest/gtest.h>

using platform::Prompter;
using testsupport::ScriptedPrompter;

TEST(ScriptedPrompter, RecordsTextsAndAnswersFromTheQueue)
{
    ScriptedPrompter p;
    p.queue(true);
    p.queue(QVariant::fromValue(Prompter::Answer::Cancel));
    p.queue(QStringLiteral("/tmp/file.837"));
    p.showMessage("Claims sent.");
    EXPECT_TRUE(p.askYesNo("Do you wish to send claims now?"));
    EXPECT_EQ(p.askYesNoCancel("Save?"), Prompter::Answer::Cancel);
    EXPECT_EQ(p.chooseOpenFile("Open", "", ""), "/tmp/file.837");
    EXPECT_FALSE(p.askYesNo("Again?"));   // queue empty: No
    EXPECT_EQ(p.chooseFolder("Folder", ""), "");
    EXPECT_EQ(p.shown, (QStringList{"Claims sent.", "Do you wish to send claims now?", "Save?", "Open", "Again?", "Folder"}));
}
