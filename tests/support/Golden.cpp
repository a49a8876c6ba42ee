#include "tests/support/Golden.h"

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
