// The send road of the Electronic Claims window, run without the window: one table of roads, each
// with what it leaves of the claim file, the export copies, the marking, the receive and the reports.

#include "transmission/road/SendRoad.h"

#include "core/data/ClaimRoadLock.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Runs SendRoad with its steps replaced by recorders, so that the order of steps, the messages and
// the files left behind can be compared with a table. A Road holds both the script for one run and
// its expected outcome; steps() turns the script into callbacks that append their names to ran,
// and the test joins that list and compares it. Further tests cover a failed export copy, the
// captions of the verification report, and the lock that keeps two workstations apart, which wraps
// the same callbacks. Files and prompter records are shared between runs and must be cleared in
// between.
struct Road {
    const char *name;
    bool diagnostic = false;
    // When false, the build step returns an empty path instead of a file name.
    bool writesFile = true;
    // Independent of writesFile: a build may report errors and still leave a file, which the user
    // can choose to send.
    bool buildFailed = false;
    int claims = 2;
    QList<QVariant> answers;   // Yes/No in the order asked
    bool buildOnly = false;
    // NotSent returns false without an exception. The two throwing values differ in whether
    // sentSoFar was set first, which decides if the claims are marked.
    enum Transmit { Sent, NotSent, ThrowsAfterUpload, ThrowsBeforeUpload } transmit = Sent;
    int received = 0;          // a dial-up session's count
    // Counts from 0: 0 is the primary carrier ("PP", "mark1"), 1 the secondary ("PS", "mark2").
    int sequence = 0;
    // Expected:
    const char *ran;           // the steps that ran, in order
    // Questions are in this list too, since the prompter records what it asks along with what it
    // tells.
    const char *messages;      // "|"-joined
    // Whether the claim file is still in the working folder at the end.
    bool fileKept;
    const char *exported;      // "|"-joined names in the export folder
    // The exception is expected to leave SendClaims, after the road has done its marking, copying
    // and finish step. The table fills the fields by position, so a new field belongs at the end
    // with a default, or the existing rows shift.
    bool throws = false;
    bool dialup = false;      // the session leaves the file in the working folder
    bool testMode = false;    // the receiver is in test mode: the claims are not marked sent
    bool held = false;        // claims are on hold after a send that did not finish
};

class SendRoadTest : public ::testing::Test {
protected:
    testsupport::TempDir work, reports, exports;
    testsupport::ScriptedPrompter prompter;
    QStringList ran;
    // Built from work, so it must be declared after it.
    QString claimFile = work.file(QStringLiteral("1234.837"));

    // The callbacks keep their own copy of the road but point to this fixture, where they record.
    // The steps for settling, journalling and locking are left unset, and the road runs without
    // them.
    SendRoad::Steps steps(const Road &road)
    {
        SendRoad::Steps s;
        s.prepareTables = [this] { ran << "tables"; };
        s.build = [this, road](const QStringList &filters, const QString &code, const QString &kind,
                               const QString &sequence, bool diagnostic) {
            EXPECT_EQ(filters.size(), 11);
            EXPECT_EQ(code, QStringLiteral("AVAILITY"));
            // Gives for example "build PP" for professional claims to the primary carrier, "build
            // PS" for the secondary, and "build PPD" for a diagnostic build.
            ran << QStringLiteral("build %1%2%3").arg(kind, sequence, diagnostic ? "D" : "");
            if (road.writesFile)
                testsupport::writeFile(claimFile, "ISA*00~");
            return SendRoad::Built{road.writesFile ? claimFile : QString(), road.buildFailed};
        };
        s.showBuildErrors = [this] { ran << "errors"; };
        s.showFileText = [this](const QString &) { ran << "text"; };
        s.verifiedClaims = [road] { return road.claims; };
        // An empty string means that nothing is on hold; otherwise the road adds the text to its
        // message that no claims are ready.
        s.heldClaims = [road] { return road.held ? QStringLiteral("3 claims are on hold since 11/02/2011 09:30") : QString(); };
        s.showVerificationReport = [this](const VerificationReportSetup &) { ran << "report"; };
        s.transmit = [this, road](const QString &, const QString &path, int &received, bool &sentSoFar) {
            ran << "transmit";
            // Thrown before sentSoFar is touched, so the road has to treat the file as not sent:
            // no marking, no export copy, and the file stays.
            if (road.transmit == Road::ThrowsBeforeUpload)
                throw std::runtime_error("no route to host");
            if (road.transmit == Road::NotSent)
                return false;
            // A registering session moves the sent file into the reports folder.
            if (!road.dialup)
                QFile::rename(path, reports.file(QStringLiteral("1234.837")));
            received = road.received;
            // Set before the throw below, because the return value is lost with an exception; this
            // flag is how the road learns that the upload was complete.
            sentSoFar = true;
            if (road.transmit == Road::ThrowsAfterUpload)
                throw std::runtime_error("the connection dropped");
            return true;
        };
        s.markBilled = [this, road](int sequence) {
            // Adds 1 to the sequence, so the primary carrier's 0 is recorded as "mark1".
            ran << QStringLiteral("mark%1").arg(sequence + 1);
            // False says that the claims were not marked, and the road then shows the test mode
            // message instead of the one about claims marked sent.
            return !road.testMode;
        };
        s.receiveOnly = [this] { ran << "receive"; };
        s.showReports = [this] { ran << "reports"; };
        s.finish = [this] { ran << "finish"; };
        return s;
    }
};

TEST_F(SendRoadTest, EachRoadLeavesTheFileMarkingAndReportsAsItShould)
{
    const QVariant yes(true), no(false);
    const Road roads[] = {
        {"diagnostic build shows the file and deletes it", true, true, false, 2, {}, false, Road::Sent, 0, 0,
         "tables|build PPD|text|finish", "", false, ""},
        {"diagnostic build without claims", true, true, false, 0, {}, false, Road::Sent, 0, 0,
         "tables|build PPD|finish", "There are no claims available.", false, ""},
        {"diagnostic build without a file", true, false, false, 0, {}, false, Road::Sent, 0, 0,
         "tables|build PPD|finish", "Claim file was not created.", false, ""},
        {"no claims match", false, true, false, 0, {}, false, Road::Sent, 0, 0, "tables|build PP|finish",
         "There are no claims that match the current filters.", false, ""},
        {"no claims match and some are held", false, true, false, 0, {}, false, Road::Sent, 0, 0, "tables|build PP|finish",
         "There are no claims ready to send that match the current filters. 3 claims are on hold since 11/02/2011 "
         "09:30", false, "", false, false, false, true},
        {"no file written", false, false, false, 0, {}, false, Road::Sent, 0, 0, "tables|build PP|finish", "", false, ""},
        {"No at the question", false, true, false, 2, {no}, false, Road::Sent, 0, 0, "tables|build PP|report|finish",
         "Do you wish to send claims now?", false, ""},
        {"build errors printed, then sent", false, true, true, 2, {yes, yes}, false, Road::Sent, 0, 0,
         "tables|build PP|errors|report|transmit|mark1|receive|finish",
         "An error was encountered during file creation. It should be corrected before transmitting the file. Do you "
         "wish to print a report?|Do you wish to send claims now?|The file 1234.837 went to the clearinghouse with 2 "
         "professional claims, billed to the primary carrier; they are now marked sent.",
         false, "1234.837"},
        {"build only", false, true, false, 2, {yes}, true, Road::Sent, 0, 0, "tables|build PP|report|mark1|finish",
         "Do you wish to send claims now?", true, "1234.837"},
        {"send OK", false, true, false, 2, {yes}, false, Road::Sent, 0, 0,
         "tables|build PP|report|transmit|mark1|receive|finish", "Do you wish to send claims now?|The file 1234.837 went to the clearinghouse with 2 professional claims, "
         "billed to the primary carrier; they are now marked sent.", false, "1234.837"},
        {"secondary send OK", false, true, false, 2, {yes}, false, Road::Sent, 0, 1,
         "tables|build PS|report|transmit|mark2|receive|finish", "Do you wish to send claims now?|The file 1234.837 went to the clearinghouse with 2 professional claims, "
         "billed to the secondary carrier; they are now marked sent.", false, "1234.837"},
        {"send failed", false, true, false, 2, {yes}, false, Road::NotSent, 0, 0,
         "tables|build PP|report|transmit|finish", "Do you wish to send claims now?", false, ""},
        {"dispatch throws after the upload", false, true, false, 2, {yes}, false, Road::ThrowsAfterUpload, 0, 0,
         "tables|build PP|report|transmit|mark1|finish", "Do you wish to send claims now?|The file 1234.837 went to the clearinghouse with 2 professional claims, "
         "billed to the primary carrier; they are now marked sent.", false, "1234.837", true},
        {"dispatch throws before the upload", false, true, false, 2, {yes}, false, Road::ThrowsBeforeUpload, 0, 0,
         "tables|build PP|report|transmit|finish", "Do you wish to send claims now?", true, "", true},
        // A dial-up send leaves the file in the working folder: the copy is made from there.
        {"dial-up send with no reports", false, true, false, 2, {yes}, false, Road::Sent, 0, 0,
         "tables|build PP|report|transmit|mark1|receive|finish", "Do you wish to send claims now?|The file 1234.837 went to the clearinghouse with 2 professional claims, "
         "billed to the primary carrier; they are now marked sent.", true, "1234.837",
         false, true},
        {"dial-up send with 3 reports", false, true, false, 2, {yes}, false, Road::Sent, 3, 0,
         "tables|build PP|report|transmit|mark1|receive|reports|finish", "Do you wish to send claims now?|The file 1234.837 went to the clearinghouse with 2 professional claims, "
         "billed to the primary carrier; they are now marked sent.", true,
         "1234.837", false, true},
        {"send in test mode is told", false, true, false, 2, {yes}, false, Road::Sent, 0, 0,
         "tables|build PP|report|transmit|mark1|receive|finish",
         "Do you wish to send claims now?|The claims were sent in test mode: the EDI receiver's Transmission Mode is "
         "not \"Production\", so the clearinghouse takes the file as a test and the claims stay ready to send (they "
         "are not marked sent). Once the clearinghouse accepts live claims, set the Transmission Mode to "
         "\"Production\" and send them again.",
         false, "1234.837", false, false, true},
        {"build only in test mode sends nothing to tell", false, true, false, 2, {yes}, true, Road::Sent, 0, 0,
         "tables|build PP|report|mark1|finish", "Do you wish to send claims now?", true, "1234.837", false, false, true},
    };
    for (const Road &road : roads) {
        // Names the row in a failure, as all rows share the same checks.
        SCOPED_TRACE(road.name);
        ran.clear();
        prompter.shown.clear();
        // A row that ends before its question would otherwise hand its answer to the next row.
        prompter.answers.clear();
        for (const QVariant &answer : road.answers)
            prompter.queue(answer);
        // The export folder is compared by its full list of files, so a copy from the previous row
        // would count against this one.
        for (const QString &name : QDir(exports.path()).entryList(QDir::Files))
            QFile::remove(exports.file(name));
        // QFile::rename does not overwrite: a file left here would make the move in the transmit
        // step fail, and the claim file would stay in the working folder.
        QFile::remove(reports.file(QStringLiteral("1234.837")));
        // Some rows, such as "build only", keep the claim file, and it would falsify the fileKept
        // check of a later row that writes none.
        QFile::remove(claimFile);

        SendRoad::Options options;
        options.clearinghouseCode = QStringLiteral("AVAILITY");
        options.buildOnly = road.buildOnly;
        options.exportFolder = exports.path();
        options.reportsFolder = reports.path();
        SendRoad sendRoad(prompter, steps(road));
        SendRoad::Form form{QStringList(11, QString()), road.sequence, road.diagnostic};
        // A flag instead of EXPECT_THROW, so that rows with and without an exception go through
        // the same checks afterwards.
        bool threw = false;
        try {
            sendRoad.SendClaims(QStringLiteral("P"), form, options);
        } catch (const std::runtime_error &) {
            threw = true;
        }
        EXPECT_EQ(threw, road.throws);
        // Compares order as well as presence: in "send OK" the mark must come after the transmit
        // and before the receive.
        EXPECT_EQ(ran.join('|'), QString::fromLatin1(road.ran));
        EXPECT_EQ(prompter.shown.join('|'), QString::fromLatin1(road.messages));
        EXPECT_EQ(QFileInfo::exists(claimFile), road.fileKept);
        EXPECT_EQ(QDir(exports.path()).entryList(QDir::Files).join('|'), QString::fromLatin1(road.exported));
        // Sending marks claims sent: Return at the send question sends nothing. The build's error
        // report only shows.
        std::vector<platform::Prompter::Answer> defaults;
        // In the order asked: the error report question comes first with Yes as its default, then
        // the send question with No. The row with build errors therefore expects Yes, No, and a
        // row that asks nothing expects an empty list.
        if (road.buildFailed)
            defaults.push_back(platform::Prompter::Answer::Yes);
        if (prompter.shown.contains(QStringLiteral("Do you wish to send claims now?")))
            defaults.push_back(platform::Prompter::Answer::No);
        EXPECT_EQ(prompter.defaults, defaults);
        // Cleared like the other records, or the next row would be compared with this row's
        // defaults as well.
        prompter.defaults.clear();
    }
}

// A copy for the Claims Export Directory that cannot be made after a send is told, with the reason.
TEST_F(SendRoadTest, AnExportCopyThatCannotBeMadeIsTold)
{
    // steps() reads the script fields and nothing here reads the expected ones, so those are left
    // empty.
    Road road{"send OK", false, true, false, 2, {}, false, Road::Sent, 0, 0, "", "", false, ""};
    const QString missing = exports.path() + QStringLiteral("gone/");
    const QString blocked = exports.file(QStringLiteral("blocked"));
    // A folder named like the copy makes the copying itself fail although the export folder
    // exists; the other case fails because the folder is missing.
    QDir().mkpath(blocked + QStringLiteral("/1234.837"));   // a folder where the copy would go
    for (const QString &folder : {missing, blocked}) {
        SCOPED_TRACE(folder.toStdString());
        prompter.shown.clear();
        prompter.warnings.clear();
        // Both runs reach the send question, so each needs its own answer.
        prompter.queue(true);
        SendRoad::Options options;
        options.clearinghouseCode = QStringLiteral("AVAILITY");
        options.exportFolder = folder;
        options.reportsFolder = reports.path();
        SendRoad(prompter, steps(road)).SendClaims(QStringLiteral("P"), {QStringList(11, QString()), 0, false}, options);
        // ASSERT, because the lines below index the list. One failed copy gives one warning.
        ASSERT_EQ(prompter.warnings.size(), 1) << prompter.shown.join('|').toStdString();
        EXPECT_TRUE(prompter.warnings[0].startsWith(
            QStringLiteral("No copy of 1234.837 was made in the Claims Export Directory %1: ").arg(folder)));
        // The wording of the reason is fixed just for the missing folder; for the blocked copy the
        // test checks the text around it.
        if (folder == missing) {
            EXPECT_TRUE(prompter.warnings[0].contains(QStringLiteral(": the folder does not exist.")));
        }
        EXPECT_TRUE(prompter.warnings[0].endsWith(QStringLiteral("Check the folder in Program Setup.")));
    }
}

TEST(SendRoadReport, LabelsAndTitleFollowKindSequenceAndDataVersion)
{
    SendRoad::Options options;
    options.dataVersion = 25;
    // Set for both setups below, yet it reaches the report in the first one alone.
    options.npiOnly = true;
    options.reportStyle = 1;
    // Sequence 1 becomes "Secondary" and charge insurance 2, as the numbers for the report start
    // at 1 while the form's start at 0.
    const VerificationReportSetup institutional = SendRoad::reportSetup(QStringLiteral("I"), QStringLiteral("/w/X123.837"), 1, options);
    EXPECT_EQ(institutional.claimKindLabel, QStringLiteral("Institutional"));
    EXPECT_EQ(institutional.claimKindLabel2, QStringLiteral("Institutional"));
    EXPECT_EQ(institutional.npiOnly, true);
    EXPECT_EQ(institutional.sequenceLabel, QStringLiteral("Secondary"));
    // The report decides by values, never by its captions.
    EXPECT_TRUE(institutional.institutional);
    EXPECT_EQ(institutional.chargeInsurance, 2);
    // The title takes the file name without its folder.
    EXPECT_EQ(institutional.title, QStringLiteral("EMC Verification Report X123.837"));
    // Follows from the report style 1 set above.
    EXPECT_TRUE(institutional.summary);

    // The rest of the options stay as they were, npiOnly included.
    options.dataVersion = 26;
    const VerificationReportSetup professional = SendRoad::reportSetup(QStringLiteral("P"), QStringLiteral("/w/NODOT"), 0, options);
    EXPECT_EQ(professional.claimKindLabel2, QStringLiteral("Professional"));
    EXPECT_FALSE(professional.institutional);
    EXPECT_EQ(professional.chargeInsurance, 1);
    // Unset, not false: at data version 26 the professional report gets no value at all, although
    // options.npiOnly is still true.
    EXPECT_FALSE(professional.npiOnly.has_value());
    EXPECT_EQ(professional.sequenceLabel, QStringLiteral("Primary"));
    // A name without an extension goes into the title unchanged.
    EXPECT_EQ(professional.title, QStringLiteral("EMC Verification Report NODOT"));
}

}  // namespace

// The practice's claims are one road's at a time: a road finds them held by another workstation and
// does nothing but say so; one that takes them holds them from the verification tables to the
// marking, and lets them go before the receive. On the PostgreSQL run the own tables are on the server.
class SendRoadLockTest : public SendRoadTest {
protected:
    // A workstation is played by a connection of its own to this one folder, so locks taken
    // through different connections meet in the same place.
    SendRoadLockTest() { own.openFolder(work.path()); }

    // Whether another workstation could take the claims now.
    bool freeForAnother()
    {
        platform::db::Connection other;
        other.openFolder(work.path());
        // Tries to take the lock through a second connection. The lock object is a temporary, so a
        // successful try lets go again at the end of the statement and does not stand in the
        // road's way.
        return ClaimRoadLock(other).take();
    }

    // A member of the derived class, so it is closed before the base class removes the temporary
    // folder it is open on.
    platform::db::Connection own;
};

TEST_F(SendRoadLockTest, AnotherWorkstationsRoadKeepsThisOneFromStartingAndOnlyUntilTheClaimsAreMarked)
{
    // Just the script matters here; the expected fields are empty because this test states its
    // expectations itself.
    const Road road{.name = "send OK", .answers = {true}, .ran = "", .messages = "", .fileKept = false, .exported = ""};
    SendRoad::Steps s = steps(road);
    // A null pointer tells the road that the claims are taken elsewhere. Otherwise the road owns
    // the lock and releases it by letting go of the pointer.
    s.claimRoad = [this]() -> std::unique_ptr<ClaimRoadLock> {
        auto claims = std::make_unique<ClaimRoadLock>(own);
        return claims->take() ? std::move(claims) : nullptr;
    };
    QStringList held;   // whether another workstation was kept out, at each step
    // Wraps a step so that it first notes whether another workstation could get in. The old
    // function is copied into next before f is overwritten; without that copy the wrapper would
    // call itself.
    const auto step = [&](const char *name, std::function<void()> &f) {
        f = [&held, name, next = f, this] {
            held << QStringLiteral("%1 %2").arg(QLatin1String(name), freeForAnother() ? "free" : "held");
            next();
        };
    };
    step("tables", s.prepareTables);
    step("receive", s.receiveOnly);
    // Wrapped by hand, since this step takes an argument and returns a value and so does not fit
    // the helper above. The original is copied first for the same reason.
    const auto mark = s.markBilled;
    s.markBilled = [&, mark](int sequence) {
        held << QStringLiteral("mark %1").arg(freeForAnother() ? "free" : "held");
        return mark(sequence);
    };
    SendRoad::Options options;
    options.clearinghouseCode = QStringLiteral("AVAILITY");
    options.reportsFolder = reports.path();
    const SendRoad::Form form{QStringList(11, QString()), 0, false};

    {
        // The block ends the other workstation's lock together with its connection, which frees
        // the claims for the second run below.
        platform::db::Connection otherWorkstation;
        otherWorkstation.openFolder(work.path());
        ClaimRoadLock theirs(otherWorkstation);
        ASSERT_TRUE(theirs.take());
        SendRoad(prompter, s).SendClaims(QStringLiteral("P"), form, options);
        // An empty list also covers the finish step: a road that was turned away runs none of the
        // recorded steps.
        EXPECT_TRUE(ran.isEmpty()) << ran.join('|').toStdString();   // no tables, no build, no guard
        EXPECT_EQ(prompter.shown, QStringList{QStringLiteral(
                                      "Claims are being built or sent at another workstation. Try again when it has finished.")});
        EXPECT_TRUE(held.isEmpty());
    }

    prompter.shown.clear();
    // Queued just now, because the run that was turned away asks nothing and would have left the
    // answer behind.
    prompter.queue(true);
    SendRoad(prompter, s).SendClaims(QStringLiteral("P"), form, options);
    EXPECT_EQ(ran.join('|'), QStringLiteral("tables|build PP|report|transmit|mark1|receive|finish"));
    // Held from the first step through the marking, and already free at the receive, so a long
    // download does not keep other workstations waiting.
    EXPECT_EQ(held, (QStringList{"tables held", "mark held", "receive free"}));
    // Nothing is left locked once the road has returned.
    EXPECT_TRUE(freeForAnother());
}
