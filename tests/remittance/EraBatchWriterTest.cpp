#include "remittance/era/EraBatchWriter.h"

#include "platform/db/Connection.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fills the reader's batch with one claim that names the batch, as the reader fills it.
void fill(Era835Remittance &batch, int id)
{
    Era2100Row claim;
    claim.id2100 = id;
    batch.claims.push_back(claim);
}

}  // namespace

// Every batch is written once, in the order added, whether on the writer's thread or the caller's; the
// caller's batch comes back without the rows it gave.
TEST(EraBatchWriter, WritesEveryBatchInOrder)
{
    for (const bool ownThread : {true, false}) {
        SCOPED_TRACE(ownThread ? "own thread" : "caller's thread");
        std::vector<int> written, expected;
        {
            EraBatchWriter writer([&](const Era835Remittance &b) {
                for (const Era2100Row &c : b.claims)
                    written.push_back(c.id2100);
            }, ownThread);
            Era835Remittance batch;
            for (int id = 1; id <= 40; ++id) {
                fill(batch, id);
                fill(batch, -id);
                writer.add(batch);
                if (ownThread) {
                    EXPECT_TRUE(batch.claims.empty());
                }
                batch.clear();
                expected.insert(expected.end(), {id, -id});
            }
            writer.finish();
        }
        EXPECT_EQ(written, expected);
    }
}

// A write that fails ends the writing: its error reaches the caller (from a later add or from finish)
// and no batch after it is written.
TEST(EraBatchWriter, AFailedWriteReachesTheCallerAndNothingAfterItIsWritten)
{
    for (const bool ownThread : {true, false}) {
        SCOPED_TRACE(ownThread ? "own thread" : "caller's thread");
        std::vector<int> written;
        QString message;
        {
            EraBatchWriter writer([&](const Era835Remittance &b) {
                if (b.claims.front().id2100 == 3)
                    throw platform::db::Error(QStringLiteral("The disk is full."));
                written.push_back(b.claims.front().id2100);
            }, ownThread);
            try {
                Era835Remittance batch;
                for (int id = 1; id <= 40; ++id) {
                    fill(batch, id);
                    writer.add(batch);
                    batch.clear();
                }
                writer.finish();
            } catch (const platform::db::Error &e) {
                message = e.message();
            }
        }
        EXPECT_EQ(message, QStringLiteral("The disk is full."));
        EXPECT_EQ(written, (std::vector<int>{1, 2}));
    }
}
