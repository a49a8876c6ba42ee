// The detailed verification report: receivers, batches, claims with their charges, and the
// summaries of each level.
#include "claims/verification/VerificationReport.h"

#include "platform/report/DisplayMask.h"

using report::Band;
using report::BandPrint;
using report::Item;
using report::Row;

namespace {

const QString Arial = QStringLiteral("Arial");
constexpr qreal Line = 11;   // one row of 8-point text

QFont valueFont()
{
    return QFont(Arial, 8);
}

Item &caption(Band &band, const QString &text, qreal x, qreal y, qreal width)
{
    return band.label(text, QRectF(x, y, width, Line)).bold();
}

Item &value(Band &band, const QString &column, qreal x, qreal y, qreal width, const QString &level = {})
{
    return band.field(column, QRectF(x, y, width, Line)).from(level);
}

// A label whose text the band's hook fills in.
Item &slot(Band &band, const QString &name, qreal x, qreal y, qreal width)
{
    return band.label({}, QRectF(x, y, width, Line)).named(name);
}

bool isTest(const QString &mode)
{
    return mode.toUpper() == QLatin1String("TEST");
}

}  // namespace

report::Report VerificationReport::detailed()
{
    report::Report r;
    r.name = QStringLiteral("QuickRep1");
    r.title = settings_.title;
    r.fixedRows.insert(QStringLiteral("practice"), practiceRow());
    r.beforeReport = [this] { startReport(); };

    // Page header.
    Band &header = r.pageHeader = Band(QStringLiteral("pageHeader"), 70, valueFont());
    header.label(QStringLiteral("EMC Verification"), QRectF(0, 0, 540, 18)).bold().size(14).align(Qt::AlignHCenter | Qt::AlignTop);
    header.field(QStringLiteral("Practice Name"), QRectF(0, 19, 540, 15)).from(QStringLiteral("practice")).size(12)
        .align(Qt::AlignHCenter | Qt::AlignTop);
    caption(header, {}, 0, 40, 150).named(QStringLiteral("lblFlagCount"));
    caption(header, settings_.claimTypeCaption, 380, 36, 160).named(QStringLiteral("QRLabel42")).align(Qt::AlignRight | Qt::AlignTop);
    caption(header, settings_.sequenceCaption, 380, 47, 160).named(QStringLiteral("QRLabel48")).align(Qt::AlignRight | Qt::AlignTop);
    caption(header, settings_.npiOnlyCaption(), 380, 58, 160).named(QStringLiteral("QRLabel57")).align(Qt::AlignRight | Qt::AlignTop);
    header.beforePrint = [this](BandPrint &p) {
        p.item(QStringLiteral("lblFlagCount")).caption = QStringLiteral("Flag Count: ") + QString::number(flagsToShow_);
    };

    r.master = levels();
    report::Level &receivers = r.master;
    report::Level &batches = receivers.children.front();
    report::Level &claims = batches.children.front();
    report::Level &charges = claims.children.front();

    // Receiver.
    Band &receiver = receivers.detail = Band(QStringLiteral("receiver"), 26, valueFont());
    receiver.rule(1);
    caption(receiver, QStringLiteral("EMC Receiver: "), 0, 6, 70);
    value(receiver, QStringLiteral("RECNAME"), 70, 6, 220);
    caption(receiver, QStringLiteral("Mode: "), 300, 6, 35);
    value(receiver, QStringLiteral("TESTPROD"), 335, 6, 80).named(QStringLiteral("TESTPROD"));
    receiver.rule(21);
    receiver.beforePrint = [this](BandPrint &p) {
        startReceiver();
        if (isTest(p.row().text(QStringLiteral("TESTPROD"))))
            flag(p.item(QStringLiteral("TESTPROD")), Yellow);
    };

    // Batch.
    Band &batch = batches.detail = Band(QStringLiteral("batch"), 38, valueFont());
    caption(batch, QStringLiteral("Provider: "), 0, 3, 50);
    value(batch, QStringLiteral("PROVNAME"), 50, 3, 190);
    caption(batch, QStringLiteral("GRP NPI:"), 250, 3, 45).named(QStringLiteral("lblGrpNpi"));
    value(batch, QStringLiteral("GRPNPI"), 295, 3, 75);
    caption(batch, QStringLiteral("NPI:"), 380, 3, 25).named(QStringLiteral("lblProvNpi"));
    value(batch, QStringLiteral("PROVNPI"), 405, 3, 80);
    caption(batch, QStringLiteral("Group #: "), 0, 14, 50).named(QStringLiteral("lblProvGrp"));
    value(batch, QStringLiteral("PROVGRP"), 50, 14, 190).named(QStringLiteral("PROVGRP"));
    caption(batch, QStringLiteral("ID #: "), 250, 14, 45).named(QStringLiteral("lblProvId"));
    value(batch, QStringLiteral("PROVID"), 295, 14, 80).named(QStringLiteral("PROVID"));
    caption(batch, QStringLiteral("Signature On File: "), 380, 14, 85);
    value(batch, QStringLiteral("PROVSOF"), 465, 14, 30).named(QStringLiteral("PROVSOF"));
    caption(batch, QStringLiteral("Insurance"), 0, 25, 50);
    value(batch, QStringLiteral("INSNAME"), 50, 25, 240);
    caption(batch, QStringLiteral("Payer ID: "), 300, 25, 50);
    value(batch, QStringLiteral("PAYOR"), 350, 25, 120);
    batch.beforePrint = [this](BandPrint &p) {
        startBatch();
        const Row &row = p.row();
        // The legacy IDs print only for builds that sent them.
        const bool legacy = settings_.npiOnly == false;
        for (const char *name : {"lblProvGrp", "PROVGRP", "lblProvId", "PROVID"})
            p.item(QString::fromLatin1(name)).visible = legacy;
        if (row.text(QStringLiteral("PROVSOF")) != QLatin1String("Y"))
            flag(p.item(QStringLiteral("PROVSOF")), Yellow);
        if (row.text(QStringLiteral("PROVNPI")).isEmpty()) {
            flag(p.item(QStringLiteral("lblProvNpi")), Yellow);
            if (row.text(QStringLiteral("GRPNPI")).isEmpty())
                flag(p.item(QStringLiteral("lblGrpNpi")), Yellow);
        }
    };

    // Claim.
    Band &claim = claims.detail = Band(QStringLiteral("claim"), 86, valueFont());
    claim.rule(1);
    caption(claim, QStringLiteral("Claim:"), 0, 4, 35);
    value(claim, QStringLiteral("Claim"), 35, 4, 50);
    caption(claim, QStringLiteral("Chart:"), 90, 4, 30);
    value(claim, QStringLiteral("CHART"), 120, 4, 60);
    caption(claim, QStringLiteral("File Control:"), 185, 4, 55);
    value(claim, QStringLiteral("FILECONTROL"), 240, 4, 60, QStringLiteral("receiver"));
    caption(claim, QStringLiteral("Batch: "), 305, 4, 30);
    value(claim, QStringLiteral("BATCHID"), 335, 4, 55, QStringLiteral("batch"));
    caption(claim, QStringLiteral("Accept Assignment: "), 395, 4, 85);
    value(claim, QStringLiteral("PROVAA"), 480, 4, 30).named(QStringLiteral("PROVAA"));
    caption(claim, QStringLiteral("Patient:"), 0, 15, 35);
    value(claim, QStringLiteral("PATNAME"), 35, 15, 180);
    caption(claim, QStringLiteral("Date of Birth: "), 220, 15, 65);
    slot(claim, QStringLiteral("dateOfBirth"), 285, 15, 100);
    caption(claim, QStringLiteral("Assign Benefits: "), 395, 15, 85);
    value(claim, QStringLiteral("PATAB"), 480, 15, 30).named(QStringLiteral("PATAB"));
    caption(claim, QStringLiteral("Policy #:"), 0, 26, 35);
    value(claim, QStringLiteral("PATID"), 35, 26, 120);
    caption(claim, QStringLiteral("Group #:"), 160, 26, 35);
    value(claim, QStringLiteral("PATGRP"), 195, 26, 195);
    caption(claim, QStringLiteral("Release Info: "), 395, 26, 85);
    value(claim, QStringLiteral("PATREL"), 480, 26, 30).named(QStringLiteral("PATREL"));
    caption(claim, QStringLiteral("Facility:"), 0, 37, 35);
    slot(claim, QStringLiteral("facility"), 35, 37, 355);
    caption(claim, QStringLiteral("NPI:"), 395, 37, 25).named(QStringLiteral("lblFacNpi"));
    value(claim, QStringLiteral("FACNPI"), 420, 37, 120);
    caption(claim, {}, 0, 48, 85).named(QStringLiteral("lblReferring"));
    slot(claim, QStringLiteral("referring"), 85, 48, 305);
    caption(claim, QStringLiteral("NPI:"), 395, 48, 25).named(QStringLiteral("lblRefNpi"));
    value(claim, QStringLiteral("REFNPI"), 420, 48, 120);
    for (int i = 1; i <= 4; ++i) {
        const qreal x = (i - 1) * 135;
        caption(claim, QString::number(i) + QLatin1Char(':'), x, 59, 10).named(QStringLiteral("lblDiag%1").arg(i));
        slot(claim, QStringLiteral("diag%1").arg(i), x + 11, 59, 123);
    }
    const QStringList headings{QStringLiteral("Date From"), QStringLiteral("Procedure"), QStringLiteral("Diag"),
                               QStringLiteral("TOS"), QStringLiteral("POS"), QStringLiteral("Units"), QStringLiteral("Modifiers")};
    const qreal headingX[] = {10, 70, 135, 200, 235, 270, 310};
    for (int i = 0; i < headings.size(); ++i)
        caption(claim, headings[i], headingX[i], 73, 60);
    claim.beforePrint = [this](BandPrint &p) {
        startClaim(p.row());
        const Row &row = p.row();
        const QColor missingNpi = settings_.clearinghouseCode == QLatin1String("TMHP") ? Red : Yellow;
        if (row.text(QStringLiteral("PROVAA")) != QLatin1String("A"))
            flag(p.item(QStringLiteral("PROVAA")), Yellow);
        for (const char *column : {"PATAB", "PATREL"})
            if (row.text(QString::fromLatin1(column)) != QLatin1String("Y"))
                flag(p.item(QString::fromLatin1(column)), Yellow);
        p.item(QStringLiteral("dateOfBirth")).caption = report::formatValue(current_.patient.value(QStringLiteral("Date of Birth")),
                                                                               QStringLiteral("mm/dd/yyyy"));

        const QString facilityCode = current_.facility.text(QStringLiteral("Code"));
        p.item(QStringLiteral("facility")).caption =
            facilityCode.isEmpty() ? QString() : facilityCode + QLatin1Char(' ') + current_.facility.text(QStringLiteral("Name"));
        if (!facilityCode.isEmpty() && row.text(QStringLiteral("FACNPI")).isEmpty())
            flag(p.item(QStringLiteral("lblFacNpi")), missingNpi);

        p.item(QStringLiteral("lblReferring")).caption =
            settings_.otherProvider() ? QStringLiteral("Other Provider: ") : QStringLiteral("Referring Provider: ");
        const Row &referring = current_.referring;
        const QString referringCode = referring.text(QStringLiteral("Code"));
        p.item(QStringLiteral("referring")).caption = referringCode.isEmpty() ? QString()
            : referringCode + QLatin1Char(' ') + referring.text(QStringLiteral("First Name")) + QLatin1Char(' ')
                + referring.text(QStringLiteral("Last Name"));
        if (!current_.referringCode.isEmpty() && row.text(QStringLiteral("REFNPI")).isEmpty())
            flag(p.item(QStringLiteral("lblRefNpi")), missingNpi);

        for (int i = 1; i <= 4; ++i) {
            const QString code = current_.claim.text(QStringLiteral("Diagnosis Code %1").arg(i));
            Item &label = p.item(QStringLiteral("lblDiag%1").arg(i));
            Item &text = p.item(QStringLiteral("diag%1").arg(i));
            text.caption = code.isEmpty() ? QString() : code + QLatin1Char(' ') + diagnoses_.value(code);
            if (i == 1 && code.isEmpty())
                flag(label, Red);
            if (i > 1)
                label.visible = text.visible = !code.isEmpty();
        }
    };

    // Charge.
    Band &charge = charges.detail = Band(QStringLiteral("charge"), 12, valueFont());
    value(charge, QStringLiteral("Date From"), 10, 0, 55).withMask(QStringLiteral("mm/dd/yyyy"));
    value(charge, QStringLiteral("Procedure Code"), 70, 0, 60);
    slot(charge, QStringLiteral("pointers"), 135, 0, 60);
    value(charge, QStringLiteral("Type of Service"), 200, 0, 30);
    value(charge, QStringLiteral("Place of Service"), 235, 0, 30);
    value(charge, QStringLiteral("Units"), 270, 0, 35);
    for (int i = 1; i <= 4; ++i)
        value(charge, QStringLiteral("Modifier %1").arg(i), 310 + (i - 1) * 25, 0, 22).named(QStringLiteral("mod%1").arg(i));
    value(charge, QStringLiteral("Amount"), 440, 0, 100).withMask(QStringLiteral("0.00")).align(Qt::AlignRight | Qt::AlignTop);
    charge.beforePrint = [this](BandPrint &p) {
        const Row &row = p.row();
        addCharge(row);
        p.item(QStringLiteral("pointers")).caption = diagnosisPointers(row);
        // Q7 to Q9 need the date the patient last saw the primary care physician.
        const bool pcpSeen = !current_.caseRow.value(QStringLiteral("Date Last Seen PCP")).isNull();
        for (int i = 1; i <= 4; ++i) {
            const QString modifier = row.text(QStringLiteral("Modifier %1").arg(i));
            if (!pcpSeen && (modifier == QLatin1String("Q7") || modifier == QLatin1String("Q8") || modifier == QLatin1String("Q9")))
                flag(p.item(QStringLiteral("mod%1").arg(i)), Yellow);
        }
    };

    // Claim footer.
    Band &claimFooter = claims.footer = Band(QStringLiteral("claimFooter"), 14, valueFont());
    slot(claimFooter, QStringLiteral("claimTotal"), 340, 1, 200).bold().align(Qt::AlignRight | Qt::AlignTop);
    claimFooter.beforePrint = [this](BandPrint &p) {
        Item &total = p.item(QStringLiteral("claimTotal"));
        total.caption = QStringLiteral("Claim Total ") + totals_.claim.format(2);
        if (totals_.claim.isZero())
            flag(total, Red);
    };

    // Batch footer.
    Band &batchFooter = batches.footer = Band(QStringLiteral("batchFooter"), 22, valueFont());
    batchFooter.rule(1);
    caption(batchFooter, QStringLiteral("Summary for Batch:"), 0, 6, 85);
    value(batchFooter, QStringLiteral("BATCHID"), 85, 6, 80);
    slot(batchFooter, QStringLiteral("claimCount"), 200, 6, 120).bold();
    slot(batchFooter, QStringLiteral("total"), 340, 6, 200).bold().align(Qt::AlignRight | Qt::AlignTop);
    batchFooter.beforePrint = [this](BandPrint &p) {
        p.item(QStringLiteral("claimCount")).caption = QStringLiteral("Claim Count ") + QString::number(totals_.claimsInBatch);
        p.item(QStringLiteral("total")).caption = QStringLiteral("Total Amount ") + totals_.batch.format(2);
    };

    // Receiver footer.
    Band &receiverFooter = receivers.footer = Band(QStringLiteral("receiverFooter"), 22, valueFont());
    receiverFooter.rule(1);
    caption(receiverFooter, QStringLiteral("Summary for Receiver:"), 0, 6, 100);
    value(receiverFooter, QStringLiteral("RECNAME"), 100, 6, 150);
    slot(receiverFooter, QStringLiteral("claimCount"), 255, 6, 80).bold();
    slot(receiverFooter, QStringLiteral("batchCount"), 340, 6, 80).bold();
    slot(receiverFooter, QStringLiteral("total"), 400, 6, 140).bold().align(Qt::AlignRight | Qt::AlignTop);
    receiverFooter.beforePrint = [this](BandPrint &p) {
        p.item(QStringLiteral("claimCount")).caption = QStringLiteral("Claim Count ") + QString::number(totals_.claimsInReceiver);
        p.item(QStringLiteral("batchCount")).caption = QStringLiteral("Batch Count ") + QString::number(totals_.batchesInReceiver);
        p.item(QStringLiteral("total")).caption = QStringLiteral("Total Amount ") + totals_.receiver.format(2);
    };

    // Summary.
    Band &summary = r.summary = Band(QStringLiteral("summary"), 22, valueFont());
    summary.rule(1);
    caption(summary, QStringLiteral("Summary for Report"), 0, 6, 100);
    slot(summary, QStringLiteral("claimCount"), 255, 6, 80).bold();
    slot(summary, QStringLiteral("batchCount"), 340, 6, 80).bold();
    slot(summary, QStringLiteral("total"), 400, 6, 140).bold().align(Qt::AlignRight | Qt::AlignTop);
    summary.beforePrint = [this](BandPrint &p) {
        p.item(QStringLiteral("claimCount")).caption = QStringLiteral("Claim Count ") + QString::number(totals_.claimsInReport);
        p.item(QStringLiteral("batchCount")).caption = QStringLiteral("Batch Count ") + QString::number(totals_.batchesInReport);
        p.item(QStringLiteral("total")).caption = QStringLiteral("Total Amount ") + totals_.report.format(2);
    };

    addPageFooter(r);
    return r;
}
