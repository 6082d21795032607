/*
 * Tests how chooseDataFolder picks and creates a data folder from four candidate places: a chosen
 * folder, the program's own folder, an XDG data home and the home folder. The cases show the
 * order: a chosen folder wins; an existing program folder comes next, but not a system location
 * such as /usr/bin, /usr/local/bin or one under /opt; then an absolute XDG path with the program's
 * folder name added; and last the home folder's .local/share. Folders it creates get mode 0700, an
 * existing folder keeps its mode, and a plain file in the way gives an empty path and a problem
 * text.
 */
#include "app/DataFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/TempDir.h"

namespace {

// Masks with 07777 so the setuid, setgid and sticky bits are compared too, making 0700 an exact
// match; a failed stat is reported, and the zeroed struct then gives 0.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(DataFolder, ChosenThenPortableThenXdgThenHome) {
    TempDir dir;
    const std::string portable = dir.file("dist");
    std::filesystem::create_directory(portable);
    struct Case {
        DataFolderPlaces places;
        std::string expected;
    };
    // A trailing slash on the chosen folder is dropped, a relative XDG path is passed over, and a
    // program folder that does not exist falls through to home.
    const std::vector<Case> cases = {
        {{dir.file("chosen"), portable, dir.file("xdg"), dir.file("home")}, dir.file("chosen")},
        {{dir.file("chosen/"), portable, "", ""}, dir.file("chosen")},
        {{"", portable, dir.file("xdg"), dir.file("home")}, portable},
        {{"", "/usr/bin", dir.file("xdg"), dir.file("home")}, dir.file("xdg/listaro")},
        {{"", "/usr/local/bin", dir.file("xdg"), dir.file("home")}, dir.file("xdg/listaro")},
        {{"", "/opt/listaro", dir.file("xdg"), dir.file("home")}, dir.file("xdg/listaro")},
        {{"", "", "relative/xdg", dir.file("home")}, dir.file("home/.local/share/listaro")},
        {{"", dir.file("missing"), "", dir.file("home")}, dir.file("home/.local/share/listaro")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const DataFolder folder = chooseDataFolder(c.places);
        EXPECT_EQ(folder.problem, "");
        EXPECT_EQ(folder.path, c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(folder.path));
    }
    // Checked after all cases: home/.local is 0700 as well, so the folders made on the way get the
    // same mode as the last one.
    EXPECT_EQ(modeOf(dir.file("xdg/listaro")), 0700u);
    EXPECT_EQ(modeOf(dir.file("home/.local/share/listaro")), 0700u);
    EXPECT_EQ(modeOf(dir.file("home/.local")), 0700u);
    EXPECT_EQ(modeOf(dir.file("chosen")), 0700u);
}

TEST(DataFolder, AProgramFolderWithoutWritePermissionIsNotUsed) {
    // Root ignores permission bits, so the 0500 folder would look writable and the test would mean
    // nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    TempDir dir;
    const std::string locked = dir.file("locked");
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0500);
    // With 0500 the program folder can be read but not written, so the XDG place is chosen; home
    // is left empty so it cannot be the one that answers.
    EXPECT_EQ(chooseDataFolder({"", locked, dir.file("xdg"), ""}).path, dir.file("xdg/listaro"));
    ::chmod(locked.c_str(), 0700);
}

TEST(DataFolder, AnExistingFolderKeepsItsModeAndAFileIsNoFolder) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("xdg/listaro"));
    ::chmod(dir.file("xdg/listaro").c_str(), 0750);
    // The folder already exists with 0750; choosing it must not reset the mode to 0700.
    EXPECT_EQ(chooseDataFolder({"", "", dir.file("xdg"), ""}).path, dir.file("xdg/listaro"));
    EXPECT_EQ(modeOf(dir.file("xdg/listaro")), 0750u);

    TempDir::write(dir.file("plain"), "x");
    // The chosen place is a regular file: no fallback to the other places (they are empty here),
    // and the problem names the file.
    const DataFolder refused = chooseDataFolder({dir.file("plain"), "", "", ""});
    EXPECT_EQ(refused.path, "");
    EXPECT_NE(refused.problem.find(dir.file("plain")), std::string::npos) << refused.problem;
    // With nothing to choose from, a problem is returned instead of a path.
    EXPECT_NE(chooseDataFolder({"", "", "", ""}).problem, "");
}

}  // namespace
