#pragma once

#include "platform/report/ReportDocument.h"

#include <QDateTime>

#include <vector>

namespace report {

// Lays reports out into pages: runs every band's before-print hook in printing order, resolves the
// items' texts, and breaks pages. A band that does not fit below what the page already holds starts
// a new page; a band taller than a whole page prints in slices over as many pages as it needs. The
// page header and the column header repeat on every page, the page footer sits at the bottom of each.
class Layout {
public:
    // `now` is what the date and time system values print.
    explicit Layout(QDateTime now) : now_(std::move(now)) {}

    Document run(const Report &report) const { return run(std::vector<const Report *>{&report}); }
    // A composite report: the reports one after the other in one document, each starting on a new
    // page, the page numbers running on through all of them.
    Document run(const std::vector<const Report *> &reports) const;

private:
    QDateTime now_;
};

}  // namespace report
