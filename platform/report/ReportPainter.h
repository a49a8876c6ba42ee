#pragma once

#include "platform/report/ReportDocument.h"

#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace report {

// Paints one page of a laid-out report. The painter works in points from the paper's top left corner
// (the caller scales it to the device); `deviceDpi` is the vertical resolution of the device, so that
// fonts keep their point sizes on the page.
void paintPage(QPainter &painter, const Page &page, int deviceDpi);

// Paints pages `first` to `last` (numbers counted from 1 in the document; 0 and 0: every page) onto a
// paged device (a printer or a PDF writer) whose page is the whole paper. Returns false when the
// device cannot be painted on.
bool paintDocument(const Document &document, QPagedPaintDevice &device, int first = 0, int last = 0);

// Saves the document as a PDF file at `path` through a temporary file that replaces the old one only
// when it is complete. On failure returns false with a message in `error`.
bool savePdf(const Document &document, const QString &path, QString *error);

// The PDF file name that a report titled `title` is saved under by default: the title without a short
// extension, made one safe file name ("CLM0001.QRP" → "CLM0001.pdf").
QString pdfFileName(const QString &title);

}  // namespace report
