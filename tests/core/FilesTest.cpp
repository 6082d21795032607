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

// The program's own files are the owner's alone whatever the umask and whatever mode the old file
// had; an export follows the umask, and a file the user made private stays so.
TEST(AtomicFileWriter, ModesFollowTheAccessNotTheUmask) {
    constexpr mode_t kNone = 0;
    struct Case {
        FileAccess access;
        mode_t umask;
        mode_t oldMode;  // kNone: no file before
        mode_t mode;
    } cases[] = {
        {FileAccess::Private, 022, kNone, 0600},  {FileAccess::Private, 0, kNone, 0600},
        {FileAccess::Private, 0277, kNone, 0600}, {FileAccess::Private, 022, 0644, 0600},
        {FileAccess::Private, 0, 0666, 0600},     {FileAccess::Export, 022, kNone, 0644},
        {FileAccess::Export, 077, kNone, 0600},   {FileAccess::Export, 0, kNone, 0666},
        {FileAccess::Export, 022, 0600, 0600},    {FileAccess::Export, 0, 0740, 0740},
    };
    TempDir dir;
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = dir.file("f" + std::to_string(n++));
        SCOPED_TRACE(path);
        if (c.oldMode != kNone) {
            TempDir::write(path, "old");
            ASSERT_EQ(::chmod(path.c_str(), c.oldMode), 0);
        }
        const mode_t saved = ::umask(c.umask);
        AtomicFileWriter writer;
        const bool written = writer.open(path, c.access) && writer.write("new") && writer.commit();
        ::umask(saved);
        ASSERT_TRUE(written) << writer.error();
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
    }
    // replaceFileAtomically writes the program's own files.
    const mode_t saved = ::umask(0);
    const bool replaced = replaceFileAtomically(dir.file("s.ini"), "x");
    ::umask(saved);
    ASSERT_TRUE(replaced);
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("s.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// The temporary file never takes a name the user may have used, and a name as long as the file
// system allows still gets one.
TEST(AtomicFileWriter, TemporaryNamesAreNewAndShort) {
    TempDir dir;
    TempDir::write(dir.file(".report.csv.new"), "the user's own");
    TempDir::write(dir.file(".report.csv.tmp"), "the user's own too");
    const std::string longest = std::string(251, 'n') + ".csv";  // 255 bytes
    for (const std::string& name : {std::string("report.csv"), longest, longest.substr(3)}) {
        SCOPED_TRACE(name.size());
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.open(dir.file(name), FileAccess::Export)) << writer.error();
        ASSERT_TRUE(writer.write("rows"));
        ASSERT_TRUE(writer.commit()) << writer.error();
        EXPECT_EQ(TempDir::read(dir.file(name)), "rows");
    }
    EXPECT_EQ(TempDir::read(dir.file(".report.csv.new")), "the user's own");
    EXPECT_EQ(TempDir::read(dir.file(".report.csv.tmp")), "the user's own too");
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 5u);  // the three written and the user's two: no temporary left behind
}

// What a killed writer leaves is removed by its name alone, and only when it is a regular file:
// look-alike names, links and folders stay, and so does what a link points at.
TEST(RemoveLeftoverTemporaries, RemovesOnlyRegularFilesNamedAsTheWriterNamesThem) {
    TempDir dir, outside;
    AtomicFileWriter unfinished;
    ASSERT_TRUE(unfinished.open(dir.file("lists.ini"), FileAccess::Private));
    std::string writersName;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        writersName = entry.path().filename().string();
    ASSERT_FALSE(writersName.empty());
    EXPECT_TRUE(isTemporaryFileName(writersName)) << writersName;

    const struct {
        const char* name;
        bool removed;
    } files[] = {
        {".~0123456789.tmp", true},   {".~abcdefghij.tmp", true},   {".~a1b2c3d4e5.tmp", true},
        {".~abc.tmp", false},         {".~0123456789a.tmp", false}, {".~012345678.tmp", false},
        {"x.~0123456789.tmp", false}, {".~0123456789.tmpx", false}, {".~0123456789.TMP", false},
        {".~ABCDEFGHIJ.tmp", false},  {".~01234-6789.tmp", false},  {"~0123456789.tmp", false},
        {".0123456789.tmp", false},   {"lists.ini", false},
    };
    for (const auto& file : files) {
        EXPECT_EQ(isTemporaryFileName(file.name), file.removed) << file.name;
        TempDir::write(dir.file(file.name), "x");
    }
    TempDir::write(outside.file("target"), "the user's");
    std::filesystem::create_symlink(outside.file("target"), dir.file(".~linktoafil.tmp"));
    std::filesystem::create_directory(dir.file(".~afolder000.tmp"));
    TempDir::write(dir.file(".~afolder000.tmp/.~insidefold.tmp"), "x");
    ASSERT_EQ(::mkfifo(dir.file(".~afifo00000.tmp").c_str(), 0600), 0);

    removeLeftoverTemporaries(dir.path());

    for (const auto& file : files)
        EXPECT_EQ(std::filesystem::exists(dir.file(file.name)), !file.removed) << file.name;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file(".~linktoafil.tmp")));
    EXPECT_EQ(TempDir::read(outside.file("target")), "the user's");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file(".~afolder000.tmp")));
    EXPECT_TRUE(std::filesystem::exists(dir.file(".~afolder000.tmp/.~insidefold.tmp")));
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file(".~afifo00000.tmp")));
    EXPECT_FALSE(std::filesystem::exists(dir.file(writersName)));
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
