#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/TempDir.h"

// A commit of a record without long texts flushes no more than SQLite's own single-row INSERT in
// the same journal mode: the companion file stays out of the transaction, so no super-journal.
TEST(RecordTableFlushes, ARecordWithoutLongTextsCommitsAsOneFile) {
    TempDir folder;
    const std::string command =
        std::string(LISTARO_TEST_HELPERS_DIR "/commit_flush_counter ") + folder.path();
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    int ours = -1, peer = -1;
    ASSERT_EQ(std::fscanf(out, "ours %d\npeer %d", &ours, &peer), 2);
    ASSERT_EQ(::pclose(out), 0);
    EXPECT_GT(peer, 0);
    EXPECT_LE(ours, peer);
}
