#include "claims/loops/ProviderPinLookup.h"

#include "tests/support/PracticeFixture.h"
#include "tests/support/TestSupport.h"

#include <QSqlField>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

using testsupport::PracticeFixture;

namespace {

// A row of the claim selection with the given text columns.
Row rowOf(const QVariantMap &columns)
{
    QSqlRecord record;
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        QSqlField field(it.key(), QMetaType(QMetaType::QString));
        field.setValue(it.value());
        record.append(field);
    }
    return Row(record);
}

struct PinRow {
    const char *carrier;
    const char *pin;
    const char *group;
    const char *pinQualifier;
    const char *groupQualifier;
    const char *type = "P";
};

enum class Method { Billed, Other };

struct PinCase {
    std::string name;
    Method method;
    const char *loop;
    bool institutional;
    bool secondary;
    const char *payerType;   // the billed payer's, or the other payer's "Type"
    std::optional<PinRow> pins;
    const char *pin;
    const char *group;
    const char *pinQualifier;
    const char *groupQualifier;
};

void PrintTo(const PinCase &c, std::ostream *os) { *os << c.name; }

// The carrier of the payer asked for: BCB01, the billed payer and, on a primary run, the other payer is
// "Insurance Carrier 2"; on a secondary run "Insurance Carrier 1".
const QString kCarrier = QStringLiteral("BCB01");

const PinCase kCases[] = {
    // Billed payer: the PIN row as stored.
    {"StoredRow", Method::Billed, "2010AA", false, false, "Commercial", PinRow{"BCB01", "P1", "G1", "1D", "1D"},
     "P1", "G1", "1D", "1D"},
    {"StoredPinWithoutQualifier2010AA", Method::Billed, "2010AA", false, false, "Commercial",
     PinRow{"BCB01", "P1", "G1", "", "G2"}, "", "G1", "", "G2"},
    {"StoredPinOnly", Method::Billed, "2010AA", false, false, "Medicare", PinRow{"BCB01", "P1", "", "1C", ""},
     "P1", "", "1C", ""},
    {"StoredGroupQualifierRefused2010AA", Method::Billed, "2010AA", false, false, "Commercial",
     PinRow{"BCB01", "P1", "G1", "G2", "ZZ"}, "P1", "", "G2", "ZZ"},
    {"StoredGroupKept2420A", Method::Billed, "2420A", false, false, "Commercial", PinRow{"BCB01", "P1", "G1", "XX", "ZZ"},
     "", "G1", "XX", "ZZ"},
    {"OtherLoopKeepsAll", Method::Billed, "2310B", false, false, "Commercial", PinRow{"BCB01", "P1", "G1", "XX", ""},
     "P1", "G1", "XX", ""},
    // Billed payer: the provider's own PINs by insurance type.
    {"EmptyRowFallsBack", Method::Billed, "2010AA", false, false, "Medicare", PinRow{"BCB01", "", "", "1D", "1D"},
     "MCR-PIN", "MCR-GRP", "1C", "1C"},
    {"RowOfAnotherCarrier", Method::Billed, "2010AA", false, false, "Medicaid", PinRow{"AET01", "P1", "G1", "G2", "G2"},
     "MCD-PIN", "MCD-GRP", "1D", "1D"},
    {"RowOfAnotherType", Method::Billed, "2010AA", false, false, "Medicaid", PinRow{"BCB01", "P1", "G1", "G2", "G2", "G"},
     "MCD-PIN", "MCD-GRP", "1D", "1D"},
    {"Medicare", Method::Billed, "2010AA", false, false, "Medicare", std::nullopt, "MCR-PIN", "MCR-GRP", "1C", "1C"},
    {"BlueCrossProfessional", Method::Billed, "2010AA", false, false, "Blue Cross/Shield", std::nullopt,
     "BCB-PIN", "BCB-GRP", "1B", "1B"},
    {"BlueCrossInstitutional2010AA", Method::Billed, "2010AA", true, false, "Blue Cross/Shield", std::nullopt,
     "", "BCB-GRP", "1A", "1A"},
    {"BlueCrossInstitutional2330E", Method::Billed, "2330E", true, false, "Blue Cross/Shield", std::nullopt,
     "", "BCB-GRP", "1A", "1A"},
    {"Medicaid", Method::Billed, "2420A", false, false, "Medicaid", std::nullopt, "MCD-PIN", "MCD-GRP", "1D", "1D"},
    {"Champus", Method::Billed, "2010AA", false, false, "Champus", std::nullopt, "CHP-PIN", "", "1H", "1H"},
    {"OtherType", Method::Billed, "2010AA", false, false, "Commercial", std::nullopt, "", "", "G2", "G2"},
    // Other payer: its carrier from the claim, qualifiers it does not know become "G2".
    {"OtherPayerPrimaryRun", Method::Other, "2330E", false, false, "Commercial", PinRow{"BCB01", "P2", "G2X", "1A", ""},
     "P2", "G2X", "G2", "G2"},
    {"OtherPayerSecondaryRun", Method::Other, "2330E", false, true, "Commercial", PinRow{"BCB01", "P2", "", "EI", "LU"},
     "P2", "", "EI", "LU"},
    {"OtherPayerEmptyRowFallsBack", Method::Other, "2330E", false, false, "Medicare", PinRow{"BCB01", "", "", "EI", "EI"},
     "MCR-PIN", "MCR-GRP", "1C", "1C"},
    {"OtherPayerBlueCrossInstitutional", Method::Other, "2330E", true, false, "Blue Cross/Shield", std::nullopt,
     "", "BCB-GRP", "1A", "1A"},
    {"OtherPayerMedicaid", Method::Other, "2330E", false, true, "Medicaid", std::nullopt, "MCD-PIN", "MCD-GRP", "1D", "1D"},
    {"OtherPayerChampus", Method::Other, "2330E", false, false, "Champus", std::nullopt, "", "", "G2", "G2"},
};

class ProviderPinLookupTest : public ::testing::TestWithParam<PinCase> {};

TEST_P(ProviderPinLookupTest, FindsThePinAndGroupId)
{
    const PinCase &c = GetParam();
    testsupport::TempDir dir;
    PracticeFixture practice(dir.path());
    practice.insert(QStringLiteral("MWPHY"),
                    {{"Code", "DR1"}, {"Last Name", "SMITH"}, {"Medicare PIN", "MCR-PIN"}, {"Medicare Group ID", "MCR-GRP"},
                     {"Blue Cross/Shield PIN", "BCB-PIN"}, {"BC/BS Group ID", "BCB-GRP"}, {"Medicaid PIN", "MCD-PIN"},
                     {"Medicaid Group ID", "MCD-GRP"}, {"Champus PIN", "CHP-PIN"}});
    if (c.pins) {
        practice.insert(QStringLiteral("MWPINS"),
                        {{"Provider Code", "DR1"}, {"Insurance Code", c.pins->carrier}, {"Type", c.pins->type},
                         {"Pin Number", c.pins->pin}, {"Group ID", c.pins->group},
                         {"Pin_Qualifier", c.pins->pinQualifier}, {"Group_Qualifier", c.pins->groupQualifier}});
    }
    ClaimLookups lookups(practice.db);
    ProviderPinLookup lookup(lookups, c.institutional, c.secondary);

    ProviderIds ids;
    if (c.method == Method::Billed) {
        ids = lookup.GetProviderID(QStringLiteral("DR1"), QLatin1String(c.loop),
                                   rowOf({{"InsuranceCarrier", kCarrier}, {"Type", c.payerType}}));
    } else {
        // The billed carrier is the other column, so taking the wrong one finds no PIN row.
        const Row claim = c.secondary ? rowOf({{"Insurance Carrier 1", kCarrier}, {"Insurance Carrier 2", "MCR01"}})
                                      : rowOf({{"Insurance Carrier 1", "MCR01"}, {"Insurance Carrier 2", kCarrier}});
        ids = lookup.GetProviderID2(QStringLiteral("DR1"), QLatin1String(c.loop), claim, rowOf({{"Type", c.payerType}}));
    }
    EXPECT_EQ(ids.pin, QLatin1String(c.pin));
    EXPECT_EQ(ids.groupId, QLatin1String(c.group));
    EXPECT_EQ(ids.pinQualifier, QLatin1String(c.pinQualifier));
    EXPECT_EQ(ids.groupQualifier, QLatin1String(c.groupQualifier));
    EXPECT_EQ(ids.hasGroupId(), *c.group != '\0');
    EXPECT_EQ(ids.provider.text(QStringLiteral("Last Name")), QStringLiteral("SMITH"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProviderPinLookupTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PinCase> &info) { return info.param.name; });

TEST(ProviderPinLookup, UnknownProviderGivesEmptyIdsAndAnEmptyProviderRow)
{
    testsupport::TempDir dir;
    PracticeFixture practice(dir.path());
    ClaimLookups lookups(practice.db);
    const ProviderIds ids = ProviderPinLookup(lookups, false, false)
                                .GetProviderID(QStringLiteral("NOBODY"), QStringLiteral("2010AA"),
                                               rowOf({{"InsuranceCarrier", kCarrier}, {"Type", "Medicare"}}));
    EXPECT_TRUE(ids.pin.isEmpty());
    EXPECT_FALSE(ids.hasGroupId());
    EXPECT_EQ(ids.pinQualifier, QStringLiteral("1C"));
    EXPECT_EQ(ids.provider.text(QStringLiteral("National Provider Identifier")), QString());
    EXPECT_EQ(ids.pins.text(QStringLiteral("Pin Number")), QString());
}

}  // namespace
