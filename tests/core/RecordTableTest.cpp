/*
 * Exercises SqliteRecordTable, a record table kept in an .edb file with an .edt companion that
 * holds long texts. Calls work on a current record chosen by goTo, goToBookmark or addBlankRecord,
 * and columns are numbered from 1. Several tables can be open at once under aliases, and
 * setCurrent picks the one the other calls use. The tests cover creation checks, type-driven
 * writes and read-backs, text views, stable bookmarks across purges and reopens, walks after
 * opening, locking against outside connections and other table objects, batches that commit
 * together, per-thread error messages, damaged files, and read-only access beside a writer.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/TextCodec.h"
#include "platform/sqlite/SqliteRecordTable.h"
#include "support/OutsideConnection.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Serves both as a column name that must pass the bar check and as a two-byte character that text
// truncation must keep whole or drop whole.
const std::string kDong = "\x96\x7C";  // 東: its second byte is "|"

// Column order fixes the numbers the write cases use: 1 integer, 2 decimal, 3 boolean, 4
// date-time, 5 text of width 4, 6 long text, and 7 a column of type 0 with width 3, which the
// cases show truncating text to 3 bytes.
std::vector<ColumnDefinition> allTypes() {
    return {{"整数", ColumnType::Integer, 0},
            {"小数", ColumnType::Decimal, 0},
            {"逻辑", ColumnType::Boolean, 0},
            {"时间", ColumnType::DateTime, 0},
            {"文本", ColumnType::Text, 4},
            {"长文本", ColumnType::LongText, 0},
            {"未知", 0, 3}};
}

class RecordTableTest : public ::testing::Test {
  protected:
    // The table and its companion share a base name and differ only in extension.
    std::string path(const std::string& name) { return folder.path() + "/" + name + ".edb"; }
    std::string companion(const std::string& name) { return folder.path() + "/" + name + ".edt"; }

    // The table is opened under an alias equal to its name, which is what later close, open and
    // setCurrent calls pass. A failing ASSERT here only returns from this helper, so the calling
    // test goes on.
    void createAndOpen(const std::string& name, const std::vector<ColumnDefinition>& columns) {
        ASSERT_TRUE(table.create(path(name), columns)) << table.lastErrorMessage();
        ASSERT_TRUE(table.open(path(name), name)) << table.lastErrorMessage();
    }

    // A failed read is recorded without stopping the test, and the default-constructed RecordValue
    // comes back.
    RecordValue readValue(int column) {
        RecordValue v;
        EXPECT_TRUE(table.read(column, v)) << table.lastErrorMessage();
        return v;
    }

    // std::get throws if the column reads back as anything but a string.
    std::string readText(int column) { return std::get<std::string>(readValue(column)); }

    // Adds records whose first (text) column holds the given texts.
    std::vector<int32_t> addTexts(std::initializer_list<std::string> texts) {
        // Each bookmark is taken right after the write, so this relies on addBlankRecord making
        // the new record current.
        std::vector<int32_t> bookmarks;
        for (const auto& t : texts) {
            EXPECT_TRUE(table.addBlankRecord());
            EXPECT_TRUE(table.write(1, t));
            bookmarks.push_back(table.bookmark());
        }
        return bookmarks;
    }

    // Walks by record number from 1 to recordCount, so the cursor ends on the last record.
    std::vector<std::string> allTexts() {
        std::vector<std::string> texts;
        for (int r = 1; r <= table.recordCount(); ++r) {
            EXPECT_TRUE(table.goTo(r));
            texts.push_back(readText(1));
        }
        return texts;
    }

    // Declared before `table`, so members are destroyed in reverse order and the table closes its
    // files before the folder goes away.
    TempDir folder;
    SqliteRecordTable table{200ms};
};

// Every refused definition must leave a message and neither file behind.
TEST_F(RecordTableTest, CreationRefusesBadColumnsAndLeavesNoFile) {
    struct Case {
        const char* what;
        std::vector<ColumnDefinition> columns;
    } cases[] = {
        {"no column", {}},
        {"same name twice", {{"a", ColumnType::Text, 10}, {"a", ColumnType::Integer, 0}}},
        {"empty name", {{"", ColumnType::Text, 10}}},
        {"bar in name", {{"a|b", ColumnType::Text, 10}}},
        {"line break in name", {{"a\nb", ColumnType::Text, 10}}},
    };
    // The same path is reused for each case, which only works because a refused creation leaves no
    // file.
    for (const auto& c : cases) {
        EXPECT_FALSE(table.create(path("t"), c.columns)) << c.what;
        EXPECT_FALSE(table.lastErrorMessage().empty()) << c.what;
        EXPECT_FALSE(fs::exists(path("t"))) << c.what;
        EXPECT_FALSE(fs::exists(companion("t"))) << c.what;
    }
    // A character whose second byte is "|" is not a bar.
    EXPECT_TRUE(table.create(path("t"), {{kDong, ColumnType::Text, 10}}));
    EXPECT_TRUE(fs::exists(path("t")) && fs::exists(companion("t")));
}

// A second create on an existing .edb fails and leaves its records in place. A lone .edt with no
// .edb beside it is overwritten.
TEST_F(RecordTableTest, CreationNeverReplacesATableButReplacesAStrayCompanion) {
    createAndOpen("t", {{"a", ColumnType::Text, 10}});
    addTexts({"kept"});
    table.close("t");
    EXPECT_FALSE(table.create(path("t"), {{"b", ColumnType::Text, 10}}));
    ASSERT_TRUE(table.open(path("t"), "t"));
    EXPECT_EQ(allTexts(), std::vector<std::string>{"kept"});

    // The temporary stream writes and closes at the end of this statement, before create runs.
    std::ofstream(companion("stray")) << "left over";
    ASSERT_TRUE(table.create(path("stray"), {{"a", ColumnType::LongText, 0}}));
    ASSERT_TRUE(table.open(path("stray"), "stray")) << table.lastErrorMessage();
}

TEST_F(RecordTableTest, WritesFollowTheColumnTypes) {
    createAndOpen("t", allTypes());
    const DateTime march13{2018, 3, 13, 10, 5, 0};
    // `accepted` is what write returns. `readBack` is what the column then holds, so a refused
    // write shows the blank value. For example, 2.6f in the integer column rounds to 3, 3e10f is
    // out of int32_t range and leaves 0, and 30 February is refused.
    struct Case {
        int column;
        RecordValue written;
        bool accepted;
        RecordValue readBack;
    } cases[] = {
        {1, int32_t{-42}, true, int32_t{-42}},
        {1, 2.6f, true, int32_t{3}},
        {1, 3e10f, false, int32_t{0}},
        {1, std::string("12"), false, int32_t{0}},
        {1, true, false, int32_t{0}},
        {2, 1.5f, true, 1.5f},
        {2, int32_t{7}, true, 7.0f},
        {2, std::string("1.5"), false, 0.0f},
        {3, true, true, true},
        {3, int32_t{1}, false, false},
        {3, std::string("真"), false, false},
        {4, march13, true, march13},
        {4, DateTime{2018, 2, 30, 0, 0, 0}, false, DateTime{}},
        {4, std::string("2018年3月13日"), false, DateTime{}},
        {5, std::string("abcd"), true, std::string("abcd")},
        {5, std::string("abcde"), true, std::string("abcd")},
        {5, "ab" + kDong + "c", true, "ab" + kDong},
        {5, "abc" + kDong, true, std::string("abc")},
        {5, int32_t{12}, false, std::string()},
        {6, std::string(100000, 'x'), true, std::string(100000, 'x')},
        {6, int32_t{12}, false, std::string()},
        {7, std::string("abcdef"), true, std::string("abc")},
    };
    // Each case gets its own new record, so record r holds case r, which the reopen check below
    // relies on. In the width-4 text column, "ab" plus kDong plus "c" keeps "ab" plus kDong, while
    // "abc" plus kDong drops the pair rather than split it and keeps "abc".
    for (const auto& c : cases) {
        ASSERT_TRUE(table.addBlankRecord());
        EXPECT_EQ(table.write(c.column, c.written), c.accepted) << "column " << c.column;
        EXPECT_EQ(readValue(c.column), c.readBack) << "column " << c.column;
    }
    // The values survive a reopen, long texts included.
    table.close("t");
    ASSERT_TRUE(table.open(path("t"), "t"));
    // Goes by record number and matches each record to its case through cases[r - 1].
    for (int r = 1; r <= table.recordCount(); ++r) {
        ASSERT_TRUE(table.goTo(r));
        EXPECT_EQ(readValue(cases[r - 1].column), cases[r - 1].readBack) << "record " << r;
    }
}

// A blank record reads as the zero value of each column's type. A value read from the long-text
// column is a std::string, so the text column accepts it as it stands.
TEST_F(RecordTableTest, BlankRecordsHoldEmptyValuesAndTextColumnsTakeEachOthersValues) {
    createAndOpen("t", allTypes());
    ASSERT_TRUE(table.addBlankRecord());
    EXPECT_EQ(readValue(1), RecordValue(int32_t{0}));
    EXPECT_EQ(readValue(2), RecordValue(0.0f));
    EXPECT_EQ(readValue(3), RecordValue(false));
    EXPECT_EQ(readValue(4), RecordValue(DateTime{}));
    EXPECT_EQ(readValue(5), RecordValue(std::string()));
    EXPECT_EQ(readValue(6), RecordValue(std::string()));

    RecordValue longText;
    ASSERT_TRUE(table.write(6, std::string("long")));
    ASSERT_TRUE(table.read(6, longText));
    EXPECT_TRUE(table.write(5, longText));
    EXPECT_EQ(readText(5), "long");
}

// Only text-like columns (5, 6, 7) read as text. For integer column 1, date column 4 and column 8,
// which does not exist, the call fails and leaves `text` as the last successful read left it,
// "xy".
TEST_F(RecordTableTest, TextColumnsReadStraightIntoAText) {
    createAndOpen("t", allTypes());
    ASSERT_TRUE(table.addBlankRecord());
    ASSERT_TRUE(table.write(5, std::string("abc")));
    ASSERT_TRUE(table.write(6, std::string(3000, 'm')));
    ASSERT_TRUE(table.write(7, std::string("xy")));
    std::string text = "old";
    struct Case {
        int column;
        bool read;
        std::string text;
    } cases[] = {{5, true, "abc"}, {6, true, std::string(3000, 'm')},
                 {7, true, "xy"},  {1, false, "xy"},
                 {4, false, "xy"}, {8, false, "xy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(table.readText(c.column, text), c.read) << c.column;
        EXPECT_EQ(text, c.text) << c.column;
        // The view is reset each round, and its contents are only checked when the read succeeds.
        std::string_view view = "old";
        EXPECT_EQ(table.readTextView(c.column, view), c.read) << c.column;
        if (c.read) {
            EXPECT_EQ(view, c.text) << c.column;
        }
    }
    // The whole record at once: the same texts, and no data for the other columns, so that an
    // empty text still tells itself apart from them.
    ASSERT_TRUE(table.write(7, std::string()));
    // Starts at size 2 to show that readTextViews resizes the vector to the field count, here 7.
    std::vector<std::string_view> views(2);
    ASSERT_TRUE(table.readTextViews(views));
    ASSERT_EQ(views.size(), 7u);
    // A null data pointer marks a non-text column, while the empty text in column 7 has a non-null
    // pointer, which is how the two stay apart.
    for (int column : {1, 2, 3, 4}) EXPECT_EQ(views[column - 1].data(), nullptr) << column;
    EXPECT_EQ(views[4], "abc");
    EXPECT_EQ(views[5], std::string(3000, 'm'));
    EXPECT_NE(views[6].data(), nullptr);
    EXPECT_EQ(views[6], "");
}

// Deleting only marks a record. Purging removes it and renumbers the rest, but bookmarks keep
// their values and are never handed out again, even after a reopen.
TEST_F(RecordTableTest, BookmarksNeverChangeNorComeBackAfterPurging) {
    createAndOpen("t", {{"a", ColumnType::Text, 10}, {"memo", ColumnType::LongText, 0}});
    auto marks = addTexts({"r1", "r2", "r3", "r4"});
    ASSERT_TRUE(table.goToBookmark(marks[3]));
    ASSERT_TRUE(table.write(2, std::string("memo of r4")));

    for (int32_t deleted : {marks[1], marks[3]}) {
        ASSERT_TRUE(table.goToBookmark(deleted));
        ASSERT_TRUE(table.deleteRecord());
    }
    // Marked records keep their numbers until the purge.
    EXPECT_EQ(table.recordCount(), 4);
    ASSERT_TRUE(table.goToBookmark(marks[2]));
    // Before the purge, r3 is still record 3. After it, r3 becomes record 2 because r2 is gone.
    EXPECT_EQ(table.recordNumber(), 3);
    ASSERT_TRUE(table.purgeDeleted());

    EXPECT_EQ(allTexts(), (std::vector<std::string>{"r1", "r3"}));
    ASSERT_TRUE(table.goToBookmark(marks[2]));
    EXPECT_EQ(table.recordNumber(), 2);
    EXPECT_EQ(readText(1), "r3");
    EXPECT_FALSE(table.goToBookmark(marks[1]));
    EXPECT_FALSE(table.goToBookmark(marks[3]));

    // The last bookmark was purged; neither a new record nor one after a reopen takes it again.
    auto added = addTexts({"r5"});
    // marks[3] was the highest bookmark and was purged, yet the new one still lies above it.
    EXPECT_GT(added[0], marks[3]);
    table.close("t");
    ASSERT_TRUE(table.open(path("t"), "t"));
    ASSERT_TRUE(table.goToBookmark(added[0]));
    EXPECT_EQ(table.recordNumber(), 3);
    EXPECT_EQ(readText(2), "");  // the purged record's long text did not come back
    EXPECT_GT(addTexts({"r6"})[0], added[0]);
}

// goTo reaches any record by number in any order, including repeats and backward jumps, and a
// write is seen after stepping away and back. Out-of-range numbers fail without moving the cursor.
TEST_F(RecordTableTest, GoToReadsEveryRecordInFileOrderInAnyOrder) {
    createAndOpen("t", {{"a", ColumnType::Text, 10}, {"n", ColumnType::Integer, 0}});
    for (int i = 1; i <= 50; ++i) {
        ASSERT_TRUE(table.addBlankRecord());
        ASSERT_TRUE(table.write(1, "r" + std::to_string(i)));
        ASSERT_TRUE(table.write(2, int32_t{i}));
    }
    // The sequence mixes single steps, jumps to the end, backward moves and a repeated number.
    for (int r : {1, 2, 3, 50, 49, 10, 11, 11, 12, 1}) {
        ASSERT_TRUE(table.goTo(r));
        EXPECT_EQ(table.recordNumber(), r);
        EXPECT_EQ(readText(1), "r" + std::to_string(r));
        EXPECT_EQ(readValue(2), RecordValue(int32_t{r}));
    }
    // A write between sequential steps is seen by the next read.
    ASSERT_TRUE(table.goTo(20));
    ASSERT_TRUE(table.goTo(21));
    ASSERT_TRUE(table.write(1, std::string("changed")));
    ASSERT_TRUE(table.goTo(22));
    ASSERT_TRUE(table.goTo(21));
    EXPECT_EQ(readText(1), "changed");
    // 0 and 51 lie outside 1…50. Both fail, and the cursor stays on record 21.
    EXPECT_FALSE(table.goTo(0));
    EXPECT_FALSE(table.goTo(51));
    EXPECT_EQ(table.recordNumber(), 21);
    RecordValue v;
    // Column 3 does not exist in this two-column table.
    EXPECT_FALSE(table.read(3, v));
}

// A freshly opened table learns its records as they are walked; whatever interrupts the walk
// must see the whole table, gaps left by purged records included.
TEST_F(RecordTableTest, AWalkAfterOpeningMeetsEveryRecordWhateverInterruptsIt) {
    // Each case reopens the table, walks part way, interrupts, and then needs a full walk to give
    // the expected texts and to stop one past the end.
    createAndOpen("t", {{"a", ColumnType::Text, 10}});
    // The two "gone" records, at positions 2 and 5, are purged, leaving gaps in the bookmarks the
    // walk must skip.
    auto marks = addTexts({"r1", "gone", "r2", "r3", "gone", "r4", "r5", "r6"});
    for (int32_t deleted : {marks[1], marks[4]}) {
        ASSERT_TRUE(table.goToBookmark(deleted));
        ASSERT_TRUE(table.deleteRecord());
    }
    ASSERT_TRUE(table.purgeDeleted());
    const std::vector<std::string> texts{"r1", "r2", "r3", "r4", "r5", "r6"};
    // The surviving bookmarks in file order: position r of the walk must show kept[r - 1].
    const std::vector<int32_t> kept{marks[0], marks[2], marks[3], marks[5], marks[6], marks[7]};

    struct Case {
        const char* name;
        int walkedTo;  // records walked in turn before the interruption
        std::function<void()> interrupt;
        std::vector<std::string> textsAfter;
    };
    std::vector<Case> cases{
        {"count", 2, [&] { EXPECT_EQ(table.recordCount(), 6); }, texts},
        {"bookmark past the walk", 1,
         [&] {
             ASSERT_TRUE(table.goToBookmark(kept[4]));
             EXPECT_EQ(table.recordNumber(), 5);
             EXPECT_EQ(readText(1), "r5");
         },
         texts},
        {"bookmark of a purged record", 3, [&] { EXPECT_FALSE(table.goToBookmark(marks[4])); },
         texts},
        {"jump ahead", 2,
         [&] {
             ASSERT_TRUE(table.goTo(6));
             EXPECT_EQ(readText(1), "r6");
         },
         texts},
        {"record added",
         3,
         [&] {
             ASSERT_TRUE(table.addBlankRecord());
             ASSERT_TRUE(table.write(1, std::string("r7")));
             EXPECT_EQ(table.recordNumber(), 7);
         },
         {"r1", "r2", "r3", "r4", "r5", "r6", "r7"}},
        {"write",
         4,
         [&] { ASSERT_TRUE(table.write(1, std::string("x4"))); },
         {"r1", "r2", "r3", "x4", "r5", "r6"}},
        {"walk to the end", 6, [&] { EXPECT_FALSE(table.goTo(7)); }, texts},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table.close("t");
        ASSERT_TRUE(table.open(path("t"), "t"));
        for (int r = 1; r <= c.walkedTo; ++r) {
            ASSERT_TRUE(table.goTo(r));
            EXPECT_EQ(table.bookmark(), kept[r - 1]);
            EXPECT_EQ(readText(1), texts[r - 1]);
        }
        c.interrupt();
        EXPECT_EQ(allTexts(), c.textsAfter);
        EXPECT_FALSE(table.goTo(static_cast<int>(c.textsAfter.size()) + 1));
        // Undo a case's writes for the next one.
        if (c.textsAfter != texts) {
            // Goes to the last record: an added record is deleted and purged, and record 4 gets
            // "r4" back in case the write case changed it.
            ASSERT_TRUE(table.goTo(static_cast<int>(c.textsAfter.size())));
            if (c.textsAfter.size() > texts.size()) {
                ASSERT_TRUE(table.deleteRecord());
                ASSERT_TRUE(table.purgeDeleted());
            }
            ASSERT_TRUE(table.goTo(4));
            ASSERT_TRUE(table.write(1, std::string("r4")));
        }
    }
}

// Opening a second table makes it current, so the field calls describe b until setCurrent switches
// back to a.
TEST_F(RecordTableTest, SeveralTablesOpenUnderAliases) {
    createAndOpen("a", {{"x", ColumnType::Text, 10}});
    addTexts({"in a"});
    createAndOpen("b", {{"y", ColumnType::Text, 10}, {"z", ColumnType::Integer, 0}});
    EXPECT_TRUE(table.isOpen(path("a")));
    EXPECT_TRUE(table.isOpen(path("b")));
    EXPECT_FALSE(table.isOpen(path("c")));
    EXPECT_EQ(table.fieldCount(), 2);
    EXPECT_EQ(table.fieldName(1), "y");
    EXPECT_EQ(table.fieldType(2), ColumnType::Integer);
    EXPECT_EQ(table.recordCount(), 0);

    ASSERT_TRUE(table.setCurrent("a"));
    EXPECT_EQ(table.fieldName(1), "x");
    EXPECT_EQ(allTexts(), std::vector<std::string>{"in a"});
    EXPECT_FALSE(table.setCurrent("c"));
    EXPECT_FALSE(table.open(path("b"), "a"));  // the alias is taken

    table.close("b");
    // Closing an alias that was never opened has no visible effect: a stays open.
    table.close("never opened");
    EXPECT_FALSE(table.isOpen(path("b")));
    EXPECT_TRUE(table.isOpen(path("a")));
}

// While this table object holds the file, an outside SQLite connection can still read it, but a
// write gets SQLITE_BUSY and a second SqliteRecordTable cannot open it. Paths go through gbkToUtf8
// before reaching the outside connection.
TEST_F(RecordTableTest, OthersMayReadAnOpenTableButNotWriteIt) {
    createAndOpen("t", {{"a", ColumnType::Text, 10}});
    addTexts({"one", "two"});
    OutsideConnection outside(gbkToUtf8(path("t")));
    EXPECT_EQ(outside.count("SELECT count(*) FROM records"), 2);
    // busy_timeout=0 makes the insert report SQLITE_BUSY at once instead of waiting.
    EXPECT_EQ(outside.exec("PRAGMA busy_timeout=0; INSERT INTO records DEFAULT VALUES"),
              SQLITE_BUSY);

    SqliteRecordTable otherProgram{100ms};
    EXPECT_FALSE(otherProgram.open(path("t"), "t"));
    EXPECT_FALSE(otherProgram.lastErrorMessage().empty());

    // Once closed, the table is free again.
    table.close("t");
    EXPECT_TRUE(otherProgram.open(path("t"), "t")) << otherProgram.lastErrorMessage();
}

TEST_F(RecordTableTest, ACommitBlockedByAReaderIsReportedAndUndone) {
    createAndOpen("t", {{"a", ColumnType::Text, 10}});
    addTexts({"before"});
    OutsideConnection reader(gbkToUtf8(path("t")));
    // The open read transaction keeps the reader's snapshot, which blocks this table's commits.
    ASSERT_EQ(reader.exec("BEGIN; SELECT count(*) FROM records;"), SQLITE_OK);
    EXPECT_EQ(reader.count("SELECT count(*) FROM records"), 1);

    // The failed write is undone, so the record still reads "before".
    EXPECT_FALSE(table.write(1, std::string("after")));
    EXPECT_FALSE(table.lastErrorMessage().empty());
    EXPECT_EQ(readText(1), "before");
    {
        RecordBatch batch(table);
        ASSERT_TRUE(table.addBlankRecord());
        // The blocked commit fails, and the added record is gone afterwards.
        EXPECT_FALSE(batch.commit());
    }
    EXPECT_EQ(table.recordCount(), 1);

    reader.exec("COMMIT");
    EXPECT_TRUE(table.write(1, std::string("after")));
    // Records are stored in a `records` table whose columns are named c1, c2 and so on.
    EXPECT_EQ(reader.count("SELECT count(*) FROM records WHERE c1 = 'after'"), 1);
}

// A batch left without commit rolls back, long-text writes included. A rolled-back inner batch
// makes the outer commit fail and discards both. A committed batch is visible to an outside
// connection.
TEST_F(RecordTableTest, BatchesCommitTogetherOrNotAtAll) {
    createAndOpen("t", {{"a", ColumnType::Text, 10}, {"memo", ColumnType::LongText, 0}});
    addTexts({"kept"});
    int32_t keptMark = table.bookmark();
    {
        RecordBatch batch(table);
        addTexts({"lost1", "lost2"});
        ASSERT_TRUE(table.goToBookmark(keptMark));
        ASSERT_TRUE(table.write(1, std::string("changed")));
        ASSERT_TRUE(table.write(2, std::string("memo")));
    }  // not committed: rolled back
    EXPECT_EQ(allTexts(), std::vector<std::string>{"kept"});
    EXPECT_EQ(readText(2), "");

    {
        RecordBatch outer(table);
        addTexts({"outer"});
        {
            RecordBatch inner(table);
            addTexts({"inner"});
            inner.rollback();
        }
        EXPECT_FALSE(outer.commit());  // an inner batch gave up: nothing of the outer one stays
    }
    EXPECT_EQ(allTexts(), std::vector<std::string>{"kept"});

    {
        RecordBatch batch(table);
        addTexts({"new"});
        ASSERT_TRUE(table.write(2, std::string("memo of new")));
        ASSERT_TRUE(batch.commit());
    }
    OutsideConnection outside(gbkToUtf8(path("t")));
    // The companion is itself a SQLite database, and long texts sit in its longtext table under
    // the column's cN name.
    EXPECT_EQ(outside.exec("ATTACH '" + gbkToUtf8(companion("t")) + "' AS edt"), SQLITE_OK);
    EXPECT_EQ(outside.count("SELECT count(*) FROM edt.longtext WHERE c2 = 'memo of new'"), 1);
    EXPECT_EQ(outside.count("SELECT count(*) FROM records"), 2);
}

// A table closed while holding the batch's writes makes the commit fail with a message. Closing a
// table the batch did not write to leaves the commit intact.
TEST_F(RecordTableTest, ATableClosedInsideABatchMakesTheBatchFailInsteadOfLosingItsWrites) {
    createAndOpen("t", {{"a", ColumnType::Text, 10}});
    {
        RecordBatch batch(table);
        addTexts({"written"});
        table.close("t");  // as a rename or deletion of the list that runs during the batch
        EXPECT_FALSE(batch.commit());
        EXPECT_FALSE(table.lastErrorMessage().empty());
    }
    ASSERT_TRUE(table.open(path("t"), "t"));
    EXPECT_EQ(table.recordCount(), 0);
    // A table closed without writes of the batch leaves the batch whole.
    createAndOpen("u", {{"a", ColumnType::Text, 10}});
    {
        RecordBatch batch(table);
        table.close("t");
        addTexts({"kept"});
        EXPECT_TRUE(batch.commit());
    }
    EXPECT_EQ(allTexts(), std::vector<std::string>{"kept"});
}

// The batch holds the table for its thread: the worker's goTo waits until the commit. The cursor
// is shared by the table object, so the worker's move to record 2 is what remains afterwards.
TEST_F(RecordTableTest, ABatchKeepsOtherThreadsOut) {
    createAndOpen("t", {{"a", ColumnType::Text, 10}});
    addTexts({"one", "two"});
    std::atomic<bool> batchHeld{false}, otherDone{false};
    std::string readInBatch;
    std::thread worker;
    {
        RecordBatch batch(table);
        ASSERT_TRUE(table.goTo(1));
        worker = std::thread([&] {
            while (!batchHeld) std::this_thread::yield();
            table.goTo(2);
            otherDone = true;
        });
        batchHeld = true;
        // 50 ms gives the worker time to reach goTo; it must not have finished while the batch is
        // open.
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(otherDone);
        readInBatch = readText(1);
        ASSERT_TRUE(batch.commit());
    }
    worker.join();
    EXPECT_EQ(readInBatch, "one");
    EXPECT_EQ(table.recordNumber(), 2);
}

// lastErrorMessage is kept per thread and per table object: the worker starts with no message, and
// its own failure does not replace the main thread's message.
TEST_F(RecordTableTest, EachThreadReadsTheErrorOfItsOwnFailedCall) {
    createAndOpen("t", {{"a", ColumnType::Text, 10}});
    EXPECT_FALSE(table.setCurrent("missing"));
    const std::string mine = table.lastErrorMessage();
    ASSERT_FALSE(mine.empty());

    std::string workerError;
    std::thread([&] {
        EXPECT_TRUE(table.lastErrorMessage().empty());  // the other thread's error is not ours
        EXPECT_FALSE(table.open(path("absent"), "absent"));
        workerError = table.lastErrorMessage();
    }).join();
    EXPECT_FALSE(workerError.empty());
    EXPECT_NE(workerError, mine);
    EXPECT_EQ(table.lastErrorMessage(), mine);

    // Another table object keeps its own message on the same thread.
    SqliteRecordTable other;
    EXPECT_TRUE(other.lastErrorMessage().empty());
}

// Each file must fail to open with a message and stay closed: bytes that are not a database, an
// empty file, a SQLite database with an unrelated table, a missing companion, another table's
// companion, a file cut in half, and no file at all.
TEST_F(RecordTableTest, DamagedOrForeignFilesDoNotOpen) {
    auto makeTable = [&](const std::string& name) {
        ASSERT_TRUE(table.create(path(name), {{"a", ColumnType::Text, 10}}));
    };
    struct Case {
        const char* name;
        std::function<void()> damage;
    } cases[] = {
        {"random",
         [&] { std::ofstream(path("random")) << std::string(5000, '\x5A') << "\x01\xFE"; }},
        {"empty", [&] { std::ofstream(path("empty")); }},
        {"foreign",
         [&] {
             sqlite3* db = nullptr;
             sqlite3_open(gbkToUtf8(path("foreign")).c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE x(y); INSERT INTO x VALUES(1);", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
             std::ofstream(companion("foreign"));
         }},
        {"missing companion",
         [&] {
             makeTable("missing companion");
             fs::remove(companion("missing companion"));
         }},
        {"companion of another table",
         [&] {
             makeTable("companion of another table");
             makeTable("other");
             fs::copy_file(companion("other"), companion("companion of another table"),
                           fs::copy_options::overwrite_existing);
         }},
        {"cut in half",
         [&] {
             makeTable("cut in half");
             fs::resize_file(path("cut in half"), fs::file_size(path("cut in half")) / 2);
         }},
        {"missing", [] {}},
    };
    for (const auto& c : cases) {
        c.damage();
        // An empty companion is supplied where none exists, so that these cases fail on the .edb
        // itself rather than on a missing .edt.
        if (!fs::exists(companion(c.name))) std::ofstream(companion(c.name)) << "";
        // The missing-companion case must really lack its companion, so the file just supplied is
        // removed again.
        if (std::string(c.name) == "missing companion") fs::remove(companion(c.name));
        EXPECT_FALSE(table.open(path(c.name), c.name)) << c.name;
        EXPECT_FALSE(table.lastErrorMessage().empty()) << c.name;
        EXPECT_FALSE(table.isOpen(path(c.name))) << c.name;
    }
}

}  // namespace

namespace {

// Another process's reader: it opens the table while this one holds it for writing, reads what
// was committed, and writes nothing.
TEST_F(RecordTableTest, AReadOnlyTableOpensBesideTheWriterAndReadsWhatWasCommitted) {
    // With a batch still uncommitted, a second writer is refused, but a ReadOnly table opens and
    // sees only the committed records. It cannot add one, and once it closes, the batch commits.
    createAndOpen("t", {{"名称", ColumnType::Text, 10}, {"备注", ColumnType::LongText, 0}});
    addTexts({"甲", "乙"});
    // The batch stays open through the reader section, so the reader must not see "未提交".
    RecordBatch batch(table);
    addTexts({"未提交"});

    SqliteRecordTable writer{200ms};
    EXPECT_FALSE(writer.open(path("t"), "t")) << "a second writer got in";
    SqliteRecordTable reader{200ms, SqliteRecordTable::Access::ReadOnly};
    ASSERT_TRUE(reader.open(path("t"), "t")) << reader.lastErrorMessage();
    std::vector<std::string> texts;
    // The walk ends at the first record number goTo refuses.
    for (int r = 1; reader.goTo(r); ++r) {
        std::string text;
        ASSERT_TRUE(reader.readText(1, text)) << reader.lastErrorMessage();
        texts.push_back(text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"甲", "乙"}));
    EXPECT_FALSE(reader.addBlankRecord());
    reader.close("t");
    ASSERT_TRUE(batch.commit()) << table.lastErrorMessage();
    EXPECT_EQ(allTexts(), (std::vector<std::string>{"甲", "乙", "未提交"}));
}

}  // namespace
