#include "claims/windows/TfrmVerificationRpt.h"

#include "VerificationFixture.h"
#include "platform/ScriptedPrompter.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/widgets/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

TEST(TfrmVerificationRpt, ShowsTheReportWithWhatTheCallerSet)
{
    VerificationFixture f;
    platform::ScriptedPrompter prompter;
    TfrmVerificationRpt frm({f.dm, f.run, f.clock, prompter}, nullptr);
    QStringList shown;
    bool print = false;
    frm.preview = [&](const report::Document &doc) {
        shown = doc.texts();
        shown.prepend(doc.title);
        return print;
    };

    frm.QRLabel42 = QStringLiteral("Professional");
    frm.QRLabel48 = QStringLiteral("Secondary");
    frm.QRLabel57 = QStringLiteral("NPI Only: Y");
    frm.QuickRep1Title = QStringLiteral("CLM0042.QRP");
    frm.chargeInsurance = 2;
    print = true;
    frm.Show837();
    EXPECT_EQ(shown.first(), QStringLiteral("CLM0042.QRP"));
    for (const char *expected : {"Professional", "Secondary", "NPI Only: Y", "Total Amount 125.00"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(expected))) << expected;
    EXPECT_TRUE(frm.printed());

    frm.QRLabel58 = QStringLiteral("Profesional");
    frm.QRLabel68 = QStringLiteral("Primary");
    frm.chargeInsurance = 1;
    print = false;
    frm.Show837Summary();
    EXPECT_EQ(shown.first(), QStringLiteral("EMC Verification Report"));
    for (const char *expected : {"Profesional", "Primary", "Total Amount 165.50", "Claim Count 3"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(expected))) << expected;
    EXPECT_FALSE(frm.printed());
}

TEST(ReportPreview, OpensMaximisedSavesAsPdfRefusesOtherFilesAndIsNotAPrint)
{
    testsupport::TempDir dir;
    report::Report r;
    r.title = QStringLiteral("CLM0042.QRP");
    r.pageHeader = report::Band(QStringLiteral("pageHeader"), 20);
    r.pageHeader.label(QStringLiteral("EMC Verification"), QRectF(0, 0, 200, 14));
    QList<report::Output> heard;
    r.afterPrint = [&heard](report::Output o) { heard.append(o); };
    const report::Document doc = report::Layout(QDateTime(QDate(2024, 3, 5), QTime(9, 0))).run(r);

    const QString notPdf = dir.file(QStringLiteral("old.QRP"));
    testsupport::writeFile(notPdf, QByteArray("QRP rendered report"));
    platform::ScriptedPrompter prompter;
    prompter.queue(dir.file(QStringLiteral("saved.pdf")));
    prompter.queue(notPdf);

    bool maximised = false;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        maximised = dialog->windowState().testFlag(Qt::WindowMaximized);
        for (const char *name : {"actSaveReport", "actOpenReport"}) {
            QAction *action = dialog->findChild<QAction *>(QString::fromLatin1(name));
            ASSERT_NE(action, nullptr) << name;
            action->trigger();
        }
        static_cast<QDialog *>(dialog)->reject();
    });
    report::ReportPreview preview(prompter);
    EXPECT_FALSE(preview.exec(doc));
    EXPECT_TRUE(maximised);
    EXPECT_TRUE(testsupport::readFile(dir.file(QStringLiteral("saved.pdf"))).startsWith("%PDF-"));
    EXPECT_EQ(prompter.shown, (QStringList{QStringLiteral("Save Report"), QStringLiteral("Open Saved Report"),
                                           QStringLiteral("This file is not a saved report. Saved reports are PDF files: ") + notPdf}));
    EXPECT_EQ(heard, (QList<report::Output>{report::Output::Preview, report::Output::Pdf}));
}
