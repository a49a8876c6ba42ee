/*
 * Turns a report file into lines for the window and for the printer. The bytes are split into
 * lines, passed to a converter where one applies, and brought back as Qt strings. The window and
 * the two ways of printing each choose their conversions separately, so a change to one choice
 * does not reach the others.
 */
#include "reports/browse/ReportDisplay.h"

#include "reports/converters/ReportConverters.h"
#include "reports/index/ReportFileMoves.h"

#include <QFile>
#include <QFileInfo>

namespace reportdisplay {

namespace {

// Latin-1 gives one character for one byte, so text read here and sent back through toLines
// reaches a converter with its bytes unchanged.
QStringList toStrings(const reports::ReportLines &lines)
{
    QStringList out;
    out.reserve(qsizetype(lines.size()));
    for (const std::string &line : lines)
        out.append(QString::fromLatin1(line.data(), qsizetype(line.size())));
    return out;
}

reports::ReportLines toLines(const QStringList &lines)
{
    reports::ReportLines out;
    out.reserve(std::size_t(lines.size()));
    for (const QString &line : lines)
        out.push_back(line.toLatin1().toStdString());
    return out;
}

bool is(const QString &value, std::initializer_list<const char *> any)
{
    for (const char *one : any) {
        if (value == QLatin1String(one))
            return true;
    }
    return false;
}

// The empty line goes in first and the file line above it, so the result starts with "File: " and
// the name, then a blank line, then the report.
QStringList underFileLine(const QString &fileName, QStringList lines)
{
    lines.prepend(QString());
    lines.prepend(QStringLiteral("File: ") + fileName);
    return lines;
}

}  // namespace

QStringList fileLines(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty list as an empty file; a caller that must
    // tell them apart has to check first, as viewOf does.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    return toStrings(reports::ReportLinesFromText(std::string_view(text.constData(), std::size_t(text.size()))));
}

View viewOf(const QString &reportsFolder, const EdiFilesStore::Row &row, const QString &clearinghouseCode)
{
    const QString path = reportsindex::reportPath(reportsFolder, row.fileName);
    View view;
    // Presence is tested before the kind, so a missing PDF or XML report is shown as missing too.
    if (!QFileInfo(path).isFile()) {
        view.kind = View::Kind::Missing;
        view.lines = {QStringLiteral("File could not be found.")};
    } else if (row.ext == QLatin1String("XML")) {
        view.kind = View::Kind::Xml;
        view.lines = fileLines(path);
    } else if (row.ext == QLatin1String("PDF")) {
        view.kind = View::Kind::Pdf;
        view.lines = {QStringLiteral("This file is an Adobe PDF. It must be viewed with Adobe Acrobat. Click on the "
                                     "View Menu, then Open PDF File.")};
    } else {
        view.lines = fileLines(path);
        const std::string ch = clearinghouseCode.toStdString();
        // With no converter for this extension and clearinghouse, the raw lines stay and the
        // colour remains Plain.
        if (const reports::ReportConverter convert = reports::DisplayConverterFor(row.ext.toStdString(), ch)) {
            const reports::ConvertedReport converted = convert(toLines(view.lines), ch);
            view.lines = toStrings(converted.lines);
            view.colour = converted.colour;
        }
    }
    return view;
}

QStringList selectedPrintLines(const QString &reportsFolder, const EdiFilesStore::Row &row,
                               const QString &clearinghouseCode, const QStringList &shownLines)
{
    const QString &ext = row.ext;
    // These kinds print the lines passed in, so shownLines must belong to this same row. Other
    // kinds are read again from the file, even if the window shows them converted.
    const bool converted = is(ext, {"EBR", "997", "27S"})
                           || (clearinghouseCode == QLatin1String("AVAILITY") && is(ext, {"DPR", "IBR"}))
                           || (clearinghouseCode == QLatin1String("PRACTICEINSIGHT") && ext == QLatin1String("RSP"));
    return underFileLine(row.fileName, converted ? shownLines : fileLines(reportsindex::reportPath(reportsFolder, row.fileName)));
}

QStringList batchPrintLines(const QString &reportsFolder, const EdiFilesStore::Row &row,
                            const QString &clearinghouseCode)
{
    const QStringList raw = fileLines(reportsindex::reportPath(reportsFolder, row.fileName));
    const bool availity = clearinghouseCode == QLatin1String("AVAILITY");
    // Stays null for the kinds printed raw. The choice is narrower than in selectedPrintLines: a
    // 27S report, or an RSP from PRACTICEINSIGHT, is printed here as it stands in the file.
    reports::ConvertedReport (*convert)(const reports::ReportLines &) = nullptr;
    if (row.ext == QLatin1String("EBR"))
        convert = reports::ConvertEBR;
    else if (row.ext == QLatin1String("997"))
        convert = reports::Convert997;
    else if (availity && row.ext == QLatin1String("DPR"))
        convert = reports::ConvertDPR;
    else if (availity && row.ext == QLatin1String("IBR"))
        convert = reports::ConvertIBR;
    return underFileLine(row.fileName, convert ? toStrings(convert(toLines(raw)).lines) : raw);
}

bool isPdfFile(const QString &path)
{
    QFile file(path);
    // Goes by the content, not the extension. A file shorter than five bytes yields fewer from
    // read and so does not match.
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

}  // namespace reportdisplay
