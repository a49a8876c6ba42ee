#include "reports/browse/ReportsWindowOptions.h"
#include "tests/support/StoredOptions.h"

namespace {

TEST(ReportsWindowOptions, StoredUnderTheKeysOfEarlierVersions)
{
    const ReportsWindowOptions o{"Courier New", 11, true};
    testsupport::expectStoredForm(ReportsWindowOptions::table(), ReportsWindowOptions{}, o, {
        {0, "frmPostTransmitDB", "reFile.Font.Name", "Courier New"},
        {0, "frmPostTransmitDB", "reFile.Font.Size", "11"},
        {0, "frmPostTransmitDB", "cbAutoPrint.Checked", "1"},
    });
}

}  // namespace
