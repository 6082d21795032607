#include <gtest/gtest.h>

#include <random>

#include "platform/TextCodec.h"
#include "platform/sqlite/SqliteRecordTables.h"
#include "support/KilledWriter.h"
#include "support/TableRecords.h"
#include "support/TempDir.h"

// A kill at any moment of "录入" leaves every record whose entry returned, whole, and no record
// half-written: each is one committed batch across the table and its long-text companion.
TEST(EntryKill, EveryEnteredRecordSurvivesAKillAndNoneIsHalfWritten) {
    TempDir folder;
    std::mt19937 random(2026);
    std::set<int> reported;
    for (int round = 0; round < 6; ++round) {
        auto now =
            runAndKill("entry_writer", {folder.path()}, std::chrono::milliseconds(random() % 150));
        ASSERT_FALSE(now.empty()) << "round " << round;
        reported.insert(now.begin(), now.end());

        SqliteRecordTables tables;
        const std::string path = folder.path() + "/" + GBK("程序数据") + "/" + GBK("记录") + ".edb";
        Result<std::unique_ptr<TableFile>> opened = tables.open(path);
        ASSERT_TRUE(opened) << "round " << round << ": " << opened.error();
        TableFile& table = *opened.value();
        const std::vector<int32_t> bookmarks = bookmarksOf(table);
        const int records = static_cast<int>(bookmarks.size());
        for (int r = 1; r <= records; ++r) {
            Result<Record> record = table.read(bookmarks[r - 1]);
            ASSERT_TRUE(record) << record.error();
            const RecordValue &name = record.value()[0], &k = record.value()[1],
                              &memo = record.value()[2], &link = record.value()[3];
            // Records are numbered in the order they were entered, each with every field.
            ASSERT_EQ(std::get<int32_t>(k), r) << "round " << round;
            ASSERT_EQ(std::get<std::string>(name), std::to_string(r) + "-" + std::to_string(r));
            ASSERT_EQ(std::get<std::string>(memo),
                      std::string(1000 + r % 500, static_cast<char>('a' + r % 26)));
            ASSERT_EQ(std::get<std::string>(link),
                      "127.0.0.1||http://127.0.0.1/" + std::to_string(r));
        }
        EXPECT_GE(records, *reported.rbegin()) << "round " << round;
        EXPECT_LE(records, *reported.rbegin() + 1) << "round " << round;
    }
}
