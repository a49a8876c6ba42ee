#pragma once

#include "../EraTestFolders.h"

#include "platform/report/ReportDocument.h"

#include <QString>
#include <QStringList>

// The remittance of tests/fixtures/remittance/basic.835 read into its working tables for carrier ACME,
// then reviewed and partly posted by writing the verdicts directly:
//   claim 1 SMITHJ0001234 (paid, forwarded to SECONDARY MUTUAL): "Can be posted", payer sequence 1;
//       line 1 (99213, pays 100.00) applies, not yet posted; its adjustments CO-45 30.00 applies,
//       CO-253 2.50 ("No adjustment code") and PR-1 17.50 do not;
//       line 2 (71020, pays 100.50) applies and is posted (payment entry 57); CO-45 40.00 and CO-42 5.25
//       apply, CO-97 4.25 and PR-2 0.00 do not;
//   claim 2 DOEJANE01235 (denied, no lines): "Can not be posted", "Non-Payment of claim";
//   claim 3 SMITHJ0001236 (reversal): "Can not be posted", "Chart Number not found."; its line does not
//       apply, its adjustment CO-45 -20.00 does.
// The file's PLB holds WO:ABC123 -25.00, FB 10.25 and L6:INT1 -3.50.
class EobFixture {
public:
    // `reviewed` false leaves the tables as the reader wrote them.
    explicit EobFixture(bool reviewed = true);

    // Removes every provider-level adjustment.
    void dropProviderAdjustments();

    EraTestFolders folders;
};

// The document saved as a PDF file and read back with pdftotext (layout kept): its lines, without
// empty ones and with runs of blanks made single.
QStringList pdfLines(const report::Document &document, const QString &folder);
// The first line holding every one of `parts`; empty when none does.
QString lineWith(const QStringList &lines, const QStringList &parts);
