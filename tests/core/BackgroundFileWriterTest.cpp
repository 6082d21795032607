#include <gtest/gtest.h>

#include <filesystem>

#include "platform/BackgroundFileWriter.h"
#include "support/TempDir.h"

// Pieces reach the file whole and in order, also when the queue is full most of the time and the
// caller waits for room; the file appears under its name only with the commit.
TEST(BackgroundFileWriter, PiecesArriveInOrderAndTheFileAppearsOnlyWithTheCommit) {
    TempDir dir;
    int waits = 0;
    BackgroundFileWriter writer([&] { ++waits; }, 64);
    ASSERT_TRUE(writer.open(dir.file("out.txt"), FileAccess::Export));
    std::string expected;
    for (int i = 0; i < 2000; ++i) {
        std::string piece =
            std::to_string(i) + std::string(static_cast<size_t>(i % 97), 'x') + "\n";
        expected += piece;
        ASSERT_TRUE(writer.write(piece));
        EXPECT_TRUE(piece.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.txt")));
    ASSERT_TRUE(writer.commit()) << writer.error();
    EXPECT_EQ(TempDir::read(dir.file("out.txt")), expected);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// Abandoned with pieces still queued: nothing stays, the old file keeps its bytes.
TEST(BackgroundFileWriter, AbandonLeavesTheOldFile) {
    TempDir dir;
    TempDir::write(dir.file("out.txt"), "old");
    {
        BackgroundFileWriter writer({}, 1 << 20);
        ASSERT_TRUE(writer.open(dir.file("out.txt"), FileAccess::Export));
        for (int i = 0; i < 100; ++i) {
            std::string piece(10000, 'n');
            ASSERT_TRUE(writer.write(piece));
        }
    }
    EXPECT_EQ(TempDir::read(dir.file("out.txt")), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}
