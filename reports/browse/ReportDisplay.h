#pragma once

#include "reports/converters/ConvertedReport.h"
#include "reports/index/EdiFilesStore.h"

#include <QString>
#include <QStringList>

// What the reports window shows of a row of the reports index, and what it prints of it: the file
// from the reports folder, converted to readable text by its kind and the clearinghouse.
namespace reportdisplay {

struct View {
    enum class Kind {
        Text,      // the report, converted where a converter reads its kind
        Missing,   // the file is not in the reports folder
        Pdf,       // a PDF file, opened with the desktop's viewer instead
        Xml,       // an XML report, shown as its text
    };
    Kind kind = Kind::Text;
    QStringList lines;
    reports::ReportColour colour = reports::ReportColour::Plain;
};

// The file's lines as they stand in the file (CR LF, CR or LF end a line).
QStringList fileLines(const QString &path);

View viewOf(const QString &reportsFolder, const EdiFilesStore::Row &row, const QString &clearinghouseCode);

// "Print Selected Report": the converted text shown for the kinds printed that way (EBR, 997, 27S;
// DPR and IBR from AVAILITY; RSP from PRACTICEINSIGHT), else the file as it is; under the line
// "File: " + the file name.
QStringList selectedPrintLines(const QString &reportsFolder, const EdiFilesStore::Row &row,
                               const QString &clearinghouseCode, const QStringList &shownLines);
// "Print All Unprinted Reports": EBR and 997 converted whatever the clearinghouse, DPR and IBR from
// AVAILITY, everything else as it is; under the line "File: " + the file name.
QStringList batchPrintLines(const QString &reportsFolder, const EdiFilesStore::Row &row,
                            const QString &clearinghouseCode);

// Whether a file begins as a PDF file does ("%PDF-").
bool isPdfFile(const QString &path);

}  // namespace reportdisplay
