#include "tests/support/MwecrFixture.h"

#include "core/windows/RadioGroup.h"
#include "core/windows/TfrmChooseCHouse.h"
#include "core/windows/TfrmVendorCH.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"

#include <QLineEdit>
#include <QTextEdit>

#include <gtest/gtest.h>

using testsupport::MwecrFixture;

namespace {

const char kContacts[] =
    "[Vendor]\r\nName=V Name\r\nPhone=V Phone\r\nFax=V Fax\r\nEmail=V Mail\r\nWebsite=V Web\r\n"
    "[AVAILITY]\r\nAddress1=AV A1\r\nAddress2=AV A2\r\nSupportPhone=AV Sup\r\nWebsite=AV Web\r\n"
    "[CAREVU]\r\nAddress1=CV A1\r\nAddress2=CV A2\r\nPhone=CV Ph\r\nFax=CV Fax\r\nWebsite=CV Web\r\n"
    "[ZIRMED]\r\nWebsite=ZM Web\r\n[GATEWAYEDI]\r\nWebsite=GW Web\r\n"
    "[TRAILBLAZER]\r\nAddress1=TB A1\r\nAddress2=TB A2\r\nSupportPhone=TB Sup\r\nIVRPhone=TB IVR\r\nWebsite=TB Web\r\n"
    "[THIN]\r\nAddress1=TH A1\r\nAddress2=TH A2\r\nSupportPhone=TH Sup\r\nWebsite=TH Web\r\n"
    "[ENS]\r\nWebsite=ENS Web\r\n"
    "[TMHP]\r\nHelplinePhone=TM Help\r\nEDIHelpdeskPhone=TM EDI\r\nWebsite=TM Web\r\n"
    "[P2PLINK]\r\nAddress1=P2 A1\r\nAddress2=P2 A2\r\nPhone=P2 Ph\r\nFax=P2 Fax\r\nWebsite=P2 Web\r\n"
    "[UGSM]\r\nAddress1=UG A1\r\nAddress2=UG A2\r\nWebsite=UG Web\r\n[AMGP_TX]\r\nWebsite=AM Web\r\n"
    "[REALMED]\r\nSupportPhone=RM Sup\r\nWebsite=RM Web\r\n";

const QString kTrailBlazerPhone = "(800) 555-0108";
const QString kOtherPhone = "(800)555-0999";

struct Case {
    int index;
    QString dataPhone;
    QStringList lines;
    std::vector<int> connectionType;
};

// The text of every item of "Choose your receiver", with the contact settings of kContacts.
const std::vector<Case> &contactCases()
{
    const QString dp = "dataphone " + kOtherPhone;
    static const std::vector<Case> cases = {
        {0, kOtherPhone, {"Availity", "AV A1", "AV A2", "AV Sup", "AV Web"}, {}},
        {1, kOtherPhone, {"HealthSmart/CareVu Corporation", "CV A1", "CV A2", "CV Ph", "CV Fax", "CV Web", dp}, {}},
        {2, kOtherPhone, {"ZirMed", "", "", "", "", "", "ZM Web"}, {}},
        {3, kOtherPhone, {"GatewayEDI", "", "", "", "GW Web"}, {}},
        {4, kTrailBlazerPhone, {"Trailblazer GPNET", "TB A1", "TB A2", "TB Sup", "TB IVR", "TB Web",
                                "dataphone " + kTrailBlazerPhone}, {}},
        {4, kOtherPhone, {"THIN/Availity", "TH A1", "TH A2", "TH Sup", "TH Web", dp}, {}},
        {5, kOtherPhone, {"ENS Health", "", "", "", "ENS Web"}, {}},
        {6, kOtherPhone, {"Texas Medicaid", "", "TM Help", "TM EDI", "TM Web"}, {2}},
        {7, kOtherPhone, {"P2PLINK", "P2 A1", "P2 A2", "P2 Ph", "P2 Fax", "P2 Web"}, {}},
        {8, kOtherPhone, {"United Government Services", "UG A1", "UG A2", "", "UG Web", dp}, {0}},
        {9, kOtherPhone, {"Amerigroup Texas", "", "", "", "AM Web"}, {}},
        {10, kOtherPhone, {"Generic File Build", "", "", "", ""}, {}},
        {11, kOtherPhone, {"Ingenix", "", "", "", ""}, {}},
        {12, kOtherPhone, {"Practice Insight", "", "", "", ""}, {}},
        {13, kOtherPhone, {"EMDEON", "", "", "", ""}, {}},
        {14, kOtherPhone, {"RealMed", "", "RM Sup", "RM Web", ""}, {}},
    };
    return cases;
}

class TfrmVendorCHTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    MwecrFixture practice{dir.file("MWDDF.ADD")};
    testsupport::ScriptedPrompter prompter;
    TfrmChooseCHouse chooser;
    TfrmVendorCH vendor{chooser, prompter};
    std::vector<int> connectionTypes;

    void SetUp() override
    {
        testsupport::writeFile(dir.file("contacts.ini"), kContacts);
        vendor.setContacts(ClearinghouseContacts::load(dir.file("contacts.ini")));
        vendor.setTrailBlazerNumber("8005550108");
        vendor.setReceiver(&practice.db, "EDI01");
        vendor.setConnectionTypeSetter([this](int index) { connectionTypes.push_back(index); });
        practice.insert({{"Code", "EDI01"}});
    }

    void setDataPhone(const QString &phone)
    {
        practice.db.execute("DELETE FROM \"MWECR\"");
        practice.insert({{"Code", "EDI01"}, {"Data Phone", phone}});
    }
};

TEST_F(TfrmVendorCHTest, ShowsTheChosenClearinghousesContactText)
{
    for (const Case &c : contactCases()) {
        SCOPED_TRACE(c.index);
        setDataPhone(c.dataPhone);
        connectionTypes.clear();
        chooser.rgReceiver->setItemIndex(c.index);
        vendor.ChangeReceiver();
        EXPECT_EQ(vendor.mmoCHDetails->toPlainText(), c.lines.join('\n'));
        EXPECT_EQ(connectionTypes, c.connectionType);
    }
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(TfrmVendorCHTest, NoChosenClearinghouseKeepsTheTextAndErrorsAreShown)
{
    EXPECT_EQ(vendor.edtVendorName->text(), "V Name");
    EXPECT_EQ(vendor.edtVendorWebsite->text(), "V Web");

    chooser.rgReceiver->setItemIndex(5);
    vendor.show();   // showing the window fills the box
    EXPECT_TRUE(vendor.mmoCHDetails->toPlainText().startsWith("ENS Health"));
    chooser.selectCode("THIN");   // not among the items: none chosen
    vendor.ChangeReceiver();
    EXPECT_TRUE(vendor.mmoCHDetails->toPlainText().startsWith("ENS Health"));

    practice.db.execute("DROP TABLE \"MWECR\"");
    chooser.rgReceiver->setItemIndex(0);
    vendor.ChangeReceiver();
    EXPECT_EQ(prompter.shown.size(), 1);
    EXPECT_TRUE(vendor.mmoCHDetails->toPlainText().startsWith("ENS Health"));
    vendor.hide();
}

TEST(ClearinghouseContacts, ShippedFileFillsEveryContactLine)
{
    const ClearinghouseContacts contacts = ClearinghouseContacts::shipped();
    EXPECT_FALSE(contacts.vendor().name.isEmpty());
    EXPECT_FALSE(contacts.vendor().email.isEmpty());
    // Every line that the test settings fill is filled by the shipped settings too.
    for (const Case &c : contactCases()) {
        const QStringList lines = contacts.textFor(c.index, c.dataPhone, c.dataPhone == kTrailBlazerPhone).lines;
        ASSERT_EQ(lines.size(), c.lines.size()) << c.index;
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].isEmpty(), c.lines[i].isEmpty()) << c.index << " line " << i;
    }
    EXPECT_TRUE(contacts.textFor(15, "x", false).lines.isEmpty());
    EXPECT_TRUE(contacts.textFor(-1, "x", false).lines.isEmpty());
}

}  // namespace
