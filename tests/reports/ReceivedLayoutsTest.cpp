// The layouts real senders write, read by every reader of received files: the 835 reader, the
// acknowledgment converter and the arrival in the reports index. Each layout of a fixture must give what
// its plain layout (one segment a line) gives, and the stored copy must be what arrived or its
// normalised form.

#include "remittance/era/Era835Reader.h"
#include "reports/converters/ReportConverters.h"
#include "reports/index/ReportsIndex.h"

#include "platform/db/Connection.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using platform::Money;
using reports::ReportLinesFromText;

namespace {

const char *const kLayouts[] = {"bom", "crlf-indented", "line-start-terminator", "one-line", "unpadded-isa"};

QByteArray fixture(const QString &name)
{
    return testsupport::readFile(testsupport::fixturePath(QStringLiteral("layouts/") + name));
}

std::string_view view(const QByteArray &text) { return {text.constData(), std::size_t(text.size())}; }

// Counts and exact totals of a remittance: what must not change with the layout.
std::string summary(const Era835Remittance &r)
{
    Money charged, paid, lineCharged, linePaid, claimAdjusted, lineAdjusted, provider;
    for (const auto &c : r.claims)
        charged += c.totalChargeAmount, paid += c.totalPaymentAmount;
    for (const auto &l : r.lines)
        lineCharged += l.chargeAmount, linePaid += l.paymentAmount;
    for (const auto &a : r.claimAdjustments)
        claimAdjusted += a.amount;
    for (const auto &a : r.lineAdjustments)
        lineAdjusted += a.amount;
    for (const auto &p : r.providerAdjustments)
        provider += p.amount;
    std::string out = std::to_string(r.headers.size()) + " headers " + std::to_string(r.claims.size()) + " claims "
        + std::to_string(r.lines.size()) + " lines ";
    for (const auto &l : r.lines)
        out += "[" + std::to_string(l.id2100) + "." + std::to_string(l.id2110) + "]";
    for (const auto &a : r.lineAdjustments)
        out += "<" + std::to_string(a.id2100) + "." + std::to_string(a.id2110) + ">";
    for (const Money m : {charged, paid, lineCharged, linePaid, claimAdjusted, lineAdjusted, provider})
        out += " " + m.formatAscii(4);
    return out;
}

std::string read835(const QByteArray &text)
{
    return summary(Era835Reader::read(text, {QStringLiteral("0001"), {}}));
}

std::string shown(const QByteArray &text)
{
    const reports::ConvertedReport report = reports::Convert997(ReportLinesFromText(view(text)));
    std::string out = report.colour == reports::ReportColour::Red ? "red\n" : "not red\n";
    for (const std::string &line : report.lines)
        out += line + "\n";
    return out;
}

// A stored copy is what arrived, or one segment a line: the first line the ISA, every line ended by the
// terminator the ISA line ends with.
void expectStoredForm(const QByteArray &arrived, const QByteArray &stored, const QString &what)
{
    if (stored == arrived)
        return;
    const QList<QByteArray> lines = stored.split('\n');
    ASSERT_TRUE(lines.size() > 2 && lines.first().startsWith("ISA")) << what.toStdString();
    const char terminator = lines.first().back();
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines[i].endsWith(terminator) && lines[i].count(terminator) == 1) << what.toStdString() << " line " << i;
    EXPECT_TRUE(lines.last().isEmpty()) << what.toStdString();
}

struct Arrival {
    testsupport::TempDir work, reports;
    platform::db::Connection db;
    QList<ReportsIndexHandoffs::Remittance> remittances;
    ReportsIndex index;

    Arrival() : index(db, reports.path(), QStringLiteral("AVAILITY"), handoffs())
    {
        db.openFolder(reports.path());
        index.SetupDB();
    }

    ReportsIndexHandoffs handoffs()
    {
        ReportsIndexHandoffs h;
        h.addRemittance = [this](const ReportsIndexHandoffs::Remittance &r, QString *) {
            remittances.append(r);
            QDir().mkpath(r.remittanceFolder);
            return QFile::rename(r.path, r.remittanceFolder + QFileInfo(r.path).fileName());
        };
        return h;
    }

    // Registers `content` arrived as `name`; the outcome and the stored file's bytes.
    std::pair<ReportsIndex::Outcome, QByteArray> arrive(const QString &name, const QByteArray &content)
    {
        testsupport::writeFile(work.file(name), content);
        ReportsIndex::Outcome outcome = index.AddFile(work.file(name), false);
        QString stored = outcome.path;
        if (!remittances.isEmpty())
            stored = remittances.last().remittanceFolder + QFileInfo(remittances.last().path).fileName();
        return {outcome, testsupport::readFile(stored)};
    }
};

}  // namespace

TEST(ReceivedLayouts, TheRemittanceIsTheSameInEveryLayoutAndOnArrival)
{
    const std::string plain = read835(fixture(QStringLiteral("plain.835")));
    ASSERT_EQ(plain.substr(0, 29), "1 headers 3 claims 3 lines [1");
    std::vector<QString> names = {QStringLiteral("header-repeated.835")};
    for (const char *layout : kLayouts)
        names.push_back(QString::fromLatin1(layout) + QStringLiteral(".835"));
    for (const QString &name : names) {
        const QByteArray text = fixture(name);
        EXPECT_EQ(read835(text), plain) << name.toStdString();

        Arrival arrival;
        const auto [outcome, stored] = arrival.arrive(name, text);
        EXPECT_EQ(outcome.kind, ReportsIndex::Outcome::Kept) << name.toStdString();
        EXPECT_EQ(outcome.ext, QStringLiteral("835")) << name.toStdString();
        ASSERT_EQ(arrival.remittances.size(), 1) << name.toStdString();
        expectStoredForm(text, stored, name);
        EXPECT_EQ(read835(stored), plain) << name.toStdString();
    }
}

TEST(ReceivedLayouts, AcknowledgmentsShowTheirRejectionInEveryLayoutAndOnArrival)
{
    for (const char *kind : {"997", "ta1"}) {
        const QString suffix = QLatin1Char('.') + QString::fromLatin1(kind);
        const std::string plain = shown(fixture(QStringLiteral("plain") + suffix));
        ASSERT_TRUE(plain.starts_with("red\n")) << plain;
        ASSERT_NE(plain.find("REJECTED"), std::string::npos) << plain;
        for (const char *layout : kLayouts) {
            const QString name = QString::fromLatin1(layout) + suffix;
            const QByteArray text = fixture(name);
            EXPECT_EQ(shown(text), plain) << name.toStdString();

            Arrival arrival;
            const auto [outcome, stored] = arrival.arrive(name, text);
            EXPECT_EQ(outcome.kind, ReportsIndex::Outcome::Registered) << name.toStdString();
            EXPECT_EQ(outcome.ext, QString::fromLatin1(kind).toUpper()) << name.toStdString();
            EXPECT_TRUE(arrival.remittances.isEmpty());
            expectStoredForm(text, stored, name);
            EXPECT_EQ(shown(stored), plain) << name.toStdString();
            EXPECT_EQ(reports::DisplayConverterFor(outcome.ext.toStdString(), "AVAILITY")(ReportLinesFromText(view(stored)), "AVAILITY").colour,
                      reports::ReportColour::Red) << name.toStdString();
        }
    }
}

TEST(ReceivedLayouts, AFileThatCannotBeReadAsX12IsStoredAsItCame)
{
    const QByteArray plain = fixture(QStringLiteral("plain.997"));
    const QByteArray cases[] = {
        plain + "ISA*00*   *00~\n",                    // a second interchange whose header breaks off
        QByteArray("ISA*00*   *00*BROKEN~\nGS*FA~\n"), // a header without its separators
    };
    for (const QByteArray &text : cases) {
        Arrival arrival;
        const auto [outcome, stored] = arrival.arrive(QStringLiteral("ACK.TXT"), text);
        EXPECT_EQ(outcome.kind, ReportsIndex::Outcome::Registered);
        EXPECT_EQ(stored, text);
    }
}
