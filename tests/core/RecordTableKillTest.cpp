/*
 * Checks that commits survive a hard kill of a writer process. The test creates a table with a
 * text, an integer and a long-text column and adds one empty record, whose integer column is the
 * batch counter. Eight times it runs the `batch_writer` helper and kills it after a random delay,
 * then reopens the file. Every record after the first must belong to a two-record batch whose
 * text, number and memo follow a fixed pattern. The number of batches must equal the counter, and
 * the counter must reach the highest batch number any run reported.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "platform/sqlite/SqliteRecordTables.h"
#include "support/KilledWriter.h"
#include "support/TableRecords.h"
#include "support/TempDir.h"

namespace {

TEST(RecordTableKill, EveryCommittedBatchSurvivesAKillAndNoneIsHalfWritten) {
    TempDir folder;
    std::string path = folder.path() + "/killed.edb";
    SqliteRecordTables tables;
    {
        const std::vector<ColumnDefinition> columns = {{"text", ColumnType::Text, 20},
                                                       {"k", ColumnType::Integer, 0},
                                                       {"memo", ColumnType::LongText, 0}};
        ASSERT_TRUE(tables.create(path, columns));
        Result<std::unique_ptr<TableFile>> opened = tables.open(path);
        ASSERT_TRUE(opened);
        ASSERT_TRUE(opened.value()->insert(emptyRecord(columns)));  // record 1 counts the batches
    }
    std::mt19937 random(12345);
    std::set<int> reported;
    for (int round = 0; round < 8; ++round) {
        // The fixed seed 12345 makes the kill delays, each under 200 ms, repeat from run to run.
        // The returned numbers gather in `reported` across all rounds.
        auto now = runAndKill("batch_writer", {path}, std::chrono::milliseconds(random() % 200));
        reported.insert(now.begin(), now.end());

        Result<std::unique_ptr<TableFile>> opened = tables.open(path);
        ASSERT_TRUE(opened) << "round " << round << ": " << opened.error();
        TableFile& table = *opened.value();
        const std::vector<int32_t> bookmarks = bookmarksOf(table);
        ASSERT_FALSE(bookmarks.empty());
        Result<Record> first = table.read(bookmarks[0]);
        ASSERT_TRUE(first) << first.error();
        // Column 2 of record 1 is the counter that `batch_writer` keeps.
        int counter = std::get<int32_t>(first.value()[1]);
        std::map<int, int> partsOfBatch;
        for (int r = 2; r <= static_cast<int>(bookmarks.size()); ++r) {
            Result<Record> record = table.read(bookmarks[r - 1]);
            ASSERT_TRUE(record) << record.error();
            const RecordValue &text = record.value()[0], &k = record.value()[1],
                              &memo = record.value()[2];
            int batch = std::get<int32_t>(k);
            // Records come in pairs from record 2 on: r = 2 gives part 1, r = 3 gives part 2, r =
            // 4 gives part 1 again.
            int part = (r - 2) % 2 + 1;
            ASSERT_EQ(std::get<std::string>(text),
                      std::to_string(batch) + "-" + std::to_string(part));
            // The memo is 1000 + batch % 500 copies of letter batch % 26; batch 27, for example,
            // gives 1027 copies of 'b'.
            ASSERT_EQ(std::get<std::string>(memo),
                      std::string(1000 + batch % 500, static_cast<char>('a' + batch % 26)));
            ++partsOfBatch[batch];
        }
        // Batches are numbered without gaps, each complete, the counter at the last.
        ASSERT_EQ(static_cast<int>(partsOfBatch.size()), counter) << "round " << round;
        // A batch with one record would mean a commit was split by the kill.
        for (const auto& [batch, parts] : partsOfBatch) ASSERT_EQ(parts, 2) << "batch " << batch;
        ASSERT_FALSE(now.empty()) << "round " << round;
        // Taking the highest number reported in any round so far means a commit the helper
        // announced must never be missing after a later kill.
        EXPECT_GE(counter, *reported.rbegin()) << "round " << round;
    }
}

}  // namespace
