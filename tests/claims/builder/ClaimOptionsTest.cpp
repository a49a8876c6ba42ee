#include "claims/builder/ClaimOptionsFile.h"
#include "core/settings/SettingsFiles.h"
#include "tests/support/StoredOptions.h"

namespace {

constexpr int Receiver = int(settings::SettingsFiles::File::ReceiverOptions);

TEST(ClaimOptions, StoredUnderTheKeysOfEarlierVersions)
{
    ClaimOptions o;
    o.claimTypeDefault = 1;
    o.verificationReportStyle = 1;
    o.showFilters = true;
    o.medicareBundleCode = "G0463";
    o.medicaidBundleCode = "T1015";
    o.defaultTypeOfBill = "131";
    o.thcic = true;
    o.useAmbulance = true;
    o.ambulanceSource = 1;
    o.npiOnly = false;
    o.buildOnly = true;
    o.advancedHeaders = true;
    o.interchangeQualifier = "28";
    o.useClassName = true;
    o.useInsClassName = true;
    o.ignorePractice = true;
    o.send2010AB = true;
    o.chartOnly = true;
    o.ignoreProvider = true;
    o.claimFacility = true;
    o.taxIdPayers = ";T1;";
    o.overagePayerIds = ";O1;";
    o.useGroup = true;
    o.orderingProvider = true;
    o.loop2010AATaxonomyPayers = ";A1;";
    o.groupExPayers = ";G1;";
    o.epsdtPayers2310B = ";E1;";
    o.force2310BPayers = ";F1;";
    o.force2310ExPayers = ";X1;";
    testsupport::expectStoredForm(claimoptions::table(), ClaimOptions{}, o, {
        {Receiver, "frm837", "rgClaimTypeDefault", "1"},
        {Receiver, "frm837", "rgVerRptStyle", "1"},
        {Receiver, "frm837", "cbShowFilters", "1"},
        {Receiver, "frm837", "EDTCAREHCPC", "G0463"},
        {Receiver, "frm837", "EDTCAIDHCPC", "T1015"},
        {Receiver, "frm837", "edtTypOfBill", "131"},
        {Receiver, "frm837", "cbTHCIC", "1"},
        {Receiver, "frm837", "chkAmbulance", "1"},
        {Receiver, "frm837", "rbAmbulance", "1"},
        {Receiver, "frm837", "cbNPIONLY", "0"},
        {Receiver, "frm837", "cbBuildOnly", "1"},
        {Receiver, "frm837", "cbAdvHeaders", "1"},
        {Receiver, "frm837", "cmbIQualifier", "5"},   // the index of "28" among the qualifiers
        {Receiver, "frm837", "cbUseClassName", "1"},
        {Receiver, "frm837", "cbUseInsClassName", "1"},
        {Receiver, "frm837", "cbIgnorePract", "1"},
        {Receiver, "frm837", "cbSend2010AB", "1"},
        {Receiver, "frm837", "cbChartOnly", "1"},
        {Receiver, "frm837", "cbIgnoreProv", "1"},
        {Receiver, "frm837", "cbClaimFacility", "1"},
        {Receiver, "frm837", "edtTaxIDex", ";T1;"},
        {Receiver, "frm837", "edtOveragePayerIds", ";O1;"},
        {Receiver, "frm837", "cbUseGroup", "1"},
        {Receiver, "frm837", "cbOrderingProv", "1"},
        {Receiver, "frm837", "edtLoop2010AATaxonomy", ";A1;"},
        {Receiver, "frm837", "edtGroupEx", ";G1;"},
        {Receiver, "frm837", "edtEPSDTPayers2310B", ";E1;"},
        {Receiver, "frm837", "edtForce2310B", ";F1;"},
        {Receiver, "frm837", "edtForce2310Ex", ";X1;"},
    });
}

// The options file of a receiver in a folder of the test's own.
class ClaimOptionsFile : public ::testing::Test {
protected:
    static RunValues receiverRun(const QString &dataFolder)
    {
        RunValues run;
        run.ReceiverCode = "EDI01";
        run.dataFolder = dataFolder;
        return run;
    }

    testsupport::TempDir dir;
    const settings::SettingsFiles files{receiverRun(dir.path())};
};

// A first start, and a file whose payer lists were emptied: the lists come back with their defaults.
TEST_F(ClaimOptionsFile, LoadGivesEmptyPayerListsTheirDefaults)
{
    EXPECT_EQ(claimoptions::load(files), ClaimOptions::defaults());

    ClaimOptions emptied = ClaimOptions::defaults();
    emptied.groupExPayers.clear();
    emptied.taxIdPayers = ";MINE;";
    ASSERT_TRUE(claimoptions::save(emptied, files));
    const ClaimOptions loaded = claimoptions::load(files);
    EXPECT_EQ(loaded.groupExPayers, ClaimOptions::defaultGroupExPayers());
    EXPECT_EQ(loaded.taxIdPayers, ";MINE;");
}

// A hand-edited options file with longer texts than the window's edits take: the build gets what the
// window would have shown, a bundle code of 10 characters and a type of bill of 3.
TEST_F(ClaimOptionsFile, LoadCutsTextsToTheLengthsOfTheWindowsEdits)
{
    ClaimOptions edited = ClaimOptions::defaults();
    edited.medicareBundleCode = "G0463G0463XYZ";
    edited.medicaidBundleCode = "T1015";
    edited.defaultTypeOfBill = "0131";
    ASSERT_TRUE(claimoptions::save(edited, files));
    const ClaimOptions loaded = claimoptions::load(files);
    EXPECT_EQ(loaded.medicareBundleCode, "G0463G0463");
    EXPECT_EQ(loaded.medicaidBundleCode, "T1015");
    EXPECT_EQ(loaded.defaultTypeOfBill, "013");
}

}  // namespace
