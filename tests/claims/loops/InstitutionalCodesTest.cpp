// The codes the institutional subscriber and patient levels choose (the loops themselves are checked
// by the golden institutional files).
#include "claims/loops/InstitutionalClaimLoop.h"
#include "claims/loops/InstitutionalSubscriberLoops.h"

#include <gtest/gtest.h>

TEST(InstitutionalCodes, PatientRelationshipFilingIndicatorAndHour)
{
    using namespace institutionalsubscriber;
    const struct {
        const char *relationship, *clearinghouse, *pat;
    } relationships[] = {
        {"Spouse", "AVAILITY", "01"},
        {"Child", "AVAILITY", "19"},
        {"Other", "AVAILITY", "G8"},
        {"Grandson or Granddaughter", "AVAILITY", ""},   // no PAT: a build message
        {"Self", "AVAILITY", ""},
        {"Grandson or Granddaughter", "P2PLINK", "20"},  // P2PLINK always sends 20
    };
    for (const auto &r : relationships)
        EXPECT_EQ(relationshipCode(QLatin1String(r.relationship), QLatin1String(r.clearinghouse)), QLatin1String(r.pat))
            << r.relationship << " " << r.clearinghouse;

    const struct {
        const char *type, *code;
    } filings[] = {{"Medicare", "MA"}, {"Medicaid", "MC"}, {"Blue Cross/Shield", "BL"}, {"Champus", "CH"},
                   {"Worker's Comp", "CI"}, {"", "CI"}};
    for (const auto &f : filings)
        EXPECT_EQ(claimFilingIndicator(QLatin1String(f.type)), QLatin1String(f.code)) << f.type;

    EXPECT_EQ(InstitutionalClaimLoop::twoDigitHour(QStringLiteral("7")), QStringLiteral("07"));
    EXPECT_EQ(InstitutionalClaimLoop::twoDigitHour(QStringLiteral("14")), QStringLiteral("14"));
    for (const char *notAnHour : {"XY", "12abc", "24", "-1", "+5", " 7", "123"})
        EXPECT_EQ(InstitutionalClaimLoop::twoDigitHour(QLatin1String(notAnHour)), QString()) << notAnHour;
}
