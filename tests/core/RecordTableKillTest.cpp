#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "platform/sqlite/SqliteRecordTable.h"
#include "support/KilledWriter.h"
#include "support/TempDir.h"

namespace {

TEST(RecordTableKill, EveryCommittedBatchSurvivesAKillAndNoneIsHalfWritten) {
    TempDir folder;
    std::string path = folder.path() + "/killed.edb";
    {
        SqliteRecordTable table;
        ASSERT_TRUE(table.create(path, {{"text", ColumnType::Text, 20},
                                        {"k", ColumnType::Integer, 0},
                                        {"memo", ColumnType::LongText, 0}}));
        ASSERT_TRUE(table.open(path, "t"));
        ASSERT_TRUE(table.addBlankRecord());  // record 1 counts the batches
    }
    std::mt19937 random(12345);
    std::set<int> reported;
    for (int round = 0; round < 8; ++round) {
        auto now = runAndKill("batch_writer", {path}, std::chrono::milliseconds(random() % 200));
        reported.insert(now.begin(), now.end());

        SqliteRecordTable table;
        ASSERT_TRUE(table.open(path, "t")) << "round " << round << ": " << table.lastErrorMessage();
        ASSERT_TRUE(table.goTo(1));
        RecordValue value;
        ASSERT_TRUE(table.read(2, value));
        int counter = std::get<int32_t>(value);
        std::map<int, int> partsOfBatch;
        for (int r = 2; r <= table.recordCount(); ++r) {
            ASSERT_TRUE(table.goTo(r));
            RecordValue text, k, memo;
            ASSERT_TRUE(table.read(1, text) && table.read(2, k) && table.read(3, memo));
            int batch = std::get<int32_t>(k);
            int part = (r - 2) % 2 + 1;
            ASSERT_EQ(std::get<std::string>(text),
                      std::to_string(batch) + "-" + std::to_string(part));
            ASSERT_EQ(std::get<std::string>(memo),
                      std::string(1000 + batch % 500, static_cast<char>('a' + batch % 26)));
            ++partsOfBatch[batch];
        }
        // Batches are numbered without gaps, each complete, the counter at the last.
        ASSERT_EQ(static_cast<int>(partsOfBatch.size()), counter) << "round " << round;
        for (const auto& [batch, parts] : partsOfBatch) ASSERT_EQ(parts, 2) << "batch " << batch;
        ASSERT_FALSE(now.empty()) << "round " << round;
        EXPECT_GE(counter, *reported.rbegin()) << "round " << round;
    }
}

}  // namespace
