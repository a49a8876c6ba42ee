// Arriving 835 files join the remittance list: one row per transaction set, the file moved into the
// 835 folder, a reused name never overwriting another file, one bad set not keeping the others out.

#include "RemittanceFixture.h"

#include "platform/Clock.h"
#include "platform/CrashPoints.h"
#include "remittance/viewer/EobsStore.h"
#include "remittance/viewer/RemittanceFiler.h"
#include "remittance/viewer/RemittanceHandoff.h"
#include "reports/index/ReportsIndex.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using fixture835::Set;

namespace {

const QDate Today(2024, 3, 20);

class RemittanceFilerTest : public ::testing::Test {
protected:
    RemittanceFiler::Outcome add(const QString &name, const QByteArray &content)
    {
        return RemittanceFiler(f.eobs, f.remittanceFolder()).AddFile(f.arrive(name, content), Today);
    }
    std::vector<EobRow> rows() { return EobsStore(f.eobs).all(); }

    RemittanceFolders f;
};

TEST_F(RemittanceFilerTest, EachTransactionSetBecomesARowWithItsHeaderValues)
{
    const QByteArray file = fixture835::interchange(
        QStringLiteral("17"), {Set{QStringLiteral("0001"), QStringLiteral("PAYER1"), QStringLiteral("CHK1"), QStringLiteral("80.00")},
                               Set{QStringLiteral("0002"), QStringLiteral("PAYER2"), QStringLiteral("CHK2"), QStringLiteral(""),
                                   {QStringLiteral("4")}, QStringLiteral("2024XX08")}});
    const RemittanceFiler::Outcome out = add(QStringLiteral("ERA1.835"), file);
    EXPECT_TRUE(out.ok()) << out.problems.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(out.ids.size(), 2u);
    EXPECT_NE(out.ids[0], out.ids[1]);
    EXPECT_EQ(out.storedPath, f.remittanceFolder() + QStringLiteral("ERA1.835"));
    EXPECT_EQ(testsupport::readFile(out.storedPath), file);
    EXPECT_FALSE(QFileInfo::exists(f.dir.path() + QStringLiteral("working/ERA1.835")));

    const std::vector<EobRow> r = rows();
    ASSERT_EQ(r.size(), 2u);
    const EobRow &first = r[0].transactionSetControl == QLatin1String("0001") ? r[0] : r[1];
    const EobRow &second = r[0].transactionSetControl == QLatin1String("0001") ? r[1] : r[0];
    EXPECT_EQ(first.fileName, QStringLiteral("ERA1.835"));
    EXPECT_EQ(first.interchangeControl, QStringLiteral("000000017"));
    EXPECT_EQ(first.paymentAmount, platform::Money::fromCents(8000));
    EXPECT_EQ(first.paymentDate, QDate(2024, 3, 8));
    EXPECT_EQ(first.checkEftNumber, QStringLiteral("CHK1"));
    EXPECT_EQ(first.payerName, QStringLiteral("ACME HEALTH PLAN"));
    EXPECT_EQ(first.payerId, QStringLiteral("PAYER1"));
    EXPECT_EQ(first.payerSecondId, QStringLiteral("SECOND7"));
    EXPECT_EQ(first.payeeId, QStringLiteral("1234567893"));
    EXPECT_EQ(first.payeeSecondId, QStringLiteral("111222333"));
    EXPECT_EQ(first.paymentMethod, QStringLiteral("ACH"));
    EXPECT_EQ(first.creditDebit, QStringLiteral("C"));
    EXPECT_EQ(first.bpr10, QStringLiteral("1512345678"));
    EXPECT_EQ(first.trn03, QStringLiteral("1512345678"));
    EXPECT_TRUE(first.medisoftInsuranceCode.isEmpty());
    EXPECT_FALSE(first.applied || first.printed || first.recorded || first.archived);
    // An empty payment reads 0 and an unreadable date today.
    EXPECT_EQ(second.interchangeControl, first.interchangeControl);
    EXPECT_TRUE(second.paymentAmount.isZero());
    EXPECT_EQ(second.paymentDate, Today);
}

TEST_F(RemittanceFilerTest, TheSameControlNumbersInTwoFilesAreTwoRemittances)
{
    const QByteArray one = fixture835::interchange(QStringLiteral("5"), {Set{QStringLiteral("0001")}});
    Set other{QStringLiteral("0001")};
    other.trace = QStringLiteral("CHK999");
    EXPECT_TRUE(add(QStringLiteral("A.835"), one).ok());
    EXPECT_TRUE(add(QStringLiteral("B.835"), fixture835::interchange(QStringLiteral("5"), {other})).ok());
    const std::vector<EobRow> r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NE(r[0].id, r[1].id);
    EXPECT_NE(r[0].fileName, r[1].fileName);
}

TEST_F(RemittanceFilerTest, ANameReusedWithOtherContentIsStoredUnderANewName)
{
    const QByteArray first = fixture835::interchange(QStringLiteral("1"), {Set{QStringLiteral("0001")}});
    const QByteArray second = fixture835::interchange(QStringLiteral("2"), {Set{QStringLiteral("0001")}});
    ASSERT_TRUE(add(QStringLiteral("ERA.835"), first).ok());
    const RemittanceFiler::Outcome out = add(QStringLiteral("ERA.835"), second);
    EXPECT_TRUE(out.ok());
    EXPECT_EQ(out.storedPath, f.remittanceFolder() + QStringLiteral("ERA_2.835"));
    EXPECT_FALSE(out.note.isEmpty());
    EXPECT_EQ(testsupport::readFile(f.remittanceFolder() + QStringLiteral("ERA.835")), first);
    EXPECT_EQ(testsupport::readFile(out.storedPath), second);
    const std::vector<EobRow> r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].fileName, QStringLiteral("ERA_2.835"));

    // The same file arriving again adds nothing and is not stored twice.
    const RemittanceFiler::Outcome again = add(QStringLiteral("ERA.835"), second);
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(again.storedPath, out.storedPath);
    ASSERT_EQ(again.problems.size(), 1);
    EXPECT_TRUE(again.problems[0].contains(QStringLiteral("already in the 835 list")));
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(f.remittanceFolder() + QStringLiteral("ERA_3.835")));
}

// Killed after its sets were listed, before the arrived copy was removed: the next import takes that
// copy for the file it listed, with no word about sets already in the list, and removes it.
TEST_F(RemittanceFilerTest, AnArrivedCopyLeftByAKillAfterTheListIsRecognisedAsListed)
{
    struct Killed {};
    const QByteArray file = fixture835::interchange(QStringLiteral("3"), {Set{QStringLiteral("0001")}, Set{QStringLiteral("0002")}});
    const QString arrived = f.arrive(QStringLiteral("ERA.835"), file);
    platform::crashpoints::setHook([](const char *point, const QString &) {
        if (QByteArray(point) == "remittance-listed")
            throw Killed{};
    });
    EXPECT_THROW(RemittanceFiler(f.eobs, f.remittanceFolder()).AddFile(arrived, Today), Killed);
    platform::crashpoints::setHook({});
    ASSERT_TRUE(QFileInfo::exists(arrived));
    ASSERT_EQ(rows().size(), 2u);

    const RemittanceFiler::Outcome again = RemittanceFiler(f.eobs, f.remittanceFolder()).AddFile(arrived, Today);
    EXPECT_TRUE(again.ok()) << again.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(again.storedPath, f.remittanceFolder() + QStringLiteral("ERA.835"));
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(arrived));
    EXPECT_EQ(testsupport::readFile(again.storedPath), file);
    EXPECT_FALSE(QFileInfo::exists(f.remittanceFolder() + QStringLiteral("ERA_2.835")));
}

TEST_F(RemittanceFilerTest, ABadTransactionSetDoesNotKeepTheOthersOut)
{
    Set cut{QStringLiteral("0003")};
    cut.closed = false;
    const QByteArray file = fixture835::interchange(
        QStringLiteral("9"), {Set{QStringLiteral("")}, Set{QStringLiteral("0002")}, cut});
    const RemittanceFiler::Outcome out = add(QStringLiteral("MIXED.835"), file);
    EXPECT_EQ(out.ids.size(), 1u);
    EXPECT_EQ(out.problems.size(), 1 + 1);
    EXPECT_EQ(rows().at(0).transactionSetControl, QStringLiteral("0002"));

    // A file that is no X12 at all is still moved in, so nothing received is lost.
    const RemittanceFiler::Outcome junk = add(QStringLiteral("JUNK.835"), "not an interchange\n");
    EXPECT_TRUE(junk.ids.empty());
    EXPECT_FALSE(junk.problems.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(f.remittanceFolder() + QStringLiteral("JUNK.835")));
}

TEST_F(RemittanceFilerTest, TheReportsIndexHandsArriving835FilesToTheList)
{
    const platform::FixedClock clock(QDateTime(Today, QTime(9, 0)));
    ReportsIndexHandoffs handoffs;
    handoffs.addRemittance = remittanceHandoff(clock);
    platform::db::Connection reports;
    reports.openFolder(f.reportsFolder());
    ReportsIndex index(reports, f.reportsFolder(), QStringLiteral("AVAILITY"), std::move(handoffs));
    index.SetupDB();
    const QString path = f.arrive(QStringLiteral("remit.835"),
                                  fixture835::interchange(QStringLiteral("3"), {Set{QStringLiteral("0001")}, Set{QStringLiteral("0002")}}));
    const ReportsIndex::Outcome out = index.AddFile(path, false);
    EXPECT_EQ(out.kind, ReportsIndex::Outcome::Kept) << out.message.toStdString();
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_TRUE(QFileInfo::exists(f.remittanceFolder() + QStringLiteral("remit.835")));
}

}  // namespace
