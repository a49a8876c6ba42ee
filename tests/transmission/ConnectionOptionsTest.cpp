#include "core/settings/SettingsFiles.h"
#include "tests/support/StoredOptions.h"
#include "transmission/ConnectionOptions.h"

namespace {

constexpr int Shared = int(settings::SettingsFiles::File::SubmitterShared);

TEST(ConnectionOptions, StoredUnderTheKeysOfEarlierVersions)
{
    ConnectionOptions o;
    o.connectionType = ConnectionTypeRule::PgpFTP;
    o.activeMode = true;
    o.noDownload = true;
    o.recipientUserId = "edi@clearinghouse.test";
    o.recipientKeyId = "AB12CD34";
    o.senderUserId = "billing@practice.test";
    o.senderKeyId = "0011EEFF";
    o.passPhrase = "8F3A00";
    testsupport::expectStoredForm(ConnectionOptions::table(), ConnectionOptions{}, o, {
        {Shared, "frmFTPSetup", "rgConnectType", "4"},
        {Shared, "frmFTPSetup", "chkPassiveFTP", "1"},
        {Shared, "frmFTPSetup", "cbNoDownload", "1"},
        {Shared, "frmFTPSetup", "edtgpgReceiver", "edi@clearinghouse.test"},
        {Shared, "frmFTPSetup", "lblRecKeyID", "AB12CD34"},
        {Shared, "frmFTPSetup", "edtgpgSender", "billing@practice.test"},
        {Shared, "frmFTPSetup", "lblSndKeyID", "0011EEFF"},
        {Shared, "frmFTPSetup", "edtP", "8F3A00"},
    });
}

// "Save Pwd" writes the pass phrase and leaves the other saved options as the file has them.
TEST(ConnectionOptions, SavePassPhraseWritesOnlyThePassPhrase)
{
    testsupport::TempDir dir;
    RunValues run;
    run.ClearinghouseCode = "ZIRMED";
    run.submitterId = "ABC123";
    run.productFolder = dir.path();
    const settings::SettingsFiles files(run);
    ConnectionOptions saved;
    saved.connectionType = ConnectionTypeRule::SslFTP;
    ASSERT_TRUE(saved.save(files));

    ConnectionOptions edited = saved;
    edited.connectionType = ConnectionTypeRule::DialupBBS;
    edited.passPhrase = "00AA";
    ASSERT_TRUE(edited.savePassPhrase(files));
    saved.passPhrase = "00AA";
    EXPECT_EQ(ConnectionOptions::load(files), saved);
}

}  // namespace
