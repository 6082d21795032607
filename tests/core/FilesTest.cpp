#include "platform/Files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

namespace {

TEST(ReplaceFileAtomically, ReplacesWholeFilesAndNeverWritesThroughALink) {
    TempDir dir, outside;
    const std::string path = dir.file("a.txt");
    ASSERT_TRUE(replaceFileAtomically(path, "first"));
    ASSERT_TRUE(replaceFileAtomically(path, "2nd"));
    EXPECT_EQ(TempDir::read(path), "2nd");
    EXPECT_FALSE(std::filesystem::exists(dir.file(".a.txt.new")));
    EXPECT_FALSE(replaceFileAtomically(dir.file("no/such/folder.txt"), "x"));
    // Links planted as the file and as its temporary file lead out of the folder: what they
    // point at is left alone, and the file becomes one of its own.
    TempDir::write(outside.file("victim"), "keep");
    std::filesystem::create_symlink(outside.file("victim"), dir.file("link.txt"));
    std::filesystem::create_symlink(outside.file("victim"), dir.file(".a.txt.new"));
    std::filesystem::create_symlink(outside.file("made"), dir.file(".link.txt.new"));
    ASSERT_TRUE(replaceFileAtomically(path, "third"));
    ASSERT_TRUE(replaceFileAtomically(dir.file("link.txt"), "own"));
    EXPECT_EQ(TempDir::read(path), "third");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.file("link.txt")));
    EXPECT_EQ(TempDir::read(dir.file("link.txt")), "own");
    EXPECT_EQ(TempDir::read(outside.file("victim")), "keep");
    EXPECT_FALSE(std::filesystem::exists(outside.file("made")));
}

// A file the user keeps private stays private after it is replaced; a new one gets the usual mode.
TEST(ReplaceFileAtomically, KeepsThePermissionsOfTheFileItReplaces) {
    namespace fs = std::filesystem;
    TempDir dir;
    const std::string path = dir.file("p.ini");
    ASSERT_TRUE(replaceFileAtomically(path, "new file"));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::others_write, fs::perms::none);
    for (fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                           fs::perms::owner_all | fs::perms::group_read}) {
        fs::permissions(path, mode);
        ASSERT_TRUE(replaceFileAtomically(path, "replaced"));
        EXPECT_EQ(fs::status(path).permissions(), mode);
        EXPECT_EQ(TempDir::read(path), "replaced");
    }
}

// The data and then the rename reach the disk before success is reported: a crash of the machine
// after a reported write must not bring the old file back.
TEST(ReplaceFileAtomically, FlushesTheDataThenTheRenameBeforeReportingSuccess) {
    TempDir dir;
    const std::string command =
        std::string(LISTARO_TEST_HELPERS_DIR "/sync_recorder ") + dir.file("s.ini");
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string calls;
    char line[256];
    while (std::fgets(line, sizeof line, out)) calls += line;
    ASSERT_EQ(::pclose(out), 0);
    EXPECT_EQ(calls, "sync file\nrename\nsync folder\nresult 1\n");
    EXPECT_EQ(TempDir::read(dir.file("s.ini")), "content");
}

TEST(ReadWholeFile, ReadsBytesAndRefusesWhatIsNoFile) {
    TempDir dir;
    TempDir::write(dir.file("b.bin"), std::string("a\0\r\n\xFF", 5));
    std::string content = "old", refusal = "old";
    ASSERT_TRUE(readWholeFile(dir.file("b.bin"), content, &refusal));
    EXPECT_EQ(content, std::string("a\0\r\n\xFF", 5));
    EXPECT_EQ(refusal, "");
    EXPECT_FALSE(readWholeFile(dir.file("missing"), content, &refusal));
    EXPECT_EQ(content, "");
    EXPECT_EQ(refusal, "");

    // Each of these is refused at once, with a reason, and nothing of it is read.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir.file("b.bin"), dir.file("link"));
    { std::ofstream sparse(dir.file("huge"), std::ios::binary); }
    std::filesystem::resize_file(dir.file("huge"), 100ull << 30);  // 100 GB, sparse
    for (const char* name : {"fifo", "link", "huge", ""}) {
        SCOPED_TRACE(name);
        content = "old";
        EXPECT_FALSE(readWholeFile(dir.file(name), content, &refusal));
        EXPECT_EQ(content, "");
        EXPECT_NE(refusal, "");
    }
}

TEST(HiddenSiblingPath, PutsADotBeforeTheName) {
    EXPECT_EQ(hiddenSiblingPath("/x/y.ini", ".lock"), "/x/.y.ini.lock");
    EXPECT_EQ(hiddenSiblingPath("y.ini", ".new"), ".y.ini.new");
}

}  // namespace
