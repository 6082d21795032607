/*
 * Tests loading, saving and seeding of the form library kept in the 表单库 section of a GBK settings
 * file. A fixture writes raw file bytes and opens a SettingsStore on them. Each test then runs
 * loadLibrary, saveLibrary or seedSampleForm against that store and checks the library or the file
 * bytes. The same library object is reused across loads, so each load is expected to replace it.
 * The store's yield-to-UI hook runs handlers in the middle of reads and writes.
 */
#include "forms/FormLibraryStore.h"

#include <gtest/gtest.h>

#include "fields/FieldText.h"
#include "platform/TextCodec.h"
#include "settings/SettingsStore.h"
#include "support/FileReplaceCounter.h"
#include "support/TempDir.h"

namespace {

// Keys, section names and expected bytes are written as UTF-8 literals and converted here, so
// comparisons are made on the GBK bytes the settings file holds.
std::string G(const char* utf8) {
    return utf8ToGbk(utf8);
}

class FormLibraryFile : public ::testing::Test {
  protected:
    // Writes the given bytes before opening, so the store sees them from the start; with no bytes
    // nothing is written first. Loops call it once per case, reopening the same store on new
    // content.
    void start(const std::optional<std::string>& bytes = std::nullopt) {
        if (bytes) TempDir::write(path(), *bytes);
        ASSERT_TRUE(settings.open(path()));
    }
    std::string path() const { return dir.file("s.ini"); }

    TempDir dir;
    SettingsStore settings;
    FormLibrary library;
};

// The seed writes CRLF lines with the fields key before the name key, then the count, with no line
// end after the last line; the sample parses to 12 fields.
TEST_F(FormLibraryFile, SeedingAnEmptyFileLeavesTheFourLineExample) {
    start();
    loadLibrary(library, settings);
    ASSERT_TRUE(library.empty());
    seedSampleForm(library, settings);
    const std::string expected =
        G("[表单库]\r\n1_字段=") + sampleFieldText() + G("\r\n1_名称=示例表单\r\n数量=1");
    EXPECT_EQ(TempDir::read(path()), expected);
    ASSERT_EQ(library.size(), 1u);
    EXPECT_EQ(library[0].name, G("示例表单"));
    EXPECT_EQ(library[0].fields.size(), 12u);
}

TEST_F(FormLibraryFile, LoadsTheStoredCountAndNoMore) {
    std::string file = G("[表单库]\r\n数量=2");
    for (int n = 1; n <= 5; ++n) {
        file += "\r\n" + std::to_string(n) + G("_名称=表") + std::to_string(n);
        file += "\r\n" + std::to_string(n) + G("_字段=f|10|5|0|假");
    }
    start(file);
    loadLibrary(library, settings);
    loadLibrary(library, settings);  // a second load replaces, never appends
    ASSERT_EQ(library.size(), 2u);
    EXPECT_EQ(library[0].name, G("表1"));
    EXPECT_EQ(library[1].name, G("表2"));
    EXPECT_EQ(library[1].fields, (std::vector<FieldSpec>{{"f", 10, 5, 0, false}}));
}

// A count that is not a number or is negative loads nothing, a fraction is cut down (2.9 gives 2),
// and a huge value stops at 10000; forms with no keys still count, loaded with an empty name and
// no fields.
TEST_F(FormLibraryFile, DamagedCountsLoadWhatTheyCan) {
    struct Case {
        const char* count;
        size_t forms;
    } cases[] = {{"abc", 0}, {"-3", 0}, {"2.9", 2}, {"3", 3}, {"1e300", 10000}};
    for (const auto& c : cases) {
        start(G("[表单库]\r\n1_名称=a\r\n数量=") + c.count);
        loadLibrary(library, settings);
        EXPECT_EQ(library.size(), c.forms) << c.count;
        if (c.forms > 1) {
            EXPECT_EQ(library[0].name, "a");
            EXPECT_EQ(library[1].name, "");
            EXPECT_TRUE(library[1].fields.empty());
        }
    }
}

// The library is read in one walk of its lines; each form is what a read of its keys gives: the
// first line of a repeated key, no key spelled otherwise ("01_名称", "+2_名称"), nothing of the
// next section, the count's first line.
TEST_F(FormLibraryFile, TheOneWalkReadsWhatEachKeyReads) {
    // Traced: 数量 reads 4, not the later 1; form 1 is 甲; form 2 has no exact name key, so its name
    // is empty, but 2_字段 gives one field; form 3's ┊*┊ reads back as CR LF; 4_名称 is empty and the
    // one under [别处] is not taken; 10001 lies past the count.
    start(G("[表单库]\r\n数量=4\r\n1_名称=甲\r\n1_名称=乙\r\n01_名称=零一\r\n+2_名称=加\r\n") +
          G("2_名称x=错\r\n2_字段=a|1|5|0|真\r\n3_名称=多┊*┊行\r\n数量=1\r\n4_名称=\r\n") +
          G("10001_名称=超\r\n[别处]\r\n4_名称=丁"));
    loadLibrary(library, settings);
    ASSERT_EQ(library.size(), 4u);
    settings.selectSection(G("表单库"));
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        // Each form is checked against a separate readText of its own key, so the single walk must
        // agree with key-by-key reads.
        EXPECT_EQ(library[n - 1].name, settings.readText(formLibraryKeys().nameKey(n)));
        EXPECT_EQ(library[n - 1].fields,
                  parseFormFieldText(settings.readText(formLibraryKeys().fieldsKey(n))));
    }
    EXPECT_EQ(library[0].name, G("甲"));
    EXPECT_EQ(library[1].name, "");
    EXPECT_EQ(library[1].fields.size(), 1u);
    EXPECT_EQ(library[2].name, G("多") + "\r\n" + G("行"));
}

// A name or field text far beyond any designed form is left out, not copied; the forms around it
// load in their order, and the message names the ones left out.
TEST_F(FormLibraryFile, FormsFarBeyondAnyDesignedOneAreLeftOut) {
    // Each limit is tried at its value and one byte over, and a 50 MiB name is refused too; only
    // the middle form varies.
    struct Case {
        size_t nameBytes, fieldTextBytes;
        bool loaded;
    } cases[] = {
        {kMaxStoredFormNameBytes, 0, true},
        {kMaxStoredFormNameBytes + 1, 0, false},
        {50u << 20, 0, false},
        {2, kMaxStoredFieldTextBytes, true},
        {2, kMaxStoredFieldTextBytes + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nameBytes << " " << c.fieldTextBytes);
        // Field text of the given size: "f|1|10|0|" plus padding inside the last part.
        const std::string fields =
            c.fieldTextBytes ? "f|1|10|0|" + std::string(c.fieldTextBytes - 9, 'x') : "";
        start(G("[表单库]\r\n数量=3\r\n1_名称=甲\r\n2_名称=") + std::string(c.nameBytes, 'n') +
              G("\r\n2_字段=") + fields + G("\r\n3_名称=丙\r\n3_字段=g|1|5|0|假"));
        const std::vector<int> leftOut = loadLibrary(library, settings);
        std::vector<std::string> names;
        for (const FormSpec& form : library) names.push_back(form.name.substr(0, 2));
        if (c.loaded) {
            EXPECT_TRUE(leftOut.empty());
            EXPECT_EQ(names, (std::vector<std::string>{G("甲"), "nn", G("丙")}));
            EXPECT_EQ(library[1].fields.size(), c.fieldTextBytes ? 1u : 0u);
        } else {
            EXPECT_EQ(leftOut, std::vector<int>{2});
            EXPECT_EQ(names, (std::vector<std::string>{G("甲"), G("丙")}));
            EXPECT_EQ(library[1].fields, (std::vector<FieldSpec>{{"g", 1, 5, 0, false}}));
        }
    }
}

// Forms within the size limits but of endless empty fields stop at the library's field limit,
// and the message names the first ten forms left out.
TEST_F(FormLibraryFile, TheLibraryHoldsABoundedNumberOfFields) {
    const std::string manyFields(kMaxStoredFieldTextBytes - 1, '|');  // 32,768 empty fields
    const size_t perForm = manyFields.size() / 2 + 1;
    // fitting is how many whole forms fit the field limit, rounded down; storing 12 more leaves
    // exactly 12 out, two more than the message lists.
    const int fitting = static_cast<int>(kMaxLibraryFields / perForm), stored = fitting + 12;
    std::string file = G("[表单库]\r\n数量=") + std::to_string(stored);
    for (int n = 1; n <= stored; ++n) file += "\r\n" + std::to_string(n) + G("_字段=") + manyFields;
    start(file);
    const std::vector<int> leftOut = loadLibrary(library, settings);
    ASSERT_EQ(library.size(), static_cast<size_t>(fitting));
    EXPECT_EQ(library.back().fields.size(), perForm);
    ASSERT_EQ(leftOut.size(), 12u);
    EXPECT_EQ(leftOut.front(), fitting + 1);
    // The message is GBK; converted to UTF-8 it can be searched with the literals 、 and 等. Only
    // the first ten numbers appear, with 等 after the tenth, so fitting + 11 must be absent.
    const std::string message = gbkToUtf8(leftOutFormsMessage(leftOut));
    EXPECT_NE(message.find(std::to_string(fitting + 1) + "、"), std::string::npos) << message;
    EXPECT_NE(message.find(std::to_string(fitting + 10) + "等"), std::string::npos) << message;
    EXPECT_EQ(message.find(std::to_string(fitting + 11)), std::string::npos) << message;
    EXPECT_EQ(leftOutFormsMessage({}), "");
}

TEST_F(FormLibraryFile, SavedLibraryLoadsBackAndKeepsTheIndex) {
    start();
    FormLibrary saved = {
        {G("廣東"), {{G("東"), FieldType::Link, 30, 0, true}, {"n", 3, 4, -1, false}}},
        {"", {}},
        {G("三"), {{"p", FieldType::Ping, 20, 1, false}}},
    };
    // Counts replacements of the settings file, showing that the whole save reaches disk as one
    // write rather than one per key.
    FileReplaceCounter writes(path());
    ASSERT_TRUE(writes.watching());
    saveLibrary(saved, settings, 2);
    EXPECT_EQ(writes.count(), 1);
    loadLibrary(library, settings);
    ASSERT_EQ(library.size(), 3u);
    for (size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(library[i].name, saved[i].name);
        EXPECT_EQ(library[i].fields, saved[i].fields);
    }
    settings.selectSection(GBK("表单库"));
    EXPECT_EQ(settings.readNumber(GBK("索引")), 2);
    // Saving an empty library with index -1 must store -1 itself: the default 9 passed to
    // readNumber would show if the key were missing.
    saveLibrary({}, settings, -1);
    loadLibrary(library, settings);
    EXPECT_TRUE(library.empty());
    settings.selectSection(GBK("表单库"));
    EXPECT_EQ(settings.readNumber(GBK("索引"), 9), -1);
}

TEST_F(FormLibraryFile, HandlersSelectingOtherSectionsDoNotMisdirectTheLibrary) {
    start();
    // The hook runs whenever the store yields and moves the selection elsewhere, so save and load
    // must not rely on the selection surviving a yield, and nothing may land under [主界面].
    settings.setYieldToUi([&] { settings.selectSection(G("主界面")); });
    saveLibrary({{"a", {}}, {"b", {}}}, settings, 1);
    loadLibrary(library, settings);
    ASSERT_EQ(library.size(), 2u);
    EXPECT_EQ(library[1].name, "b");
    EXPECT_EQ(settings.content().find(G("[主界面]")), std::string::npos);
}

// A load that a handler starts while another is reading (each read lets events through) leaves
// the library as stored, not twice over, and the library holds whole forms throughout.
TEST_F(FormLibraryFile, ALoadStartedDuringALoadLeavesTheStoredForms) {
    start();
    saveLibrary({{"a", {}}, {"b", {}}}, settings, 0);
    std::vector<size_t> sizesSeen;
    bool nested = false;
    settings.setYieldToUi([&] {
        sizesSeen.push_back(library.size());
        if (nested) return;
        nested = true;
        loadLibrary(library, settings);
    });
    library = {{"old", {}}};
    loadLibrary(library, settings);
    ASSERT_EQ(library.size(), 2u);
    EXPECT_EQ(library[0].name, "a");
    EXPECT_EQ(library[1].name, "b");
    // Only 1 (the old form) or 2 (the stored pair) may be seen, so a load swaps in the whole
    // library rather than clearing it or growing it step by step.
    for (size_t size : sizesSeen) EXPECT_TRUE(size == 1 || size == 2) << size;
}

}  // namespace
