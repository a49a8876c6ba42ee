#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reads back what Qt's PDF writer put into a file of plain text in one font: the document title and
// the text lines (one per text object), in the order they are drawn. Enough to check printed reports.
namespace pdftext {

QString title(const QByteArray &pdf);
QStringList lines(const QByteArray &pdf);
int pageCount(const QByteArray &pdf);

}  // namespace pdftext
