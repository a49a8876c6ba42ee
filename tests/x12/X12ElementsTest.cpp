#include "x12/ElementLengths.h"
#include "x12/X12Elements.h"
#include "x12/X12Value.h"

#include <gtest/gtest.h>

#include <vector>

using namespace x12;
using platform::Money;

TEST(X12Elements, ValuesAreFoldedToAscii)
{
    EXPECT_EQ(Value(QStringLiteral("José Müller-Ñúñez")).str(), "Jose Muller-Nunez");
    EXPECT_EQ(Value(std::string("Zoë \xE6\x97\xA5\xE6\x9C\xAC")).str(), "Zoe ");   // UTF-8 bytes; other scripts dropped
    EXPECT_EQ(Value("PLAIN*TEXT").str(), "PLAIN*TEXT");
    // Control characters pasted from other programs never reach a segment; a tab parts words.
    EXPECT_EQ(Value(std::string("SMI\x01TH\x0B\x1B\x7F\tJR")).str(), "SMITH JR");
    EXPECT_EQ(Value(QStringLiteral("Zo\u00EB\u0007\tB")).str(), "Zoe B");
    // A line break typed into a name parts its words too, once however it was typed.
    EXPECT_EQ(Value(std::string("ANNE\nMARIE")).str(), "ANNE MARIE");
    EXPECT_EQ(Value(QStringLiteral("ANNE\r\nMARIE\r\n")).str(), "ANNE MARIE ");
    EXPECT_EQ(Value(std::string("A\r\n\tB")).str(), "A B");
    // Folding comes before the cut, so a cut never splits a letter.
    EXPECT_EQ(FormatElement(Value(QStringLiteral("ÉÉÉ")), 2), "EE");
    // Letters with no accent to strip are spelled in plain letters, not dropped.
    EXPECT_EQ(Value(QStringLiteral("Großmann Æbbe Œuvre Søren Þór Ðana Łukasz")).str(),
              "Grossmann AEbbe OEuvre Soren THor Dana Lukasz");
    // A right single quote, as word processors and phones type the apostrophe, is the apostrophe.
    EXPECT_EQ(Value(QStringLiteral("O\u2019Brien")).str(), Value("O'Brien").str());
    EXPECT_EQ(Value(std::string("O\xE2\x80\x99" "Brien")).str(), "O'Brien");
}

// A letter with no plain form is dropped, and told to the watch of the thread, with what is left.
TEST(X12Elements, ValuesThatLoseLettersAreTold)
{
    std::vector<std::pair<QString, std::string>> told;
    {
        const LostLettersWatch watch([&](const QString &original, const std::string &ascii) { told.emplace_back(original, ascii); });
        EXPECT_EQ(Value(QStringLiteral("\u0418\u0432\u0430\u043D Petrov")).str(), " Petrov");
        // Accents, symbols, controls, modifier letters and the letters spelled plainly lose no letter.
        (void)Value(QStringLiteral("José \u00A9\u0007 Großmann Ka\u02BBahumanu"));
        (void)Value(std::string("PLAIN"));
    }
    (void)Value(QStringLiteral("\u65E5\u672C"));   // no watch: nothing told
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, QStringLiteral("\u0418\u0432\u0430\u043D Petrov"));
    EXPECT_EQ(told[0].second, " Petrov");
}

TEST(X12Elements, FormatElement)
{
    struct Case {
        const char *text;
        int max;
        char justification;
        const char *expected;
    } cases[] = {
        {"Sm*it:h~son", 35, 'L', "SMITHSON"},
        {"A 40 character name that is long enough.", 35, 'L', "A 40 CHARACTER NAME THAT IS LONG EN"},
        {"short", 35, 'L', "SHORT"},   // never padded
        {"abcdef", 3, 'r', "ABC"},
        {"abcdef", 3, 'x', "ABCDEF"},  // other justifications leave the length alone
        {"name  \r\n", 35, 'L', "NAME"},
        {"Abc def", 4, 'L', "ABC"},    // a cut at a blank leaves no trailing blank
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatElement(c.text, c.max, c.justification), c.expected) << c.text;
}

TEST(X12Elements, EndSegment)
{
    const std::pair<const char *, const char *> cases[] = {
        {"REF*EI*123", "REF*EI*123~"},
        {"HL*1**20*1", "HL*1**20*1~"},                 // inner empty elements stay
        {"SV1*HC:99213*100*UN*1****", "SV1*HC:99213*100*UN*1~"},
        {"CLM*A*1*::*:", "CLM*A*1~"},                  // trailing runs of "*" and ":" go
        {"N3*", ""},                                   // no element left
        {"N3", ""},
        {"", ""},
        {"SE*5*0001~", "SE*5*0001~"},                  // already finished
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(EndSegment(text), expected) << text;
}

TEST(X12Elements, FormatAmount)
{
    struct Case {
        Money amount;
        bool zeroAsDigit, keepSign;
        const char *expected;
    } cases[] = {
        {Money::fromCents(12500), false, false, "125"},
        {Money::fromCents(1250), false, false, "12.5"},
        {Money::fromCents(50), false, false, ".5"},
        {Money::fromCents(-325), false, true, "-3.25"},
        {Money::fromCents(-1250), false, false, "12.5"},
        {Money::fromCents(-1250), false, true, "-12.5"},
        {Money::fromCents(0), true, false, "0"},
        {Money::fromCents(0), false, false, ""},
        {Money::fromUnits(12345), false, false, "1.23"},      // 1.2345 to two decimals
        {Money::fromUnits(10050), false, false, "1.01"},      // half a cent rounds away from zero
        {Money::fromUnits(-10050), false, true, "-1.01"},
        {Money::fromCents(100005), false, false, "1000.05"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatAmount(c.amount, c.zeroAsDigit, c.keepSign), c.expected) << c.amount.units();
}

TEST(X12Elements, FormatQuantityDateAndTaxonomy)
{
    EXPECT_EQ(FormatQuantity(1, true), "1");
    EXPECT_EQ(FormatQuantity(1.5, true), "1.5");
    EXPECT_EQ(FormatQuantity(2.12345, true), "2.123");
    EXPECT_EQ(FormatQuantity(-3, true), "3");
    EXPECT_EQ(FormatQuantity(0, true), "0");
    EXPECT_EQ(FormatQuantity(0, false), "");

    EXPECT_EQ(D8Date(QDate(2024, 3, 1)), "20240301");
    EXPECT_EQ(D8Date(QDate()), "");
    EXPECT_EQ(D8Date(QDate(1899, 12, 30)), "");
    EXPECT_EQ(D8Date(QDate(10000, 1, 1)), "");

    EXPECT_EQ(SpecialtyToTaxonomy("001"), "208D00000X");
    EXPECT_EQ(SpecialtyToTaxonomy("0A1"), "314000000X");
    EXPECT_EQ(SpecialtyToTaxonomy("0a1"), "");   // exact, case counts
    EXPECT_EQ(SpecialtyToTaxonomy("073"), "");   // a specialty without taxonomy
    EXPECT_EQ(SpecialtyToTaxonomy("01"), "");
}

// Free text is cut at its element's maximum; identifiers, codes and numbers are named, never cut.
TEST(ElementLengths, CutsTextAndNamesLongerIdentifiers)
{
    std::vector<std::string> named, cut;
    const auto fit = [&named, &cut](const std::string &segment) {
        named.clear();
        cut.clear();
        const std::optional<std::string> fitted = FitElementLengths(segment, [&](const ElementFault &e) {
            if (e.kind == ElementFaultKind::Cut) {
                cut.push_back(std::string(e.tag) + std::to_string(e.position) + ' ' + std::string(e.value));
                return;
            }
            named.push_back(std::string(e.tag) + std::to_string(e.position) + '-' + std::to_string(e.component) + ' '
                            + e.element->name + ' ' + std::to_string(e.element->maxLength));
        });
        return fitted.value_or(segment);
    };
    const std::string a79(79, 'A');
    // K301 at 80, without a blank left at the cut; NTE02 likewise.
    EXPECT_EQ(fit("K3*" + a79 + " BCD~"), "K3*" + a79 + "~");
    EXPECT_EQ(fit("NTE*ADD*" + a79 + "BCD~"), "NTE*ADD*" + a79 + "B~");
    // NM103 at 35 and NM109 (80) named as it is.
    const std::string id81(81, '1');
    EXPECT_EQ(fit("NM1*IL*1*" + std::string(40, 'N') + "*JO****MI*" + id81 + "~"),
              "NM1*IL*1*" + std::string(35, 'N') + "*JO****MI*" + id81 + "~");
    EXPECT_EQ(named, std::vector<std::string>({"NM19-0 Identification Code 80"}));
    // The text cut is told with its whole value, so the build can say what was cut.
    EXPECT_EQ(cut, std::vector<std::string>({"NM13 " + std::string(40, 'N')}));
    // SBR03 (Reference Identification, 30), and a component of a composite: SV101-2.
    fit("SBR*P*18*" + std::string(31, 'G') + "******CI~");
    EXPECT_EQ(named, std::vector<std::string>({"SBR3-0 Reference Identification 30"}));
    fit("SV1*HC:" + std::string(49, 'P') + ":25*10*UN*1~");
    EXPECT_EQ(named, std::vector<std::string>({"SV11-2 Product/Service ID 48"}));
    // A number counts its digits only: 18 digits with a sign and a point fit CLM02.
    EXPECT_EQ(fit("CLM*A-1*-" + std::string(16, '9') + ".99***11::1~"), "CLM*A-1*-" + std::string(16, '9') + ".99***11::1~");
    EXPECT_TRUE(named.empty());
    // Segments of fixed widths are not this table's.
    EXPECT_EQ(fit("ISA*" + std::string(120, 'X') + "~"), "ISA*" + std::string(120, 'X') + "~");
    EXPECT_EQ(ElementAt("CLM", 5, 3)->number, 1325);
}
