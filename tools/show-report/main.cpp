// show-report <file> [--clearinghouse CODE]: prints what the reports window shows for a received file:
// a line "colour: <plain|blue|red>", then the converted lines. The file's kind comes from its content
// when it is an X12 interchange (997, TA1, 835) and from its name otherwise (27S, EBR, IBR, DPR, RSP);
// an 835 is shown as the text of its XML document. A clearinghouse report is converted as for the
// clearinghouse that sends that kind unless another is named. Exit status 1 with a message for a file
// that cannot be read or shown.

#include "platform/PrivateFiles.h"
#include "reports/converters/ConvertedReport.h"
#include "reports/converters/Era835XmlText.h"
#include "reports/converters/Era835XmlWriter.h"
#include "reports/converters/ReportConverters.h"
#include "reports/converters/ReportSegments.h"
#include "reports/index/EdiFileKinds.h"
#include "x12/SegmentReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <exception>

using namespace reports;

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return 1;
}

// The clearinghouse whose reports come in a kind, for a kind converted only for one.
const char *senderOf(const QString &kind)
{
    if (kind == QLatin1String("EBR") || kind == QLatin1String("IBR") || kind == QLatin1String("DPR"))
        return "AVAILITY";
    if (kind == QLatin1String("RSP") || kind == QLatin1String("INS"))
        return "PRACTICEINSIGHT";
    if (kind == QLatin1String("27S"))
        return "TMHP";
    return "";
}

// Whether an interchange holds an interchange acknowledgment (TA1).
bool holdsTA1(const ReportLines &lines)
{
    bool found = false;
    ForEachX12Segment(lines, [&](const x12::Segment &s, const x12::Separators &) { found = found || s.id() == "TA1"; });
    return found;
}

const char *colourName(ReportColour colour)
{
    switch (colour) {
    case ReportColour::Plain: return "plain";
    case ReportColour::Blue: return "blue";
    case ReportColour::Red: return "red";
    }
    return "plain";
}

}  // namespace

int main(int argc, char **argv)
{
    // Its files hold patient and payment data: none of them is open to other users.
    platform::keepNewFilesFromOthers();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString clearinghouse;
    if (const qsizetype at = args.indexOf(QStringLiteral("--clearinghouse")); at >= 0 && at + 1 < args.size()) {
        clearinghouse = args.at(at + 1).toUpper();
        args.remove(at, 2);
    }
    if (args.size() != 1)
        return fail(QStringLiteral("Usage: show-report <file> [--clearinghouse CODE]"));

    QFile file(args.first());
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Unable to read %1: %2").arg(args.first(), file.errorString()));
    const QByteArray text = file.readAll();
    const QString name = QFileInfo(args.first()).fileName().toUpper();
    const ReportLines lines = ReportLinesFromText(std::string_view(text.constData(), std::size_t(text.size())));

    QString kind = reportsindex::kindOfName(name);
    const bool x12 = x12::SegmentReader::Probe(std::string_view(text.constData(), std::size_t(text.size())));
    if (x12 && kind != QLatin1String("27S")) {
        if (const reportsindex::ContentProbe *probe = reportsindex::probeContent(text))
            kind = QString::fromLatin1(probe->kind);
        else if (holdsTA1(lines))
            kind = QStringLiteral("TA1");
    }
    if (clearinghouse.isEmpty())
        clearinghouse = QString::fromLatin1(senderOf(kind));

    ConvertedReport shown;
    try {
        if (kind == QLatin1String("835")) {
            const Era835XmlDocument document = Era835XmlWriter::Write(lines, name.toStdString(), {});
            shown.lines = Convert835XMLtoTXT(QString::fromStdString(document.xml));
        } else if (const ReportConverter convert = DisplayConverterFor(kind.toStdString(), clearinghouse.toStdString())) {
            const bool readsX12 = kind == QLatin1String("997") || kind == QLatin1String("TA1") || kind == QLatin1String("27S");
            if (readsX12 && !x12)
                return fail(QStringLiteral("%1 is not an X12 interchange: it does not begin with a readable ISA segment.")
                                .arg(args.first()));
            shown = convert(lines, clearinghouse.toStdString());
        } else {
            shown.lines = lines;
        }
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }

    std::printf("colour: %s\n", colourName(shown.colour));
    for (const std::string &line : shown.lines)
        std::printf("%s\n", line.c_str());
    return 0;
}
