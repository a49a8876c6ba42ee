#pragma once

#include "tools/make-demo-practice/ClaimWriter.h"

#include <QDate>
#include <QString>

#include <vector>

namespace demo {

// The claims the claim builder branches on, each under a fixed chart number so a test can find it.
// They are written before the everyday claims, so their claim numbers come first too.
struct NamedCase {
    QString chart;
    QString what;
};
const std::vector<NamedCase> &namedCases();

void writeNamedCases(ClaimWriter &writer, ChartNumbers &charts, const QDate &today, int dataVersion);

}  // namespace demo
