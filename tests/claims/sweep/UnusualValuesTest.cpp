// Values that are unusual but valid, each written into every row of its column in the demo practice:
// the four claim builds (professional and institutional, primary and secondary) send them, and every
// file reads clean against the guides.
#include "tests/claims/GuideCheck.h"
#include "tests/support/DemoGoldenBuild.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct Unusual {
    const char *table;
    std::vector<std::pair<const char *, const char *>> values;   // column, value (UTF-8), set together
};

const Unusual kValues[] = {
    {"MWPAT", {{"Last Name", "O'Brien"}}},
    {"MWPAT", {{"Last Name", "Smith-Jones"}}},
    {"MWPAT", {{"Last Name", "van der Berg"}}},
    {"MWPAT", {{"Last Name", "M\u00FCller-\u00D1\u00FA\u00F1ez"}}},
    {"MWPAT", {{"Last Name", "Gro\u00DFmann"}}},
    {"MWPAT", {{"First Name", "\u00C6bbe"}}},
    {"MWPAT", {{"First Name", "S\u00F8ren"}}},
    {"MWPAT", {{"First Name", "\u0141ukasz"}}},
    {"MWPAT", {{"Middle Initial", "anne"}, {"Middle Name", "anne"}}},
    {"MWPAT", {{"Street 1", "12 O'Brien Ave #5"}}},
    {"MWPAT", {{"Zip Code", "62704-1432"}}},
    {"MWPAT", {{"State", "PR"}}},
    {"MWPAT", {{"State", "GU"}}},
    {"MWPAT", {{"State", "AE"}, {"Country", ""}}},
    {"MWPAT", {{"State", "AA"}, {"Country", "USA"}}},
    {"MWPAT", {{"State", "AP"}, {"Country", ""}}},
    {"MWPAT", {{"State", "ON"}, {"Zip Code", "K1A 0B1"}, {"Country", ""}}},
    {"MWINS", {{"State", "AP"}}},
    {"MWPRA", {{"State", "AE"}}},
    {"MWTRN", {{"Modifier 1", "59"}}},
    {"MWTRN", {{"Modifier 2", "GA"}}},
};

class UnusualValues : public ::testing::TestWithParam<Unusual> {};

void PrintTo(const Unusual &u, std::ostream *os)
{
    for (const auto &[column, value] : u.values)
        *os << u.table << '.' << column << " = " << value << "; ";
}

TEST_P(UnusualValues, AreSentInFilesTheGuidesTake)
{
    const Unusual &u = GetParam();
    for (const char *claimType : {"P", "I"}) {
        for (const char *sequence : {"P", "S"}) {
            SCOPED_TRACE(std::string(claimType) + sequence);
            demogolden::Request request;
            request.claimType = QLatin1String(claimType);
            request.receiver = request.claimType == QLatin1String("I") ? QStringLiteral("DEMUB") : QStringLiteral("DEMO01");
            request.sequence = QLatin1String(sequence);
            request.practice = [&u](platform::db::Connection &db) {
                for (const auto &[column, value] : u.values) {
                    platform::db::Query q(db, QStringLiteral(R"(UPDATE "%1" SET "%2" = :v)")
                                                  .arg(QLatin1String(u.table), QLatin1String(column)));
                    q.bind(QStringLiteral(":v"), QString::fromUtf8(value));
                    q.exec();
                }
            };
            const QByteArray text = demogolden::build(request);
            ASSERT_FALSE(text.startsWith("-- build messages")) << text.left(2000).toStdString();
            const QStringList findings = guidecheck::check(text, request.claimType == QLatin1String("I"));
            EXPECT_TRUE(findings.isEmpty()) << findings.join(QLatin1Char('\n')).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DemoPractice, UnusualValues, ::testing::ValuesIn(kValues));

}  // namespace
