#include "tests/support/Golden.h"
#include "tests/support/GoldenRows.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {

std::vector<std::string> parts(const QByteArray &text, char separator)
{
    std::vector<std::string> out;
    std::string part;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        part += c;
        const bool lineEnd = separator == '\n' && (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')));
        if (lineEnd || (separator != '\n' && c == separator)) {
            out.push_back(std::move(part));
            part.clear();
        }
    }
    if (!part.empty())
        out.push_back(std::move(part));
    return out;
}

std::string visible(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '\r')
            out += "<CR>";
        else if (c == '\n')
            out += "<LF>";
        else if (c == '\t')
            out += "<TAB>";
        else
            out += c;
    }
    return out;
}

std::string firstDifference(const std::vector<std::string> &actual, const std::vector<std::string> &expected,
                            const char *unit)
{
    for (std::size_t n = 0; n < std::max(actual.size(), expected.size()); ++n) {
        const bool inActual = n < actual.size();
        const bool inExpected = n < expected.size();
        if (inActual && inExpected && actual[n] == expected[n])
            continue;
        return std::string(unit) + " " + std::to_string(n + 1) + "\n  actual:   "
               + (inActual ? visible(actual[n]) : "<end>") + "\n  expected: "
               + (inExpected ? visible(expected[n]) : "<end>");
    }
    return {};
}

}  // namespace

std::string FirstDifference(const QByteArray &actual, const QByteArray &expected, char separator)
{
    if (actual == expected)
        return {};
    return firstDifference(parts(actual, separator), parts(expected, separator), separator == '\n' ? "line" : "segment");
}

std::string FirstDifference(const std::vector<std::string> &actual, const std::vector<std::string> &expected)
{
    return firstDifference(actual, expected, "line");
}

namespace {

struct DumpedRow {
    std::string table;
    std::vector<std::pair<std::string, std::string>> columns;
};

bool parseRow(std::string line, DumpedRow &row)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos)
        return false;
    row.table = line.substr(0, colon);
    std::size_t at = colon + 2;
    while (at <= line.size()) {
        std::size_t end = line.find('|', at);
        if (end == std::string::npos)
            end = line.size();
        const std::string field = line.substr(at, end - at);
        const std::size_t equals = field.find('=');
        if (equals == std::string::npos)
            return false;
        row.columns.emplace_back(field.substr(0, equals), field.substr(equals + 1));
        at = end + 1;
    }
    return !row.columns.empty();
}

}  // namespace

std::string FirstRowDifference(const QByteArray &actual, const QByteArray &expected)
{
    if (actual == expected)
        return {};
    const std::vector<std::string> a = parts(actual, '\n'), e = parts(expected, '\n');
    std::size_t n = 0;
    while (n < a.size() && n < e.size() && a[n] == e[n])
        ++n;
    DumpedRow x, y;
    if (n == a.size() || n == e.size() || !parseRow(a[n], x) || !parseRow(e[n], y) || x.table != y.table
        || x.columns.size() != y.columns.size())
        return FirstDifference(actual, expected);
    std::string out = "line " + std::to_string(n + 1) + ": " + x.table + " row " + x.columns.front().first + "="
                      + x.columns.front().second;
    for (std::size_t i = 0; i < x.columns.size(); ++i) {
        if (x.columns[i].first != y.columns[i].first)
            return FirstDifference(actual, expected);
        if (x.columns[i].second != y.columns[i].second)
            out += "\n  column " + x.columns[i].first + ": actual " + visible(x.columns[i].second) + ", expected "
                   + visible(y.columns[i].second);
    }
    return out;
}

void ExpectGolden(const QString &fixture, const QByteArray &actual, char separator)
{
    const QString path = fixturePath(fixture);
    if (qEnvironmentVariable("QUILLON_UPDATE_GOLDEN") == QLatin1String("1")) {
        writeFile(path, actual);
        return;
    }
    const QByteArray expected = readFile(path);
    if (expected != actual)
        ADD_FAILURE() << fixture.toStdString() << ": " << FirstDifference(actual, expected, separator);
}

}  // namespace testsupport
