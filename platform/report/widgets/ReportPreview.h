#pragma once

#include "platform/report/ReportDocument.h"

#include <QString>

class QPrintPreviewDialog;
class QWidget;

namespace platform {
class Prompter;
}

namespace report {

// The modal preview of a laid-out report: a print preview, maximised and zoomed to show the whole
// page, from which the user prints (after the print dialog), saves the report as a PDF file ("Save")
// or opens a saved one with the desktop's PDF viewer ("Open"). Every command of its tool bar has a
// letter that Alt presses, named in its hint.
class ReportPreview {
public:
    ReportPreview(platform::Prompter &prompter, QWidget *parent = nullptr) : prompter_(prompter), parent_(parent) {}

    // Shows the document in a preview whose save and open choices start in `folder` (the folder the
    // report's files belong in; see platform::shellfolders::startFolder when it does not exist). True
    // when it went to a printer.
    static bool show(const Document &document, platform::Prompter &prompter, QWidget *parent, const QString &folder);

    // The folder the save and open choices start in.
    void setFolder(const QString &folder) { folder_ = folder; }

    // Shows the document until the user closes the preview. Returns true when it went to a printer;
    // the document's after-print hooks hear of the preview and of every print.
    bool exec(const Document &document);

    // What "Save" and "Open" do once the user has chosen a file.
    bool save(const Document &document, const QString &path);
    bool open(const QString &path);

private:
    void addFileActions(QPrintPreviewDialog &dialog, const Document &document);

    platform::Prompter &prompter_;
    QWidget *parent_;
    QString folder_;
};

}  // namespace report
