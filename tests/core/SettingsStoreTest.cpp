/*
 * Tests SettingsStore on GBK text with CRLF line breaks. The tests cover where writes put sections
 * and keys, how reads fall back to defaults, how batches and writes requested during a UI yield
 * are ordered, and how the store keeps working in memory when its file cannot be opened or
 * written. Most tests use the SettingsFile fixture, whose expectContent checks that the disk
 * matches the store's content after each completed change. ScriptedDialogs must be told in advance
 * of every warning a failing write raises.
 */
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/TextCodec.h"
#include "support/FileReplaceCounter.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {

// Turns a UTF-8 literal into GBK, the encoding in which these tests give sections, keys and
// expected file bytes.
std::string G(const char* utf8) {
    return utf8ToGbk(utf8);
}

// A store on a file in a fresh folder that starts with the given bytes (none: no file).
class SettingsFile : public ::testing::Test {
  protected:
    // With no bytes no file is written first; the open must still succeed, and the first test
    // shows it creates the file.
    void start(const std::optional<std::string>& bytes = std::nullopt) {
        if (bytes) TempDir::write(path(), *bytes);
        ASSERT_TRUE(store.open(path()));
    }
    std::string path() const { return dir.file("s.ini"); }
    std::string onDisk() const { return TempDir::read(path()); }
    // The disk equals the content after every completed change.
    void expectContent(const std::string& bytes) {
        // Comparing as UTF-8 keeps a failure message readable; the next line then checks the exact
        // bytes.
        EXPECT_EQ(gbkToUtf8(store.content()), gbkToUtf8(bytes));
        EXPECT_EQ(onDisk(), store.content());
    }

    TempDir dir;
    ScriptedDialogs dialogs;
    SettingsStore store{{}, &dialogs};
};

// A file that starts empty gets the header and key separated by one CRLF, with no trailing line
// break.
TEST_F(SettingsFile, FirstWriteIntoAnEmptyFileMakesTwoLines) {
    start();
    EXPECT_TRUE(std::filesystem::exists(path()));
    store.selectSection(G("表单库"));
    EXPECT_TRUE(store.writeNumber(G("数量"), 1));
    expectContent(G("[表单库]\r\n数量=1"));
}

// Each new key goes directly under its section's header, so A, B, C written in that order read C,
// B, A.
TEST_F(SettingsFile, NewSectionsAppendAndNewKeysGoUnderTheHeader) {
    start();
    store.selectSection("a");
    EXPECT_TRUE(store.writeText("A", "1"));
    EXPECT_TRUE(store.writeText("B", "2"));
    EXPECT_TRUE(store.writeText("C", "3"));
    expectContent("[a]\r\nC=3\r\nB=2\r\nA=1");
    // A longer value rewrites the key's line where it stands.
    EXPECT_TRUE(store.writeText("A", "long value"));
    expectContent("[a]\r\nC=3\r\nB=2\r\nA=long value");
    // A section not yet in the file is appended at the end.
    store.selectSection("b");
    EXPECT_TRUE(store.writeBool("x", true));
    // A true boolean is stored as the GBK word G("真").
    expectContent("[a]\r\nC=3\r\nB=2\r\nA=long value\r\n[b]\r\nx=" + G("真"));
    store.selectSection("a");
    // An empty value keeps its "B=" line rather than removing it.
    EXPECT_TRUE(store.writeText("B", ""));
    expectContent("[a]\r\nC=3\r\nB=\r\nA=long value\r\n[b]\r\nx=" + G("真"));
}

// The key tables carry their own sections: writes land in them whatever section is selected.
TEST_F(SettingsFile, KeysOfTheTableReadTheirDefaultsAndWriteIntoTheirOwnSection) {
    start(G("[主界面]\r\n显示查找框="));
    const MainWindowKeys& main = mainWindowKeys();
    store.selectSection("elsewhere");
    // Missing or empty, each key reads as its default.
    EXPECT_TRUE(store.read(main.autoWidth));
    // The file holds this key with an empty value, so it reads as its default, false.
    EXPECT_FALSE(store.read(main.findBoxShown));
    EXPECT_EQ(store.read(main.splitterLeft), 304);
    EXPECT_EQ(store.read(formLibraryKeys().selectedForm), 0);

    store.selectSection("elsewhere");
    EXPECT_TRUE(store.write(main.findBoxShown, true));
    EXPECT_TRUE(store.write(main.treeSelection, 7));
    EXPECT_TRUE(store.write(formLibraryKeys().count, 2));
    // treeSelection is new, so it goes directly under the window header, above findBoxShown, which
    // was rewritten in place; count opens a new section appended after it.
    expectContent(G("[主界面]\r\n树型框.索引=7\r\n显示查找框=真\r\n[表单库]\r\n数量=2"));
    // Per-form keys are built from the index, 3 giving "3_" followed by the GBK key word.
    EXPECT_EQ(formLibraryKeys().nameKey(3), G("3_名称"));
    EXPECT_EQ(formLibraryKeys().fieldsKey(3), G("3_字段"));
}

// An empty value under a key that did not exist still changes the content, so it must reach the
// disk. The cases write into an empty file, above the existing key of the same section, and into a
// new section appended after the rest.
TEST_F(SettingsFile, AnEmptyValueUnderANewKeyReachesTheDiskAtOnce) {
    struct Case {
        const char* before;
        const char* section;
        const char* after;
    } cases[] = {
        {"", "a", "[a]\r\nk="},
        {"[a]\r\nm=1", "a", "[a]\r\nk=\r\nm=1"},
        {"[a]\r\nm=1", "b", "[a]\r\nm=1\r\n[b]\r\nk="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        TempDir::write(path(), c.before);
        // The same store reopens each case's file, and its content then matches that file rather
        // than the previous case.
        ASSERT_TRUE(store.open(path()));
        store.selectSection(c.section);
        EXPECT_TRUE(store.writeText("k", ""));
        expectContent(c.after);
    }
}

// "v=[x]" is a key line whose value merely looks like a header, so [x] is the later line and the
// new key n goes under it.
TEST_F(SettingsFile, HeadersCountOnlyAtALineStart) {
    start("[s]\r\nv=[x]\r\n[x]\r\nk=2");
    store.selectSection("x");
    EXPECT_EQ(store.readText("k"), "2");
    EXPECT_TRUE(store.writeText("n", "1"));
    expectContent("[s]\r\nv=[x]\r\n[x]\r\nn=1\r\nk=2");
}

TEST_F(SettingsFile, AKeyLineThatBeginsLikeAHeaderIsNoHeader) {
    // Earlier versions stored a list named "[主界面]" as a key of the definitions: its line must
    // not be taken for the window's section, which would lose the window state and make every
    // start append another section.
    const std::string window = G("主界面"), lists = G("使用表单库");
    const std::string original =
        "[" + lists + "]\r\n[" + window + "]=a|10|10|0|0|100\r\n[" + window + "]\r\nw=7";
    start(original);
    store.selectSection(window);
    EXPECT_EQ(store.readNumber("w"), 7);
    EXPECT_TRUE(store.writeNumber("w", 8));
    expectContent("[" + lists + "]\r\n[" + window + "]=a|10|10|0|0|100\r\n[" + window + "]\r\nw=8");
    store.selectSection(lists);
    // The bracketed line reads back as an ordinary key of the lists section, its name including
    // the brackets.
    EXPECT_EQ(store.readText("[" + window + "]"), "a|10|10|0|0|100");
    // The same as the last line of a file.
    TempDir::write(path(), "[a]\r\n[b]=1");
    ASSERT_TRUE(store.open(path()));
    store.selectSection("b");
    EXPECT_TRUE(store.writeText("k", "2"));
    // At the end of a file, "[b]=1" is still no header b, so a fresh [b] section is appended.
    expectContent("[a]\r\n[b]=1\r\n[b]\r\nk=2");
}

// Inside nested batches, writes and renames change the content at once but reach the disk only
// when the outermost commit runs.
TEST_F(SettingsFile, ABatchReachesTheFileAsOneChangeWhenItsOutermostLevelCommits) {
    start("[a]\r\nk=1");
    {
        SettingsBatch outer(store);
        store.selectSection("a");
        EXPECT_TRUE(store.writeText("k", "2"));
        EXPECT_EQ(store.renameKey("a", "k", "m"), SettingsStore::Done);
        {
            SettingsBatch inner(store);
            EXPECT_TRUE(store.writeText("n", "3"));
            // The inner commit returns true, yet the disk is still unchanged afterwards.
            EXPECT_TRUE(inner.commit());
        }
        // Read back at once, but not on the disk yet.
        EXPECT_EQ(store.readText("m"), "2");
        EXPECT_EQ(onDisk(), "[a]\r\nk=1");
        EXPECT_TRUE(outer.commit());
    }
    // k was renamed in place to m, keeping value 2; n, new in section a, went under the header
    // above it.
    expectContent("[a]\r\nn=3\r\nm=2");
    // A batch without changes writes nothing.
    std::filesystem::remove(path());
    {
        SettingsBatch empty(store);
        EXPECT_TRUE(empty.commit());
    }
    // The file was removed first, so its absence shows that a commit with no changes writes
    // nothing.
    EXPECT_FALSE(std::filesystem::exists(path()));
}

// A batch destroyed without commit drops its write from the content, and the file keeps the old
// value.
TEST_F(SettingsFile, ABatchNotCommittedOrNotWrittenLeavesTheContentAsTheFileHoldsIt) {
    start("[a]\r\nk=1");
    store.selectSection("a");
    {
        SettingsBatch abandoned(store);
        EXPECT_TRUE(store.writeText("k", "2"));
    }
    expectContent("[a]\r\nk=1");
    // The folder goes: the batch cannot be written and is undone, with the store's one warning.
    std::filesystem::remove_all(dir.path());
    dialogs.expectMessage(G("配置模块出现意外，可能导致无法正常保存！详情请咨询澄溪。"),
                          MessageIcon::Warning, MessageAnswer::Ok, G("澄溪："));
    SettingsBatch failing(store);
    EXPECT_TRUE(store.writeText("k", "3"));
    EXPECT_EQ(store.renameKey("a", "k", "m"), SettingsStore::Done);
    // The failed commit undoes both the write and the rename, and shows the single warning
    // expected above.
    EXPECT_FALSE(failing.commit());
    // Only the content is compared, since the file went with the folder.
    EXPECT_EQ(store.content(), "[a]\r\nk=1");
}

// A lookup stops at the next header, so m of [b] is invisible from [a], and writing m in [a] adds
// a line under [a]'s header.
TEST_F(SettingsFile, KeysOfLaterSectionsAreMissingInEarlierOnes) {
    start("[a]\r\nk=1\r\n[b]\r\nm=2");
    store.selectSection("a");
    EXPECT_EQ(store.readText("m", "def"), "def");
    EXPECT_TRUE(store.writeText("m", "3"));
    expectContent("[a]\r\nm=3\r\nk=1\r\n[b]\r\nm=2");
    store.selectSection("b");
    EXPECT_EQ(store.readText("m"), "2");
}

// Section e ends where [n] begins. So k reads its default 7, the rename reports NoSuchKey and
// leaves the disk alone, and k=5 is added under [e].
TEST_F(SettingsFile, AnEmptySectionDoesNotReachIntoTheNext) {
    const std::string original = "[e]\r\n[n]\r\nk=1";
    start(original);
    store.selectSection("e");
    EXPECT_EQ(store.readNumber("k", 7), 7);
    EXPECT_EQ(store.renameKey("e", "k", "z"), SettingsStore::NoSuchKey);
    EXPECT_EQ(onDisk(), original);
    EXPECT_TRUE(store.writeNumber("k", 5));
    expectContent("[e]\r\nk=5\r\n[n]\r\nk=1");
}

TEST_F(SettingsFile, ABracketInsideADoubleByteCharacterIsNoHeaderEnd) {
    // The last character of this line, 0x81 0x5D, has "]" as its second byte: the line is a
    // key line, not a header, so b still belongs to section s.
    start("[s]\r\n[k=\x81\x5D\r\nb=2");
    store.selectSection("s");
    EXPECT_EQ(store.readText("b"), "2");
}

// The one-pass read of a section finds what the store's own reads find, key by key.
TEST_F(SettingsFile, ASectionReadInOnePassGivesWhatEachReadGives) {
    // "[k=" ends in a character whose second byte is "]": no header; "[x=y]" is one.
    start("[s]\r\nk=1\r\nk=2\r\nm=a" + G("┊*┊") + "b\r\n[k=\x81\x5D\r\nb=" + G("真") +
          "\r\nn=\r\n[x=y]\r\nlate=3\r\n[t]\r\nafter=4\r\n[s]\r\nsecond=5");
    // readSection parses s once; each key is then compared with the store's own reads, as text and
    // as a number with default 9.
    const SettingsSection section = store.readSection("s");
    store.selectSection("s");
    // The keys cover a duplicate, a stored line break, the "[x=y]" line, the false header "[k", an
    // empty value, keys beyond the section, a key in the repeated [s], and a missing key.
    for (const char* key : {"k", "m", "[x", "b", "n", "[k", "late", "after", "second", "none"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(section.readText(key), store.readText(key));
        EXPECT_EQ(SettingsSection::number(section.storedValue(key), 9), store.readNumber(key, 9));
    }
    // For the duplicate key k the first line wins.
    EXPECT_EQ(section.readText("k"), "1");
    EXPECT_EQ(section.readText("m"), "a\r\nb");
    // The line "[x=y]" is found as key "[x" with value "y]", yet it also ends the section, so late
    // reads empty.
    EXPECT_EQ(section.readText("[x"), "y]");
    EXPECT_EQ(section.readText("b"), G("真"));
    EXPECT_EQ(section.readText("late"), "");  // "[x=y]" ends the section
    // storedValue returns the raw text with the marker, while readText turns the marker back into
    // CRLF.
    EXPECT_EQ(section.storedValue("m"), "a" + G("┊*┊") + "b");
    // A missing section reads every key as empty.
    EXPECT_EQ(store.readSection("missing").readText("k"), "");
}

// Many keys written in one walk reach the file as one replace and leave the bytes that one write
// after the other leaves: new keys directly under the header, the last one first, a repeated key
// taking its last value, only a key's first line changed, no write when nothing changes.
TEST_F(SettingsFile, KeysWrittenInOneWalkLeaveWhatOneWriteAfterAnotherLeaves) {
    const std::string original = "[a]\r\nx=1\r\n[s]\r\nk=1\r\nk=2\r\nm=old\r\n[t]\r\nn=5";
    start(original);
    // Counts replacements of the file at path, so the first walk's several changes must show as
    // exactly one.
    FileReplaceCounter writes(path());
    ASSERT_TRUE(writes.watching());
    // The list repeats n, sets k, which s holds twice, adds p with a line break, and gives m its
    // current value.
    const SettingsStore::KeyTexts texts = {
        {"n", "new"}, {"k", "3"}, {"p", "a\r\nb"}, {"n", "newer"}, {"m", "old"}};
    EXPECT_TRUE(store.writeTexts("s", texts));
    EXPECT_EQ(writes.count(), 1);
    // p and n are new and go under [s] in order, so the last new key is first. n takes its later
    // value, newer. Only k's first line becomes 3, and m is unchanged.
    expectContent("[a]\r\nx=1\r\n[s]\r\np=a" + G("┊*┊") +
                  "b\r\nn=newer\r\nk=3\r\nk=2\r\nm=old\r\n[t]\r\nn=5");
    // This call changes nothing and writes nothing, so the new section u is the only further
    // replace, bringing the count to 2.
    EXPECT_TRUE(store.writeTexts("s", {{"m", "old"}, {"k", "3"}}));
    EXPECT_TRUE(store.writeTexts("u", {{"q", "1"}}));
    EXPECT_EQ(writes.count(), 2);
    EXPECT_TRUE(onDisk().ends_with("\r\n[u]\r\nq=1")) << onDisk();
    // An empty list adds no section header.
    EXPECT_TRUE(store.writeTexts("v", {}));
    EXPECT_EQ(onDisk().find("[v]"), std::string::npos);
}

// A CRLF inside a value is saved as the marker G("┊*┊") and read back as CRLF. A value that
// already holds the marker also reads as CRLF, while a default comes back as given.
TEST_F(SettingsFile, LineBreaksAreStoredOnOneLine) {
    start();
    store.selectSection("t");
    EXPECT_TRUE(store.writeText("m", "one\r\ntwo"));
    expectContent("[t]\r\nm=one" + G("┊*┊") + "two");
    EXPECT_EQ(store.readText("m"), "one\r\ntwo");
    EXPECT_TRUE(store.writeText("m", "a" + G("┊*┊") + "b"));
    EXPECT_EQ(store.readText("m"), "a\r\nb");
    EXPECT_EQ(store.readText("missing", "x\r\ny"), "x\r\ny");
}

// An empty value reads as the default for text, numbers and booleans.
TEST_F(SettingsFile, EmptyAndOddValuesReadAsDefaults) {
    start("[t]\r\ne=\r\nb=1\r\nn=12abc\r\nw=" + G("真"));
    store.selectSection("t");
    EXPECT_EQ(store.readText("e", "d"), "d");
    EXPECT_EQ(store.readNumber("e", 4.5), 4.5);
    EXPECT_TRUE(store.readBool("e", true));
    EXPECT_FALSE(store.readBool("e", false));
    // "1" is not a true value: only the GBK word reads true.
    EXPECT_FALSE(store.readBool("b", true));
    EXPECT_TRUE(store.readBool("w"));
    // "12abc" reads as 12, from its leading digits.
    EXPECT_EQ(store.readNumber("n"), 12);
    // readValue returns the stored empty text, not the default.
    EXPECT_EQ(store.readValue("t", "e", "d"), "");
    store.selectSection("nowhere");
    EXPECT_EQ(store.readText("e", "d"), "d");
    EXPECT_EQ(store.content(), onDisk());  // reads create nothing
}

// 1/3 is written with thirteen 3s after the point, 0.3333333333333, while 304 and -1 lose no
// digits and carry no fraction.
TEST_F(SettingsFile, NumbersUseThirteenSignificantDigits) {
    start();
    store.selectSection("n");
    ASSERT_TRUE(store.writeNumber("a", 304));
    ASSERT_TRUE(store.writeNumber("b", -1));
    ASSERT_TRUE(store.writeNumber("c", 1.0 / 3));
    // Each new key went under the header, so the last written, c, is first.
    expectContent("[n]\r\nc=0.3333333333333\r\nb=-1\r\na=304");
    EXPECT_EQ(store.readNumber("b"), -1);
}

// renameKey tells a missing section from a missing key, and neither touches the disk. Key q
// belongs to section m, not l.
TEST_F(SettingsFile, RenameKeyReportsWhatItFound) {
    const std::string original = "[l]\r\nold=v\r\n[m]\r\nq=1";
    start(original);
    EXPECT_EQ(store.renameKey("zz", "old", "new"), SettingsStore::NoSuchSection);
    EXPECT_EQ(store.renameKey("l", "q", "new"), SettingsStore::NoSuchKey);
    EXPECT_EQ(onDisk(), original);
    // On Done the key's name changes in place and its value stays.
    EXPECT_EQ(store.renameKey("l", "old", G("新名")), SettingsStore::Done);
    expectContent("[l]\r\n" + G("新名") + "=v\r\n[m]\r\nq=1");
}

// List names are keys of their section and may hold "=": the whole name is renamed, not the part
// before its first "=".
TEST_F(SettingsFile, RenameKeyReplacesAKeyThatHoldsAnEqualsSign) {
    // The rename matches the whole name "a=b"; renaming x to "y=z" then writes "y=z=v", which
    // readText finds under "y=z".
    start("[l]\r\na=b=v\r\nc=w");
    EXPECT_EQ(store.renameKey("l", "a=b", "x"), SettingsStore::Done);
    expectContent("[l]\r\nx=v\r\nc=w");
    store.selectSection("l");
    EXPECT_EQ(store.readText("x"), "v");
    EXPECT_EQ(store.renameKey("l", "x", "y=z"), SettingsStore::Done);
    EXPECT_EQ(store.readText("y=z"), "v");
    expectContent("[l]\r\ny=z=v\r\nc=w");
}

// The yield runs while the first write is in progress. Writes and a rename requested there return
// Queued rather than running, and a read there does not see n1 yet. Once the first write finishes
// they run in order: the rename in q, then n1 and n2 in other, with n2 above n1.
TEST_F(SettingsFile, ChangesRequestedDuringAChangeWaitTheirTurn) {
    start();
    // Queued is told apart from failed: neither is carried out now, only a failure is lost.
    auto queued = [](const Result<SettingsStore::Written>& written) {
        return written.ok() && written.value() == SettingsStore::Written::Queued;
    };
    std::vector<bool> nestedResults;
    std::vector<std::string> readsDuringYield;
    int yields = 0;
    // Only the first yield requests changes; later yields, including any during the queued writes,
    // do nothing.
    store.setYieldToUi([&] {
        ++yields;
        if (yields == 1) {
            EXPECT_TRUE(store.busy());
            store.selectSection("other");
            nestedResults.push_back(queued(store.writeText("n1", "x")));
            nestedResults.push_back(store.renameKey("q", "first", "renamed") ==
                                    SettingsStore::Queued);
            nestedResults.push_back(queued(store.writeText("n2", "y")));
            readsDuringYield.push_back(store.readText("n1", "not yet"));
        }
    });
    store.selectSection("q");
    // The write still targets q although the yield selected other, and it reports Now because it
    // ran at once.
    const auto first = store.writeText("first", "1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first.value(), SettingsStore::Written::Now);
    EXPECT_EQ(nestedResults, (std::vector<bool>{true, true, true}));
    // The read during the yield returned its default, since n1 had only been queued.
    EXPECT_EQ(readsDuringYield, std::vector<std::string>{"not yet"});
    EXPECT_FALSE(store.busy());
    EXPECT_EQ(store.pendingCount(), 0u);
    // The section of the first write was copied when it was requested.
    expectContent("[q]\r\nrenamed=1\r\n[other]\r\nn2=y\r\nn1=x");
}

// The yield selects b during each call, yet every read and write uses a, the section selected
// before that call.
TEST_F(SettingsFile, AReadUsesTheSectionSelectedWhenItWasCalled) {
    start("[a]\r\nk=1\r\n[b]\r\nk=2");
    store.setYieldToUi([&] { store.selectSection("b"); });
    store.selectSection("a");
    EXPECT_EQ(store.readText("k"), "1");
    store.selectSection("a");
    EXPECT_EQ(store.readNumber("k"), 1);
    store.selectSection("a");
    EXPECT_TRUE(store.writeText("k", "3"));
    expectContent("[a]\r\nk=3\r\n[b]\r\nk=2");
}

// The handler selects b and reads from it during the write; afterwards the selection is a again,
// so the next write still goes to a.
TEST_F(SettingsFile, ASelectionMadeDuringAYieldEndsWithIt) {
    start("[a]\r\nk=1\r\n[b]\r\nk=2");
    std::string handlerRead;
    bool inHandler = false;
    store.setYieldToUi([&] {
        // Returns at once if the handler is entered again while it is still running.
        if (inHandler) return;
        inHandler = true;
        store.selectSection("b");
        handlerRead = store.readText("k");
        inHandler = false;
    });
    store.selectSection("a");
    EXPECT_TRUE(store.writeText("n", "x"));
    EXPECT_EQ(handlerRead, "2");
    EXPECT_EQ(store.currentSection(), "a");
    EXPECT_TRUE(store.writeText("m", "y"));
    expectContent("[a]\r\nm=y\r\nn=x\r\nk=1\r\n[b]\r\nk=2");
}

// A second store on a file the first holds open gets false from open. It still reads the file's
// content, and it keeps its own writes only in memory.
TEST_F(SettingsFile, ASecondStoreOnTheSameFileWorksInMemory) {
    start("[a]\r\nk=1");
    SettingsStore second;
    EXPECT_FALSE(second.open(path()));
    second.selectSection("a");
    EXPECT_EQ(second.readText("k"), "1");
    EXPECT_TRUE(second.writeText("k", "2"));
    EXPECT_EQ(second.readText("k"), "2");
    EXPECT_EQ(onDisk(), "[a]\r\nk=1");
    store.selectSection("a");
    EXPECT_TRUE(store.writeText("k", "3"));
    EXPECT_EQ(onDisk(), "[a]\r\nk=3");
    // close lets a third store open the file writable and see the first store's k=3.
    store.close();
    SettingsStore third;
    EXPECT_TRUE(third.open(path()));
    third.selectSection("a");
    EXPECT_EQ(third.readText("k"), "3");
}

// Five writes leave only the settings file and its lock; the sort makes the compare independent of
// directory order.
TEST_F(SettingsFile, WritesLeaveNoTemporaryFilesBehind) {
    start();
    store.selectSection("a");
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(store.writeNumber("k" + std::to_string(i), i));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // The lock file is the settings name with a leading dot and ".lock" appended.
    EXPECT_EQ(names, (std::vector<std::string>{".s.ini.lock", "s.ini"}));
}

// With the folder gone, each write fails with the warning text as its error, but the dialog is
// expected only once.
TEST_F(SettingsFile, AFolderThatVanishesIsReportedOnce) {
    start();
    std::filesystem::remove_all(dir.path());
    dialogs.expectMessage(G("配置模块出现意外，可能导致无法正常保存！详情请咨询澄溪。"),
                          MessageIcon::Warning, MessageAnswer::Ok, G("澄溪："));
    store.selectSection("a");
    for (const char* value : {"1", "2"}) {
        const auto written = store.writeText("k", value);
        EXPECT_FALSE(written);
        EXPECT_EQ(written.error(), G("配置模块出现意外，可能导致无法正常保存！详情请咨询澄溪。"));
    }
    // The failed writes still changed the content, so the last value reads back.
    EXPECT_EQ(store.readText("k"), "2");
}

TEST_F(SettingsFile, ASectionThatCannotBeFoundAfterAppendingIsGivenUp) {
    start();
    // A handler that reopens the file during every yield throws away each append.
    store.setYieldToUi([&] { store.open(path()); });
    // The first warning is the general one; the second names the section that was lost.
    dialogs.expectMessage(G("配置模块出现意外，可能导致无法正常保存！详情请咨询澄溪。"),
                          MessageIcon::Warning, MessageAnswer::Ok, G("澄溪："));
    dialogs.expectMessage("[lost]", MessageIcon::Warning);
    store.selectSection("lost");
    EXPECT_FALSE(store.writeText("k", "1"));
}

// Opening a directory fails. Reads then give defaults and writes succeed in memory, and the
// directory is left as it was.
TEST(SettingsStoreFailures, UnreadableOrDirectoryPathGivesDefaults) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("d.ini"));
    SettingsStore store;
    EXPECT_FALSE(store.open(dir.file("d.ini")));
    store.selectSection("a");
    EXPECT_EQ(store.readNumber("k", 3), 3);
    EXPECT_TRUE(store.writeNumber("k", 4));
    EXPECT_EQ(store.readNumber("k"), 4);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("d.ini")));
}

// A store opened on a missing folder does not create that folder.
TEST(SettingsStoreFailures, AFolderThatDoesNotExistGivesDefaults) {
    TempDir dir;
    SettingsStore store;
    EXPECT_FALSE(store.open(dir.file("no/such/s.ini")));
    store.selectSection("a");
    EXPECT_EQ(store.readText("k", "d"), "d");
    EXPECT_FALSE(std::filesystem::exists(dir.file("no")));
}

}  // namespace

// Plants a FIFO or an outward link as the settings file or as its lock, or a 100 GiB file. Each
// makes open fail and the store read-only with a reason. Writes are kept in memory, and the
// planted files stay as they were.
TEST(SettingsStoreHostileFiles, AFileThatIsRefusedOrALockThatIsALinkMakesTheStoreReadOnly) {
    namespace fs = std::filesystem;
    enum Plant { Fifo, LinkOut, Huge, LockLinkOut, LockFifo };
    for (Plant plant : {Fifo, LinkOut, Huge, LockLinkOut, LockFifo}) {
        SCOPED_TRACE(plant);
        TempDir dir, outside;
        const std::string path = dir.file("s.ini"), lock = dir.file(".s.ini.lock");
        TempDir::write(outside.file("victim"), "[a]\r\nk=1");
        switch (plant) {
            case Fifo:
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                break;
            case LinkOut:
                fs::create_symlink(outside.file("victim"), path);
                break;
            case Huge:
                TempDir::write(path, "[a]\r\nk=1");
                // 100ull << 30 is 100 GiB.
                fs::resize_file(path, 100ull << 30);
                break;
            case LockLinkOut:
                fs::create_symlink(outside.file("victim"), lock);
                break;
            case LockFifo:
                ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
                break;
        }
        SettingsStore store;
        EXPECT_FALSE(store.open(path));
        EXPECT_FALSE(store.writable());
        EXPECT_NE(store.readOnlyReason(), "");
        store.selectSection("a");
        EXPECT_TRUE(store.writeText("k", "2"));
        EXPECT_EQ(store.readText("k"), "2");  // kept in memory only
        EXPECT_EQ(TempDir::read(outside.file("victim")), "[a]\r\nk=1");
        if (plant == Huge) {
            EXPECT_EQ(fs::file_size(path), 100ull << 30);
        }
        // Only the Fifo case leaves a FIFO at path, showing that the store replaced nothing.
        EXPECT_EQ(fs::is_fifo(path), plant == Fifo);
    }
}

// Only a lock another process holds is blamed on a program already running; a folder or a file
// that refuses is named in the system's words.
TEST(SettingsStoreHostileFiles, TheReadOnlyReasonNamesTheRealCause) {
    // The running text must appear only when the lock is held by another store.
    const std::string running = GBK("已在运行");
    struct Case {
        const char* what;
        std::function<void(TempDir&)> plant;
        std::string reasonHolds;
        bool byModes = false;  // root, the owner of every file here, is refused nothing by modes
    } cases[] = {
        {"missing folder", [](TempDir&) {}, utf8ToGbk(std::strerror(ENOENT))},
        {"settings file a folder",
         [](TempDir& dir) { std::filesystem::create_directories(dir.file("run/s.ini")); },
         GBK("不是普通文件")},
        {"lock a link",
         [](TempDir& dir) {
             std::filesystem::create_directories(dir.file("run"));
             std::filesystem::create_symlink(dir.file("elsewhere"), dir.file("run/.s.ini.lock"));
         },
         utf8ToGbk(std::strerror(ELOOP))},
        {"folder read-only",
         [](TempDir& dir) {
             std::filesystem::create_directories(dir.file("run"));
             ::chmod(dir.file("run").c_str(), 0500);
         },
         utf8ToGbk(std::strerror(EACCES)), true},
    };
    // Each case plants into a fresh folder, then opens run/s.ini. The reason must hold the
    // expected text and not the running text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.byModes && ::geteuid() == 0) continue;
        TempDir dir;
        c.plant(dir);
        SettingsStore store;
        EXPECT_FALSE(store.open(dir.file("run/s.ini")));
        EXPECT_NE(store.readOnlyReason().find(c.reasonHolds), std::string::npos)
            << store.readOnlyReason();
        EXPECT_EQ(store.readOnlyReason().find(running), std::string::npos)
            << store.readOnlyReason();
        ::chmod(dir.file("run").c_str(), 0700);
    }
    // A lock another store holds is what a running program looks like.
    TempDir dir;
    // The first store holds the lock, so the second store's reason names the running program.
    SettingsStore first, second;
    ASSERT_TRUE(first.open(dir.file("s.ini")));
    EXPECT_FALSE(second.open(dir.file("s.ini")));
    EXPECT_NE(second.readOnlyReason().find(running), std::string::npos) << second.readOnlyReason();
}
