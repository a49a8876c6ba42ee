#pragma once

// The 835 XML documents as files of the reports folder: writing and registering the document of an
// 835, cutting an 835 into one file per transaction set, and reading a document back as text.

#include "platform/db/Connection.h"
#include "reports/converters/ConvertedReport.h"
#include "reports/converters/Era835XmlWriter.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace reports {

class Era835XmlFiles {
public:
    // `reports` is the connection on the reports folder's tables; `lookups` describe the codes of the
    // summary (a function left empty: that support table does not exist).
    Era835XmlFiles(platform::db::Connection &reports, QString reportsFolder, Era835XmlLookups lookups);

    struct Written {
        bool ok = false;
        QString xmlPath;   // reports folder + the 835's name with "XML" as its extension
        QString message;   // why nothing was written
    };

    // Convert835toXML: writes the document of the 835 at `path835` into the reports folder, replacing a
    // document of that name, and registers it in the reports index (EXT "XML", Type 9, dated by its
    // payment date or else the 835's date, with payer, check number and amount) as one unit.
    Written Convert835toXML(const QString &path835);

    struct Split {
        QStringList files;      // one 835 per transaction set
        QStringList messages;   // repeated envelope segments, a file that cannot be split
    };

    // Convert835toXML2: when the 835's document is not in the reports folder yet, or `redo` is set, the
    // document and its row are removed and the 835 (rewritten one segment a line, its date kept) is cut
    // into one file per transaction set in `workingFolder` + "other/", named by the 835's name, the
    // set's number in four digits and ".835". An 835 without exactly one interchange is moved into the
    // reports folder's "other/" instead.
    Split Convert835toXML2(const QString &path835, bool redo, const QString &workingFolder);

    // The name of an 835's document: its upper-case name with "XML" as its extension.
    static QString xmlNameOf(const QString &path835);

private:
    platform::db::Connection &db_;
    QString reportsFolder_;
    Era835XmlLookups lookups_;
};

// Convert835XMLtoTXT on a file: the text of the document at `xmlPath`; nothing when it does not exist or
// cannot be read.
std::optional<ReportLines> Era835XmlTextOfFile(const QString &xmlPath);

}  // namespace reports
