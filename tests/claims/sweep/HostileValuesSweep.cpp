// A random sweep of hostile values through the demo practice: each round writes a few values that
// practice data can hold (long texts, control characters, X12 separators, other scripts, blanks,
// NULL, huge and negative numbers, text in number columns, the dates 1899-12-30, 0001-01-01 and
// 9999-12-31) into random columns of the practice tables, builds the four claim files (professional
// and institutional, primary and secondary) and reads every file the build reports as built against
// the guides (GuideCheck). A build may refuse the data; it may not build a file the guides reject.
//
// The suite runs a few rounds; a longer sweep runs by hand, QUILLON_SWEEP_FILES naming a folder that
// keeps what each build gave (to compare the two engines' builds of one seed):
//     QUILLON_SWEEP_ROUNDS=500 QUILLON_SWEEP_SEED=7 claims_hostile_sweep_tests
#include "tests/claims/GuideCheck.h"
#include "tests/support/DemoGoldenBuild.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <map>
#include <set>
#include <random>

namespace {

// The practice tables whose values reach the claim files, and their key columns, which stay as they
// are (a changed key is a claim that is not reached, which the claims-left-out tests cover).
const char *const kTables[] = {"MWPAT", "MWCAS", "MWCLA", "MWTRN", "MWUBF", "MWPRA", "MWPHY",
                               "MWINS", "MWERC", "MWRPH", "MWADD", "MWEDI_ID"};
const QStringList kKeys = {QStringLiteral("Chart Number"), QStringLiteral("Case Number"), QStringLiteral("Claim Number"),
                           QStringLiteral("Entry Number"), QStringLiteral("Code"), QStringLiteral("id")};

QVariant hostileValue(std::mt19937 &random)
{
    const QVariant values[] = {
        QString(300, QLatin1Char('W')),
        QStringLiteral("AB\x01\x02\x1f" "CD"),
        QStringLiteral("*:~^`"),
        QStringLiteral("O^BR`IEN*JR:~X"),
        QStringLiteral("\u65E5\u672C\u00A9\u00AE"),
        QStringLiteral("Jos\u00E9 \u00D1"),
        QStringLiteral("   "),
        QString(),
        QVariant(),
        QStringLiteral("99999999999999999999"),
        QStringLiteral("-5"),
        QStringLiteral("-12345.678"),
        QStringLiteral("abc"),
        QStringLiteral("12abc"),
        QStringLiteral("XY"),
        QStringLiteral("A"),
        QStringLiteral("O'Brien"),
        QStringLiteral("LINE\r\nBREAK"),
        QStringLiteral("1899-12-30"),
        QStringLiteral("0001-01-01"),
        QStringLiteral("9999-12-31"),
        QStringLiteral("N"),
        QStringLiteral(":"),
        QStringLiteral("~"),
        QString::fromUtf16(u"QQ\0RR", 5),
        QStringLiteral("QQ RR"),
        QStringLiteral("K1A 0B1"),
        QStringLiteral("7870I"),
        QStringLiteral("Gro\u00DFmann \u00C6bbe \u00D8"),
        QStringLiteral("\u0418\u0432\u0430\u043D Petrov"),
        QStringLiteral("AP"),
        QStringLiteral("AA"),
        QStringLiteral("ON"),
        QStringLiteral("0450"),
        QStringLiteral("anne"),
        // Right quotes, emoji, values ending in a tab or a blank, remark codes in lower case and of no
        // remark code's shape, states of other letters, a ZIP code of letters, right-to-left text and a
        // street longer than its element.
        QStringLiteral("O\u2019Brien"),
        QStringLiteral("\u2019"),
        QStringLiteral("\U0001F600"),
        QStringLiteral("8872\t"),
        QStringLiteral("87726 \t"),
        QStringLiteral("n130"),
        QStringLiteral("XYZ99"),
        QStringLiteral("\u00DF\u00C6\u00D8"),
        QStringLiteral("\uFF34\uFF38"),
        QStringLiteral("ABCDE"),
        QStringLiteral("\u0639\u064A\u0627\u062F\u0629"),
        QStringLiteral("1200 NORTH LAKESHORE BOULEVARD EAST WING BUILDING C SUITE APT 100"),
    };
    return values[std::uniform_int_distribution<std::size_t>(0, std::size(values) - 1)(random)];
}

// One change of a round: a column of a table, everywhere or on one chart's rows, to a value.
struct Change {
    QString table, column, chart;   // chart empty: every row
    QVariant value;

    QString describe() const
    {
        const QString shown = value.isNull() ? QStringLiteral("NULL")
                                             : QStringLiteral("\"%1\"").arg(value.toString().left(40).toHtmlEscaped());
        return QStringLiteral("%1.%2%3 = %4")
            .arg(table, column, chart.isEmpty() ? QString() : QStringLiteral(" (chart %1)").arg(chart), shown);
    }
    void apply(platform::db::Connection &db) const
    {
        const QString sql = QStringLiteral(R"(UPDATE "%1" SET "%2" = :v)").arg(table, column)
            + (chart.isEmpty() ? QString() : QStringLiteral(R"( WHERE "Chart Number" = :c)"));
        platform::db::Query q(db, sql);
        q.bind(QStringLiteral(":v"), value);
        if (!chart.isEmpty())
            q.bind(QStringLiteral(":c"), chart);
        try {
            q.exec();
        } catch (const platform::db::Error &) {
            // A column whose type the engine enforces (an integer key) refuses the value: no change.
        }
    }
};

// The columns of each table and the charts of the claims, read once from a copy of the demo practice.
struct PracticeShape {
    std::vector<std::pair<QString, QStringList>> columns;   // table, its value columns
    QStringList charts;
};

PracticeShape shapeOf(int dataVersion)
{
    PracticeShape shape;
    demogolden::Request request;
    request.dataVersion = dataVersion;
    request.receiver = QStringLiteral("DEMO01");
    request.claimType = QStringLiteral("P");
    request.sequence = QStringLiteral("P");
    request.chartFrom = QStringLiteral("NONE");
    request.practice = [&shape](platform::db::Connection &db) {
        for (const char *table : kTables) {
            if (!db.tableExists(QLatin1String(table)))
                continue;
            QStringList columns;
            for (const QString &column : db.columns(QLatin1String(table))) {
                if (!kKeys.contains(column))
                    columns << column;
            }
            if (!columns.isEmpty())
                shape.columns.push_back({QLatin1String(table), columns});
        }
        platform::db::Query q(db, QStringLiteral(R"(SELECT DISTINCT "Chart Number" FROM "MWCLA")"));
        q.exec();
        while (q.next())
            shape.charts << q.text(QStringLiteral("Chart Number"));
    };
    demogolden::build(request);
    return shape;
}

void keep(const QString &folder, const QString &name, const QByteArray &text)
{
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

TEST(HostileValuesSweep, NoFileTheGuidesRejectIsReportedAsBuilt)
{
    const int rounds = environmentNumber("QUILLON_SWEEP_ROUNDS", 3);
    const int seed = environmentNumber("QUILLON_SWEEP_SEED", 1);
    // Each build's file or messages are kept there, to hold the builds of one seed on the two engines
    // side by side.
    const QString filesFolder = qEnvironmentVariable("QUILLON_SWEEP_FILES");
    std::mt19937 random{unsigned(seed)};
    const PracticeShape shapes[] = {shapeOf(28), shapeOf(24)};
    int built = 0, refused = 0, wrong = 0;
    // Per build kind ("P/P", "I/S"): files built, files the guide check passed, builds refused; and the
    // messages of refusals that name no chart, each once.
    std::map<std::string, std::array<int, 3>> byKind;
    std::set<QString> unchartered;
    for (int round = 1; round <= rounds; ++round) {
        const int dataVersion = round % 2 ? 28 : 24;
        const PracticeShape &shape = shapes[round % 2 ? 0 : 1];
        std::vector<Change> changes;
        const int count = std::uniform_int_distribution<int>(1, 4)(random);
        for (int n = 0; n < count; ++n) {
            const auto &[table, columns] =
                shape.columns[std::uniform_int_distribution<std::size_t>(0, shape.columns.size() - 1)(random)];
            Change change{table, columns.at(std::uniform_int_distribution<qsizetype>(0, columns.size() - 1)(random)), {},
                          hostileValue(random)};
            const bool oneChart = table != QLatin1String("MWPRA") && table != QLatin1String("MWPHY")
                && table != QLatin1String("MWINS") && table != QLatin1String("MWRPH") && table != QLatin1String("MWADD")
                && table != QLatin1String("MWEDI_ID");
            if (oneChart)
                change.chart = shape.charts.at(std::uniform_int_distribution<qsizetype>(0, shape.charts.size() - 1)(random));
            changes.push_back(change);
        }
        QStringList described;
        for (const Change &change : changes)
            described << change.describe();
        for (const char *claimType : {"P", "I"}) {
            for (const char *sequence : {"P", "S"}) {
                demogolden::Request request;
                request.dataVersion = dataVersion;
                request.claimType = QLatin1String(claimType);
                request.receiver = request.claimType == QLatin1String("I") ? QStringLiteral("DEMUB") : QStringLiteral("DEMO01");
                request.sequence = QLatin1String(sequence);
                request.practice = [&changes](platform::db::Connection &db) {
                    for (const Change &change : changes)
                        change.apply(db);
                };
                const QByteArray text = demogolden::build(request);
                if (!filesFolder.isEmpty())
                    keep(filesFolder, QStringLiteral("%1-%2%3.txt").arg(round).arg(QLatin1String(claimType), QLatin1String(sequence)),
                         text);
                std::array<int, 3> &kind = byKind[std::string(claimType) + '/' + sequence];
                if (text.startsWith("-- build messages")) {
                    ++refused;
                    ++kind[2];
                    const QString messages = QString::fromUtf8(text.mid(0, text.indexOf("-- file as written")));
                    for (const QString &line : messages.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1)) {
                        if (!line.contains(QLatin1String("chart"), Qt::CaseInsensitive))
                            unchartered.insert(line.left(160));
                    }
                    continue;
                }
                ++built;
                ++kind[0];
                const QStringList findings = guidecheck::check(text, request.claimType == QLatin1String("I"));
                wrong += findings.isEmpty() ? 0 : 1;
                kind[1] += findings.isEmpty() ? 1 : 0;
                EXPECT_TRUE(findings.isEmpty())
                    << findings.join(QLatin1Char('\n')).toStdString() << "\nround " << round << " (seed " << seed << "), data version " << dataVersion << ", claim type "
                    << claimType << ", sequence " << sequence << ": " << described.join(QStringLiteral("; ")).toStdString();
            }
        }
    }
    std::cout << rounds << " rounds: " << built << " files built and read against the guides (" << wrong
              << " wrong), " << refused << " builds refused their data\n";
    for (const auto &[kind, counts] : byKind)
        std::cout << "  " << kind << ": " << counts[0] << " built, " << counts[1] << " pass the guide check, "
                  << counts[2] << " refused\n";
    std::cout << "  messages of refusals that name no chart (" << unchartered.size() << "):\n";
    for (const QString &line : unchartered)
        std::cout << "    " << line.toStdString() << '\n';
}

}  // namespace
