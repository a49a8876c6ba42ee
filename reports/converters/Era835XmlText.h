#pragma once

// Renders an 835 XML document (as Era835XmlWriter writes it) into readable text: per transaction the
// check, payer and payee, and the heading of the claim listing with one line per claim.

#include "reports/converters/ConvertedReport.h"

#include <QString>

namespace reports {

ReportLines Convert835XMLtoTXT(const QString &xml);

// The name of the text that the document's rendering stands for: "TXT" in place of the last three
// characters of the document's path.
QString Era835TextPath(const QString &xmlPath);

}  // namespace reports
