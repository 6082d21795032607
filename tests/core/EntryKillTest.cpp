#include <gtest/gtest.h>

#include <random>

#include "platform/TextCodec.h"
#include "platform/sqlite/SqliteRecordTable.h"
#include "support/KilledWriter.h"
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

        SqliteRecordTable table;
        const std::string path = folder.path() + "/" + GBK("程序数据") + "/" + GBK("记录") + ".edb";
        ASSERT_TRUE(table.open(path, "t")) << "round " << round << ": " << table.lastErrorMessage();
        const int records = table.recordCount();
        for (int r = 1; r <= records; ++r) {
            ASSERT_TRUE(table.goTo(r));
            RecordValue name, k, memo, link;
            ASSERT_TRUE(table.read(1, name) && table.read(2, k) && table.read(3, memo) &&
                        table.read(4, link));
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
