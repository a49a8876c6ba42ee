#include "remittance/reports/windows/TfrmRemittanceRpt.h"

#include "EobFixture.h"
#include "platform/Clock.h"
#include "remittance/reports/RemittanceReports.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct Window {
    platform::FixedClock clock{QDateTime(QDate(2024, 3, 9), QTime(10, 15))};
    QString reportsFolder;
    testsupport::ScriptedPrompter prompter;
    TfrmRemittanceRpt frm{{reportsFolder, clock, prompter}, nullptr};
    QStringList shown;

    // The preview renders the document, then the user prints it `prints` times and closes it.
    void previewPrinting(int prints)
    {
        frm.preview = [this, prints](const report::Document &doc) {
            shown = doc.texts();
            doc.printed(report::Output::Preview);
            for (int i = 0; i < prints; ++i)
                doc.printed(report::Output::Printer);
            return prints > 0;
        };
    }
};

}  // namespace

// The printed flag: true once the EOB's claims went to a printer from the preview; not after closing
// the preview unprinted, nor after printing the provider-level part alone, the legend or the
// posting report.
TEST(TfrmRemittanceRpt, PrintedFlagCountsPrintsOfTheEobClaims)
{
    EobFixture f;
    Window w;
    struct Case {
        const char *what;
        int prints;
        std::function<void()> show;
        bool printed;
    } cases[] = {
        {"EOB closed", 0, [&] { w.frm.Show835(f.folders.work, EraClaimFilter::all()); }, false},
        {"EOB printed once", 1, [&] { w.frm.Show835(f.folders.work, EraClaimFilter::all()); }, true},
        {"EOB printed twice", 2, [&] { w.frm.Show835(f.folders.work, EraClaimFilter::denied()); }, true},
        {"provider part alone", 1, [&] { w.frm.Show835(f.folders.work, EraClaimFilter::account(QStringLiteral("NOBODY"))); }, false},
        {"legend", 1, [&] { w.frm.Show835Legend(f.folders.work); }, false},
        {"posting report", 1, [&] { w.frm.ShowPostingReport(f.folders.work, EraClaimFilter::postable()); }, false},
    };
    for (const Case &c : cases) {
        w.previewPrinting(c.prints);
        c.show();
        EXPECT_EQ(w.frm.printed(), c.printed) << c.what;
        EXPECT_FALSE(w.shown.isEmpty()) << c.what;
    }
    // The posting report's running values stay until the next report.
    ASSERT_NE(w.frm.remittanceReports(), nullptr);
    EXPECT_EQ(w.frm.remittanceReports()->paymentsApplied(), platform::Money::fromUnits(2005000));
    EXPECT_TRUE(w.shown.contains(QStringLiteral("Total Adjustments Applied: 75.25")));
}

// The real preview, offscreen: it shows the EOB under its title; saving it as a PDF file is not a
// print, and closing it leaves the printed flag false.
TEST(TfrmRemittanceRpt, PreviewSavesWithoutCountingAPrint)
{
    EobFixture f;
    Window w;
    const QString saved = f.folders.dir.file(QStringLiteral("eob.pdf"));
    w.prompter.queue(saved);
    QString title;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        QAction *save = dialog->findChild<QAction *>(QStringLiteral("actSaveReport"));
        ASSERT_NE(save, nullptr);
        save->trigger();
        static_cast<QPrintPreviewDialog *>(dialog)->reject();
    });
    w.frm.Show835(f.folders.work, EraClaimFilter::all());
    EXPECT_EQ(title, QStringLiteral("Tessaline EOB"));
    EXPECT_FALSE(w.frm.printed());
    EXPECT_EQ(w.frm.remittanceReports()->printCounter(), 2);
    EXPECT_TRUE(testsupport::readFile(saved).startsWith("%PDF-"));
}
