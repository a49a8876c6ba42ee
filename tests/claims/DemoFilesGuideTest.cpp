// The 837 files of the demo practice, and the golden files of the claim loops, read against the
// 4010A1 guides by an independent checker (GuideCheck): every segment and element the builder writes.
#include "tests/claims/GuideCheck.h"
#include "tests/support/DemoGoldenBuild.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The file part of a built or golden text: after "-- file as written" when the build had messages.
QByteArray filePart(const QByteArray &text)
{
    const qsizetype written = text.indexOf("-- file as written\n");
    return written >= 0 ? text.mid(written) : text;
}

// Whole claim files whose golden text has no build messages: the files the program would send.
TEST(GuideCheck, GoldenFilesFollowTheGuides)
{
    for (const char *kind : {"professional", "institutional"}) {
        const QDir folder(testsupport::fixturePath(QStringLiteral("claims/%1").arg(QLatin1String(kind))));
        const QStringList names = folder.entryList({QStringLiteral("*.txt")}, QDir::Files);
        ASSERT_FALSE(names.isEmpty());
        for (const QString &name : names) {
            SCOPED_TRACE(name.toStdString());
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            if (text.startsWith("-- build messages"))
                continue;
            EXPECT_EQ(guidecheck::check(text, QLatin1String(kind) == QLatin1String("institutional")), QStringList());
        }
    }
}

// Every claim of the demo practice, professional and institutional, primary and secondary, on the
// data layouts 24 to 28.
TEST(GuideCheck, DemoPracticeFilesFollowTheGuides)
{
    for (int dataVersion : {24, 25, 26, 28}) {
        for (const char *claimType : {"P", "I"}) {
            for (const char *sequence : {"P", "S"}) {
                SCOPED_TRACE(QStringLiteral("data version %1, claim type %2, sequence %3")
                                 .arg(dataVersion)
                                 .arg(QLatin1String(claimType), QLatin1String(sequence))
                                 .toStdString());
                demogolden::Request request;
                request.dataVersion = dataVersion;
                request.claimType = QLatin1String(claimType);
                request.receiver = request.claimType == QLatin1String("I") ? QStringLiteral("DEMUB") : QStringLiteral("DEMO01");
                request.sequence = QLatin1String(sequence);
                const QByteArray text = demogolden::build(request);
                EXPECT_FALSE(text.startsWith("-- build messages")) << text.left(2000).toStdString();
                EXPECT_TRUE(text.contains("CLM*")) << text.left(2000).toStdString();
                EXPECT_EQ(guidecheck::check(filePart(text), request.claimType == QLatin1String("I")), QStringList());
            }
        }
    }
}

// The checker finds the faults it looks for.
TEST(GuideCheck, FindsWhatTheGuidesForbid)
{
    const QByteArray head = "ST*837*0001~BHT*0019*00*1*20111031*1000*CH~";
    const struct {
        const char *what;
        QByteArray segments;   // between the header and SE
        const char *finding;
    } cases[] = {
        {"a provider without a name", "HL*1**20*0~NM1*DN*1~", "NM103 (last or organisation name) is required"},
        {"ambulance origin", "CR1*LB*150*I*A*DH*12*12 MAIN ST~", "CR107 and CR108 are not used"},
        {"ambulance without transport code", "CR1*LB*150**A*DH*12~", "CR103 (transport code) is required"},
        {"billing NPI without tax ID", "HL*1**20*0~NM1*85*2*CLINIC*****XX*1234567893~N3*1 MAIN ST~HL*2*1*22*0~",
         "loop 2010AA has an NPI but no REF*EI or REF*SY"},
        {"total not the lines' sum", "CLM*A-1*68***11::1*Y*A*Y*Y~LX*1~SV1*HC:99213*118*UN*1***1~",
         "CLM02 is not the sum of the line charges (118.00)"},
        {"a control character", "NM1*40*2*RECEIVER\x01*****46*X~", "byte 0x01 is not printable ASCII"},
        {"a caret", "NM1*40*2*O^BRIEN*****46*X~", "\"^\" is outside the X12 character sets"},
        {"a back quote", "N3*12 MAIN `ST~", "\"`\" is outside the X12 character sets"},
        {"a city of one character", "N4*A*TX*75001~", "N401 (city) has at least 2 characters"},
        {"no state", "N4*SPRINGFIELD*NA*62701~", "N402 is a state or province code"},
        {"a subscriber without first name", "NM1*IL*1*SMITH****MI*123~",
         "NM104 (first name) of the subscriber or patient is required"},
        {"a group number of nothing", "REF*IG~", "element 2 is required"},
        {"an exception code off the list", "REF*4N*-5~", "REF*4N takes a code 1 to 7"},
        {"a discharge hour of letters", "DTP*096*TM*XY00~", "DTP needs a qualifier and a date in its format"},
        {"an admission hour with letters", "DTP*435*DT*2011101112abc00~", "DTP needs a qualifier and a date in its format"},
        {"the empty date", "DTP*573*D8*18991230~", "DTP needs a qualifier and a date in its format"},
        {"a value code amount of letters", "HI*BE:01:::abc~", "a value code (BE) carries its amount"},
        {"a modifier of one character", "LX*1~SV1*HC:99213:5*10*UN*1***1~", "a procedure modifier has 2 characters"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray body = head + c.segments;
        const int count = int(body.count('~')) + 1;
        const QStringList findings = guidecheck::check(body + "SE*" + QByteArray::number(count) + "*0001~", false);
        EXPECT_TRUE(findings.join(QLatin1Char('\n')).contains(QLatin1String(c.finding))) << findings.join('\n').toStdString();
    }
}

}  // namespace
