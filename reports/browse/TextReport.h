#pragma once

#include <QString>
#include <QStringList>

namespace report {
struct Report;
}

// A text report (the lines of a report file, or its readable form) as a report of the report engine:
// one line a row in a fixed-pitch font, `title` naming the print job.
report::Report textReport(const QString &title, const QStringList &lines, const QString &fontFamily, int pointSize);
