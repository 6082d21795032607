// Settings files nobody should have to read: whatever they hold, start-up goes on, reads give
// defaults and the file written afterwards loads again.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "app/AppContext.h"
#include "app/Startup.h"
#include "fields/FieldText.h"
#include "platform/TextCodec.h"
#include "support/TempDir.h"

namespace {

// A mt19937 seeded with seed fills size bytes, so each bad file is the same on every run; seeds 1
// and 2 give the two random files different bytes.
std::string randomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    // Masking with 0xFF keeps the low byte of each 32-bit draw, so any byte value, zero included,
    // can appear.
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Whole copies of piece are appended until the length reaches size, so the result can run past
// size by less than one piece.
std::string repeated(const std::string& piece, size_t size) {
    std::string out;
    while (out.size() < size) out += piece;
    return out;
}

struct BadFile {
    const char* name;
    std::string bytes;
};

// Each entry pairs a trace name with the bytes of one kind of broken file: noise, no line breaks,
// headers only, ten megabytes, invalid GBK, stray line ends, and a form library with malformed
// entries.
std::vector<BadFile> badFiles() {
    return {
        {"random bytes", randomBytes(64 * 1024, 1)},
        {"no line breaks", repeated("[x]a=1", 10000)},
        {"only headers", repeated("[a]\r\n[b]\r\n[" + utf8ToGbk("表单库") + "]\r\n", 3000)},
        {"ten megabytes", randomBytes(10 * 1024 * 1024, 2)},
        {"invalid gbk", repeated("\x81\r\n\xFF\xFF=\x80|\r\n[\x81]\r\n", 2000)},
        {"lone line ends", repeated("\r\r\n\n=[]\r", 2000)},
        {"library with garbage",
         utf8ToGbk("[表单库]\r\n数量=3\r\n1_字段=|||||||\x81|||\r\n2_名称=\xFF\xFE\r\n1_名称=")},
    };
}

// For each bad file, the first context starts up, writes k=v and must leave on disk exactly its
// content; it is destroyed before the second context starts up on the same folder and must find k
// again.
TEST(SettingsBadInput, StartUpGoesOnAndTheResultLoadsAgain) {
    for (const BadFile& bad : badFiles()) {
        SCOPED_TRACE(bad.name);
        TempDir dir;
        const std::string path = dir.file("澄溪·表单录入台.ini");
        TempDir::write(path, bad.bytes);
        {
            AppContext context(dir.path());
            openSettingsFile(context);
            prepareFormLibrary(context);
            EXPECT_FALSE(context.formLibrary.empty());
            context.settings.selectSection("no such section");
            EXPECT_EQ(context.settings.readText("k", "d"), "d");
            EXPECT_EQ(context.settings.readNumber("k", 2.5), 2.5);
            EXPECT_TRUE(context.settings.readBool("k", true));
            EXPECT_TRUE(context.settings.writeText("k", "v"));
            EXPECT_EQ(context.settings.readText("k", "d"), "v");
            // After a successful write the disk holds the store's content byte for byte, so the
            // broken original has been replaced.
            EXPECT_EQ(TempDir::read(path), context.settings.content());
        }
        AppContext again(dir.path());
        openSettingsFile(again);
        prepareFormLibrary(again);
        EXPECT_FALSE(again.formLibrary.empty());
        again.settings.selectSection("no such section");
        EXPECT_EQ(again.settings.readText("k"), "v");
    }
}

// A folder in the settings file's place cannot be read; start-up still yields one form holding the
// sample fields, and the folder is left as it was.
TEST(SettingsBadInput, AnUnreadableFileGivesDefaultsInMemory) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("澄溪·表单录入台.ini"));
    AppContext context(dir.path());
    openSettingsFile(context);
    prepareFormLibrary(context);
    ASSERT_EQ(context.formLibrary.size(), 1u);
    EXPECT_EQ(formatFieldText(context.formLibrary[0].fields), sampleFieldText());
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("澄溪·表单录入台.ini")));
}

}  // namespace
