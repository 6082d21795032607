/*
 * Tests the startup steps against a temporary program folder: each builds an AppContext on the
 * folder and calls the steps in the order startup would, always opening the settings file before
 * preparing the form library or sweeping temporaries. The checks cover the settings file written
 * on a first start, the modes left on the folder and its contents, which leftover temporaries go,
 * and how a stored, oversized or unwritable library is handled. Expected texts are written in
 * UTF-8 and converted to GBK, the encoding the context and the settings file hold.
 */
#include "app/Startup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "app/AppContext.h"
#include "fields/FieldText.h"
#include "forms/FormLibraryStore.h"
#include "platform/TextCodec.h"
#include "support/TempDir.h"

namespace {

// Converts a UTF-8 literal to GBK so it can be compared with what the context and the settings
// file hold.
std::string G(const char* utf8) {
    return utf8ToGbk(utf8);
}

// The settings file has a fixed name in the program folder; tests compare its bytes exactly.
std::string settingsOnDisk(const TempDir& dir) {
    return TempDir::read(dir.file("澄溪·表单录入台.ini"));
}

TEST(Startup, FirstStartInAnEmptyFolderLeavesTheSampleForm) {
    TempDir dir;
    {
        // The context lives in its own scope, so the file on disk is checked only after the
        // context is gone.
        AppContext context(dir.path());
        openSettingsFile(context);
        prepareFormLibrary(context);
        EXPECT_EQ(context.productTitle, G("澄溪·表单录入台"));
        ASSERT_EQ(context.formLibrary.size(), 1u);
        EXPECT_EQ(context.formLibrary[0].name, G("示例表单"));
    }
    // The expected file is one library section with CRLF line breaks: the sample's fields, its
    // name and a count of 1.
    EXPECT_EQ(settingsOnDisk(dir),
              G("[表单库]\r\n1_字段=") + sampleFieldText() + G("\r\n1_名称=示例表单\r\n数量=1"));
}

// What earlier versions left with the umask's modes is made private at the start: the folders,
// the files of the lists and the side files, the settings and its lock; links are not followed.
TEST(Startup, TheProgramFolderAndEverythingWrittenInItBecomePrivate) {
    // The outside folder holds a file that a link inside the program folder points at, to show the
    // link is not followed.
    TempDir dir, outside;
    const std::string data = dir.file("程序数据"), side = dir.file("inibin");
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(side);
    const std::string settings = dir.file("澄溪·表单录入台.ini");
    for (const std::string& file :
         {data + "/a.edb", data + "/a.edt", data + "/树型框数据.AI", side + "/s-k.ibn", settings,
          dir.file(".澄溪·表单录入台.ini.lock")})
        TempDir::write(file, "x");
    TempDir::write(outside.file("victim"), "x");
    std::filesystem::create_symlink(outside.file("victim"), data + "/link.edb");
    // A zero umask lets the chmod calls below set exactly the loose modes asked for; the old mask
    // is restored once the context is gone.
    const mode_t saved = ::umask(0);
    // Every entry except links is opened to everyone, and the folder itself is set to 0755, so
    // only the startup can have tightened them.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (!entry.is_symlink()) ::chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666);
    }
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(outside.file("victim").c_str(), 0644);
    {
        AppContext context(dir.path());
        // The folder is made private before the settings file is opened, so the lock file and
        // settings are already covered.
        keepProgramFolderPrivate(context);
        openSettingsFile(context);
        EXPECT_TRUE(context.settings.writable());
    }
    ::umask(saved);
    auto mode = [](const std::string& path) {
        struct stat info {};
        EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    };
    for (const std::string& folder : {dir.path(), data, side})
        EXPECT_EQ(mode(folder), 0700u) << folder;
    // Every regular file, whether it lay in the folder, a data folder or the side folder, must end
    // at 0600; the link is skipped because lstat would report the link itself.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (entry.is_regular_file() && !entry.is_symlink()) {
            EXPECT_EQ(mode(entry.path()), 0600u) << entry.path();
        }
    }
    // The link's target keeps its 0644, showing the link was not followed.
    EXPECT_EQ(mode(outside.file("victim")), 0644u);
}

// A kill mid-write leaves a temporary in the folder or one of its two private folders; the next
// start that holds the folder removes them, and a read-only start beside it, whose owner may be
// writing them, leaves them.
TEST(Startup, LeftoverTemporariesGoOnlyWithAStartThatHoldsTheFolder) {
    TempDir dir;
    const std::string data = dir.file("程序数据"), side = dir.file("inibin");
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(side);
    // The leftovers have ".~", ten characters and ".tmp"; ".~short.tmp" has only five in between
    // and must stay, as must the ordinary files.
    const std::vector<std::string> leftovers = {
        dir.file(".~0123456789.tmp"), data + "/.~abcdefghij.tmp", side + "/.~zz00zz00zz.tmp"};
    const std::vector<std::string> kept = {dir.file("report.csv"), data + "/a.edb",
                                           data + "/.~short.tmp", side + "/s-k.ibn"};
    for (const std::vector<std::string>* files : {&leftovers, &kept})
        for (const std::string& file : *files) TempDir::write(file, "x");
    // Counts how many of the given files still exist.
    auto present = [](const std::vector<std::string>& files) {
        size_t count = 0;
        for (const std::string& file : files) count += std::filesystem::exists(file);
        return count;
    };

    // The holder opens first and gets a writable settings file; the second context on the same
    // folder then gets only a read-only one.
    AppContext holder(dir.path());
    openSettingsFile(holder);
    ASSERT_TRUE(holder.settings.writable());
    {
        AppContext readOnly(dir.path());
        openSettingsFile(readOnly);
        ASSERT_FALSE(readOnly.settings.writable());
        sweepLeftoverTemporaries(readOnly);
        EXPECT_EQ(present(leftovers), leftovers.size());
    }
    // Closing the holder's settings frees the folder so the next start can hold it.
    holder.settings.close();

    AppContext next(dir.path());
    openSettingsFile(next);
    ASSERT_TRUE(next.settings.writable());
    // A start that holds the folder removes all three leftovers and none of the kept files.
    sweepLeftoverTemporaries(next);
    EXPECT_EQ(present(leftovers), 0u);
    EXPECT_EQ(present(kept), kept.size());
}

// The stored library has a count of 1 and a name but no fields; it must load as it is and the file
// must be neither changed nor rewritten, as its modification time shows.
TEST(Startup, AStoredLibraryIsLeftUntouched) {
    TempDir dir;
    const std::string stored = G("[主界面]\r\nx=1\r\n[表单库]\r\n数量=1\r\n1_名称=甲");
    TempDir::write(dir.file("澄溪·表单录入台.ini"), stored);
    auto before = std::filesystem::last_write_time(dir.file("澄溪·表单录入台.ini"));
    AppContext context(dir.path());
    openSettingsFile(context);
    prepareFormLibrary(context);
    ASSERT_EQ(context.formLibrary.size(), 1u);
    EXPECT_EQ(context.formLibrary[0].name, G("甲"));
    EXPECT_TRUE(context.formLibrary[0].fields.empty());
    EXPECT_EQ(settingsOnDisk(dir), stored);
    EXPECT_EQ(std::filesystem::last_write_time(dir.file("澄溪·表单录入台.ini")), before);
}

// The first form's name is one byte over kMaxStoredFormNameBytes; the message names form 1, and
// form 2 still loads with the one field given by its field text.
TEST(Startup, AFormNameFarBeyondAnyDesignedOneIsLeftOutWithAMessage) {
    TempDir dir;
    const std::string stored = G("[表单库]\r\n数量=2\r\n1_名称=") +
                               std::string(kMaxStoredFormNameBytes + 1, 'x') +
                               G("\r\n2_名称=乙\r\n2_字段=a|1|9|0|假");
    TempDir::write(dir.file("澄溪·表单录入台.ini"), stored);
    AppContext context(dir.path());
    openSettingsFile(context);
    const std::string message = prepareFormLibrary(context);
    EXPECT_EQ(gbkToUtf8(message), "表单库中第 1 个表单的名称或字段长得远超常理，未载入。");
    ASSERT_EQ(context.formLibrary.size(), 1u);
    EXPECT_EQ(context.formLibrary[0].name, G("乙"));
    EXPECT_EQ(context.formLibrary[0].fields.size(), 1u);
    // Nothing is written at start: the file keeps the form until the library is saved.
    EXPECT_EQ(settingsOnDisk(dir), stored);
}

// The folder does not exist; the sample form with its 12 fields is still built in memory, and the
// folder is not created.
TEST(Startup, AFolderThatCannotBeWrittenStillGivesTheSampleFormInMemory) {
    TempDir dir;
    AppContext context(dir.file("missing"));
    openSettingsFile(context);
    prepareFormLibrary(context);
    ASSERT_EQ(context.formLibrary.size(), 1u);
    EXPECT_EQ(context.formLibrary[0].fields.size(), 12u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

}  // namespace
