/*
 * Tests the SQLite-backed record tables: a create call writes a table file ending in .edb and a
 * companion ending in .edt, and an open call returns a TableFile through which records are
 * inserted, updated, read, scanned, marked deleted and purged. The fixture gives each test its own
 * folder and one SqliteRecordTables, and its helpers wrap create, open, insert and scan so
 * failures are recorded with their messages. Several tests open the files behind the program's
 * back with OutsideConnection and attach the companion as edt, to check what actually reached the
 * disk: the records table and the longtext table. Transactions, readers beside a writer and
 * damaged files are also covered.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/TextCodec.h"
#include "platform/sqlite/SqliteRecordTables.h"
#include "support/OutsideConnection.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A GBK character whose trail byte is the bar, used to check that texts are cut and names checked
// on whole characters rather than bytes.
const std::string kDong = "\x96\x7C";  // 東: its second byte is "|"

// One column of each type and one whose type is the number 0, outside ColumnType; the third number
// is a byte width for text columns, so the Text column keeps 4 bytes and the unknown one 3.
std::vector<ColumnDefinition> allTypes() {
    return {{"整数", ColumnType::Integer, 0},
            {"小数", ColumnType::Decimal, 0},
            {"逻辑", ColumnType::Boolean, 0},
            {"时间", ColumnType::DateTime, 0},
            {"文本", ColumnType::Text, 4},
            {"长文本", ColumnType::LongText, 0},
            {"未知", 0, 3}};
}

// One value per column of allTypes, each the empty or zero value its type reads back when nothing
// was written.
const Record kEmptyRecord{int32_t{0},    0.0f,          false,        DateTime{},
                          std::string(), std::string(), std::string()};

class TableFileTest : public ::testing::Test {
  protected:
    std::string path(const std::string& name) { return folder.path() + "/" + name + ".edb"; }
    std::string companion(const std::string& name) { return folder.path() + "/" + name + ".edt"; }

    // Creates the table and opens it; failures are recorded but not fatal, so callers check the
    // returned pointer.
    std::unique_ptr<TableFile> createAndOpen(const std::string& name,
                                             const std::vector<ColumnDefinition>& columns) {
        Result<void> created = tables.create(path(name), columns);
        EXPECT_TRUE(created) << created.error();
        return open(name);
    }
    // Gives a null pointer when the open fails.
    std::unique_ptr<TableFile> open(const std::string& name) {
        Result<std::unique_ptr<TableFile>> opened = tables.open(path(name));
        EXPECT_TRUE(opened) << opened.error();
        return opened ? std::move(opened.value()) : nullptr;
    }

    // The bookmarks and first columns' texts of every record, in file order.
    static std::vector<std::pair<int32_t, std::string>> walk(TableFile& table, int32_t from = 0) {
        std::vector<std::pair<int32_t, std::string>> seen;
        Result<void> scanned = table.scan(from, [&](const ScannedRecord& record) {
            seen.emplace_back(record.bookmark, std::string(record.texts[0]));
            return true;
        });
        EXPECT_TRUE(scanned) << scanned.error();
        return seen;
    }
    static std::vector<std::string> texts(TableFile& table) {
        std::vector<std::string> result;
        for (const auto& [bookmark, text] : walk(table)) result.push_back(text);
        return result;
    }
    // Inserts a record holding only a first column value and gives its bookmark, or 0 on failure.
    static int32_t insertText(TableFile& table, const std::string& text) {
        Result<int32_t> inserted = table.insert({text});
        EXPECT_TRUE(inserted) << inserted.error();
        return inserted ? inserted.value() : 0;
    }

    TempDir folder;
    // The fixture's writer, built with a 200 ms duration; the tests below build others with 100 ms
    // and read-only access.
    SqliteRecordTables tables{200ms};
};

// Columns are counted from 1 in the cases. As the cases trace it, 2.6 goes into an integer column
// as 3, 3e10 is past the int32 range and is refused, and February 30 is not a date. "abcde" is cut
// to the Text column's 4 bytes. "ab" plus the double-byte character plus "c" is 5 bytes, and
// cutting at 4 still ends on a whole character. "abc" plus that character would split it at 4, so
// only "abc" is kept.
TEST_F(TableFileTest, AValueGoesInAsItsColumnTakesItOrRefusesTheWholeRecord) {
    auto table = createAndOpen("t", allTypes());
    ASSERT_TRUE(table);
    const DateTime march13{2018, 3, 13, 10, 5, 0};
    struct Case {
        int column;
        RecordValue written;
        bool accepted;
        RecordValue readBack;
    } cases[] = {
        {1, int32_t{-42}, true, int32_t{-42}},
        {1, 2.6f, true, int32_t{3}},
        {1, 3e10f, false, {}},
        {1, std::string("12"), false, {}},
        {1, true, false, {}},
        {2, 1.5f, true, 1.5f},
        {2, int32_t{7}, true, 7.0f},
        {2, std::string("1.5"), false, {}},
        {3, true, true, true},
        {3, int32_t{1}, false, {}},
        {3, std::string("真"), false, {}},
        {4, march13, true, march13},
        {4, DateTime{2018, 2, 30, 0, 0, 0}, false, {}},
        {4, std::string("2018年3月13日"), false, {}},
        {5, std::string("abcd"), true, std::string("abcd")},
        {5, std::string("abcde"), true, std::string("abcd")},
        {5, "ab" + kDong + "c", true, "ab" + kDong},
        {5, "abc" + kDong, true, std::string("abc")},
        {5, int32_t{12}, false, {}},
        {6, std::string(100000, 'x'), true, std::string(100000, 'x')},
        {6, int32_t{12}, false, {}},
        {7, std::string("abcdef"), true, std::string("abc")},
    };
    std::vector<std::pair<int32_t, Record>> kept;
    for (const auto& c : cases) {
        SCOPED_TRACE("column " + std::to_string(c.column));
        // The first column takes a value of its own, so that a refusal cannot pass as it.
        Record record = kEmptyRecord;
        if (c.column != 1) record[0] = int32_t{99};
        record[c.column - 1] = c.written;
        // The count taken before the insert shows that a refused record added nothing.
        const size_t before = walk(*table).size();
        Result<int32_t> inserted = table->insert(record);
        ASSERT_EQ(inserted.ok(), c.accepted) << inserted.error();
        if (!c.accepted) {
            EXPECT_FALSE(inserted.error().empty());
            EXPECT_EQ(walk(*table).size(), before);
            continue;
        }
        // The value read back may differ from the one written, as with rounding or cutting, so it
        // replaces that column before the whole record is compared.
        record[c.column - 1] = c.readBack;
        Result<Record> read = table->read(inserted.value());
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(read.value(), record);
        kept.emplace_back(inserted.value(), record);
    }
    // The values survive a reopen, long texts included; a short record leaves the rest empty.
    const int32_t shortRecord = table->insert({int32_t{5}}).value();
    // Resetting closes the table, so the reads after the reopen come from disk.
    table.reset();
    table = open("t");
    ASSERT_TRUE(table);
    for (const auto& [bookmark, record] : kept) EXPECT_EQ(table->read(bookmark).value(), record);
    Record five = kEmptyRecord;
    five[0] = int32_t{5};
    EXPECT_EQ(table->read(shortRecord).value(), five);
}

// insertTexts takes one text per column, with typed values for the columns that take no text, and
// fills kept with how many bytes of each column's text were kept, 0 for those columns. Values
// given for text columns are ignored, as the second case's "ignored" shows. A string offered as
// the integer column's value refuses the record. Texts past the last column are dropped, and
// missing texts leave their columns empty.
TEST_F(TableFileTest, TextsGoInAsAnImportGivesThemAndSayHowMuchWasKept) {
    auto table = createAndOpen("t", allTypes());
    ASSERT_TRUE(table);
    const DateTime march13{2018, 3, 13, 10, 5, 0};
    struct Case {
        std::vector<std::string_view> texts;
        Record values;  // read from the texts of the columns that take no text
        bool accepted;
        std::vector<size_t> kept;
        Record readBack;
    } cases[] = {
        {{"1", "2", "3", "4", "abcde", "long", "xyzw"},
         {},
         true,
         {0, 0, 0, 0, 4, 4, 3},
         {int32_t{0}, 0.0f, false, DateTime{}, std::string("abcd"), std::string("long"),
          std::string("xyz")}},
        {{"1", "2.5", "真", "2018-3-13 10:05:00", "ab" + kDong + "c"},
         {int32_t{1}, 2.5f, true, march13, std::string("ignored")},
         true,
         {0, 0, 0, 0, 4, 0, 0},
         {int32_t{1}, 2.5f, true, march13, "ab" + kDong, std::string(), std::string()}},
        {{"1"}, {std::string("1")}, false, {}, {}},
        {{}, {}, true, {0, 0, 0, 0, 0, 0, 0}, kEmptyRecord},
        {{"", "", "", "", "a", "", "b", "beyond the last column"},
         {},
         true,
         {0, 0, 0, 0, 1, 0, 1},
         {int32_t{0}, 0.0f, false, DateTime{}, std::string("a"), std::string(), std::string("b")}},
    };
    for (const auto& c : cases) {
        // kept starts with a foreign value and must come back as exactly the expected seven
        // counts, so it is replaced and not appended to.
        std::vector<size_t> kept{99};
        const size_t before = walk(*table).size();
        Result<int32_t> inserted = table->insertTexts(c.texts, c.values, kept);
        ASSERT_EQ(inserted.ok(), c.accepted) << inserted.error();
        if (!inserted) {
            EXPECT_EQ(walk(*table).size(), before);
            continue;
        }
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(table->read(inserted.value()).value(), c.readBack);
    }
}

// update returns an error when any change is refused, and then none of the changes is written.
// Otherwise it returns whether the bookmark named a record. The second case's boolean column
// refusing "yes" also keeps its valid 1.5 out of column 2. The third case names column 8 of a
// table with 7 columns. A missing bookmark is no error, only not found.
TEST_F(TableFileTest, AnUpdateWritesAllItsChangesOrNone) {
    auto table = createAndOpen("t", allTypes());
    ASSERT_TRUE(table);
    const int32_t bookmark = table->insert(kEmptyRecord).value();
    struct Case {
        const char* what;
        int32_t bookmark;
        std::vector<ColumnChange> changes;
        bool ok;
        bool found;
        Record after;
    } cases[] = {
        {"typed values",
         bookmark,
         {{1, int32_t{7}}, {5, std::string("abcdef")}, {6, std::string("memo")}},
         true,
         true,
         {int32_t{7}, 0.0f, false, DateTime{}, std::string("abcd"), std::string("memo"),
          std::string()}},
        {"one refused value",
         bookmark,
         {{2, 1.5f}, {3, std::string("yes")}},
         false,
         false,
         {int32_t{7}, 0.0f, false, DateTime{}, std::string("abcd"), std::string("memo"),
          std::string()}},
        {"a column out of range",
         bookmark,
         {{2, 1.5f}, {8, std::string("x")}},
         false,
         false,
         {int32_t{7}, 0.0f, false, DateTime{}, std::string("abcd"), std::string("memo"),
          std::string()}},
        {"text into long text and back",
         bookmark,
         {{6, std::string("new memo")}, {5, std::string("xy")}},
         true,
         true,
         {int32_t{7}, 0.0f, false, DateTime{}, std::string("xy"), std::string("new memo"),
          std::string()}},
        {"a record that is not there",
         bookmark + 1,
         {{6, std::string("lost")}},
         true,
         false,
         kEmptyRecord},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Result<bool> updated = table->update(c.bookmark, c.changes);
        ASSERT_EQ(updated.ok(), c.ok) << updated.error();
        if (updated) {
            EXPECT_EQ(updated.value(), c.found);
        }
        if (c.bookmark == bookmark) {
            EXPECT_EQ(table->read(bookmark).value(), c.after);
        }
    }
    // The record that was not there got no long text in the companion either.
    OutsideConnection outside(gbkToUtf8(path("t")));
    ASSERT_EQ(outside.exec("ATTACH '" + gbkToUtf8(companion("t")) + "' AS edt"), SQLITE_OK);
    EXPECT_EQ(outside.count("SELECT count(*) FROM edt.longtext"), 1);
    EXPECT_FALSE(table->read(bookmark + 1));
}

// Record 4 is marked deleted but not purged, so scans still meet it with its deleted flag set. The
// callback stops the scan by returning false once stopAfter records were visited. A start past the
// last bookmark visits nothing. An integer column has no text, so its text view is null and its
// value sits in values.
TEST_F(TableFileTest, AScanWalksTheRecordsInFileOrderFromABookmarkUntilToldToStop) {
    auto table = createAndOpen("t", {{"a", ColumnType::Text, 10},
                                     {"n", ColumnType::Integer, 0},
                                     {"memo", ColumnType::LongText, 0}});
    ASSERT_TRUE(table);
    std::vector<int32_t> marks;
    for (int i = 1; i <= 5; ++i)
        marks.push_back(
            table->insert({"r" + std::to_string(i), int32_t{i}, std::string(i == 2 ? "m" : "")})
                .value());
    ASSERT_TRUE(table->remove(marks[3]));
    struct Case {
        int32_t from;
        size_t stopAfter;
        std::vector<int32_t> visited;
    } cases[] = {
        {0, 99, marks},
        {marks[2], 99, {marks[2], marks[3], marks[4]}},
        {marks[1], 2, {marks[1], marks[2]}},
        {marks[4] + 1, 99, {}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> visited;
        Result<void> scanned = table->scan(c.from, [&](const ScannedRecord& record) {
            visited.push_back(record.bookmark);
            // The position of the bookmark in marks, counted from 1, gives the number the record
            // was inserted with.
            const int n = static_cast<int>(std::find(marks.begin(), marks.end(), record.bookmark) -
                                           marks.begin()) +
                          1;
            EXPECT_EQ(record.texts[0], "r" + std::to_string(n));
            EXPECT_EQ(record.texts[1].data(), nullptr);
            EXPECT_EQ(record.values[1], RecordValue(int32_t{n}));
            EXPECT_NE(record.texts[2].data(), nullptr);  // an empty long text is still a text
            EXPECT_EQ(record.texts[2], n == 2 ? "m" : "");
            EXPECT_EQ(record.deleted, n == 4);
            return visited.size() < c.stopAfter;
        });
        ASSERT_TRUE(scanned) << scanned.error();
        EXPECT_EQ(visited, c.visited) << "from " << c.from;
    }
}

// Chosen records are met whether they lie next to each other or far apart; a bookmark of no record
// is passed over.
TEST_F(TableFileTest, ChosenBookmarksAreVisitedInOrderAndMissingOnesPassedOver) {
    // 40 records are inserted and records 5, 20 and 39 are purged, so chosen bookmarks can name
    // gone records, neighbours and records far apart.
    auto table = createAndOpen("t", {{"a", ColumnType::Text, 10}});
    ASSERT_TRUE(table);
    std::vector<int32_t> marks;
    for (int i = 0; i < 40; ++i) marks.push_back(insertText(*table, "r" + std::to_string(i)));
    for (int gone : {5, 20, 39}) ASSERT_TRUE(table->remove(marks[gone]));
    ASSERT_TRUE(table->purgeDeleted());
    struct Case {
        std::vector<int> chosen;  // indexes into marks, ascending
        std::vector<int> met;
    } cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 3}},
        {{0, 30, 31, 38}, {0, 30, 31, 38}},
        {{4, 5, 6, 19, 20, 21, 39}, {4, 6, 19, 21}},
        {{38, 39}, {38}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> chosen;
        for (int i : c.chosen) chosen.push_back(marks[static_cast<size_t>(i)]);
        // Each list also ends with a bookmark past every record, which must be passed over without
        // an error.
        chosen.push_back(marks.back() + 100);
        std::vector<int> met;
        Result<void> scanned = table->scanBookmarks(chosen, [&](const ScannedRecord& record) {
            const int i = static_cast<int>(std::find(marks.begin(), marks.end(), record.bookmark) -
                                           marks.begin());
            EXPECT_EQ(record.texts[0], "r" + std::to_string(i));
            met.push_back(i);
            return true;
        });
        ASSERT_TRUE(scanned) << scanned.error();
        EXPECT_EQ(met, c.met);
    }
}

// Removing only marks records until purgeDeleted drops them, and removing a bookmark of no record
// gives false. New bookmarks stay above the highest ever given, even though marks[3] itself was
// purged and even after a reopen. Four memos were written and two records purged, but r5 and r6
// were inserted without a memo, and the companion ends with two rows.
TEST_F(TableFileTest, BookmarksNeverComeBackAfterPurgingNorDoTheLongTexts) {
    auto table =
        createAndOpen("t", {{"a", ColumnType::Text, 10}, {"memo", ColumnType::LongText, 0}});
    ASSERT_TRUE(table);
    std::vector<int32_t> marks;
    for (const char* text : {"r1", "r2", "r3", "r4"})
        marks.push_back(table->insert({std::string(text), "memo of " + std::string(text)}).value());
    for (int32_t removed : {marks[1], marks[3]}) ASSERT_TRUE(table->remove(removed));
    EXPECT_FALSE(table->remove(marks[3] + 1));
    // Marked records stay, readable, until the purge.
    EXPECT_EQ(walk(*table).size(), 4u);
    EXPECT_EQ(table->read(marks[1]).value()[0], RecordValue(std::string("r2")));
    ASSERT_TRUE(table->purgeDeleted());
    EXPECT_EQ(walk(*table),
              (std::vector<std::pair<int32_t, std::string>>{{marks[0], "r1"}, {marks[2], "r3"}}));
    EXPECT_FALSE(table->read(marks[1]));

    const int32_t added = insertText(*table, "r5");
    EXPECT_GT(added, marks[3]);
    table.reset();
    table = open("t");
    ASSERT_TRUE(table);
    EXPECT_GT(insertText(*table, "r6"), added);
    OutsideConnection outside(gbkToUtf8(path("t")));
    ASSERT_EQ(outside.exec("ATTACH '" + gbkToUtf8(companion("t")) + "' AS edt"), SQLITE_OK);
    EXPECT_EQ(outside.count("SELECT count(*) FROM edt.longtext"), 2);
}

// A Transaction left without commit is undone when it goes out of scope. An inner one rolled back
// makes the outer commit fail, losing the outer insert too. An inner commit followed by the outer
// one keeps both. Cases run in order on the same table, so each starts from what the one before
// left.
TEST_F(TableFileTest, ATransactionCommitsItsWritesTogetherOrNotAtAll) {
    auto table =
        createAndOpen("t", {{"a", ColumnType::Text, 10}, {"memo", ColumnType::LongText, 0}});
    ASSERT_TRUE(table);
    const int32_t kept = insertText(*table, "kept");
    struct Case {
        const char* what;
        std::function<void(TableFile&)> run;
        std::vector<std::string> textsAfter;
    } cases[] = {
        {"not committed",
         [&](TableFile& t) {
             Transaction transaction(t);
             insertText(t, "lost");
             ASSERT_TRUE(t.update(kept, {{1, std::string("changed")}, {2, std::string("memo")}}));
         },
         {"kept"}},
        {"an inner one rolled back",
         [&](TableFile& t) {
             Transaction outer(t);
             insertText(t, "outer");
             {
                 Transaction inner(t);
                 insertText(t, "inner");
                 inner.rollback();
             }
             EXPECT_FALSE(outer.commit());
         },
         {"kept"}},
        {"committed",
         [&](TableFile& t) {
             Transaction outer(t);
             insertText(t, "new");
             {
                 Transaction inner(t);
                 ASSERT_TRUE(t.update(kept, {{2, std::string("memo of kept")}}));
                 ASSERT_TRUE(inner.commit());
             }
             ASSERT_TRUE(outer.commit());
         },
         {"kept", "new"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.run(*table);
        EXPECT_EQ(texts(*table), c.textsAfter);
    }
    // What was committed is on the disk, in both files.
    OutsideConnection outside(gbkToUtf8(path("t")));
    ASSERT_EQ(outside.exec("ATTACH '" + gbkToUtf8(companion("t")) + "' AS edt"), SQLITE_OK);
    // The memo column is the table's second column, so it is stored as c2 in the companion's
    // longtext table.
    EXPECT_EQ(outside.count("SELECT count(*) FROM edt.longtext WHERE c2 = 'memo of kept'"), 1);
    EXPECT_EQ(outside.count("SELECT count(*) FROM records"), 2);
}

// The outside connection holds a read transaction open. While it lasts, a single update, a single
// insert and a transaction's commit all fail with a message and leave the table as it was. Once
// the reader commits, the same update goes through and the reader sees it.
TEST_F(TableFileTest, ACommitBlockedByAReaderIsReportedAndUndone) {
    auto table = createAndOpen("t", {{"a", ColumnType::Text, 10}});
    ASSERT_TRUE(table);
    const int32_t bookmark = insertText(*table, "before");
    OutsideConnection reader(gbkToUtf8(path("t")));
    ASSERT_EQ(reader.exec("BEGIN; SELECT count(*) FROM records;"), SQLITE_OK);
    EXPECT_EQ(reader.count("SELECT count(*) FROM records"), 1);

    Result<bool> updated = table->update(bookmark, {{1, std::string("after")}});
    EXPECT_FALSE(updated);
    EXPECT_FALSE(updated.error().empty());
    EXPECT_FALSE(table->insert({std::string("alone")}));
    {
        Transaction transaction(*table);
        insertText(*table, "in a transaction");
        EXPECT_FALSE(transaction.commit());
    }
    EXPECT_EQ(texts(*table), std::vector<std::string>{"before"});

    reader.exec("COMMIT");
    EXPECT_TRUE(table->update(bookmark, {{1, std::string("after")}}));
    EXPECT_EQ(reader.count("SELECT count(*) FROM records WHERE c1 = 'after'"), 1);
}

// The worker starts its update only after the main thread holds a transaction. After 50 ms it must
// still be waiting, the value must be unchanged, and only after the commit does the worker's
// update land.
TEST_F(TableFileTest, ATransactionKeepsOtherThreadsOut) {
    auto table = createAndOpen("t", {{"a", ColumnType::Text, 10}});
    ASSERT_TRUE(table);
    const int32_t bookmark = insertText(*table, "one");
    std::atomic<bool> held{false}, otherDone{false};
    std::thread worker;
    {
        Transaction transaction(*table);
        worker = std::thread([&] {
            while (!held) std::this_thread::yield();
            EXPECT_TRUE(table->update(bookmark, {{1, std::string("two")}}));
            otherDone = true;
        });
        held = true;
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(otherDone);
        EXPECT_EQ(table->read(bookmark).value()[0], RecordValue(std::string("one")));
        ASSERT_TRUE(transaction.commit());
    }
    worker.join();
    EXPECT_EQ(table->read(bookmark).value()[0], RecordValue(std::string("two")));
}

// The outside connection sees only the committed record and cannot write while the transaction is
// open. A second writer cannot open the table, but a read-only one can, sees only "甲" and cannot
// insert. It is closed before the commit.
TEST_F(TableFileTest, OthersMayReadAnOpenTableAndAReaderOpensBesideTheWriter) {
    auto table = createAndOpen("t", {{"名称", ColumnType::Text, 10}});
    ASSERT_TRUE(table);
    insertText(*table, "甲");
    Transaction transaction(*table);
    insertText(*table, "未提交");

    OutsideConnection outside(gbkToUtf8(path("t")));
    EXPECT_EQ(outside.count("SELECT count(*) FROM records"), 1);
    EXPECT_EQ(outside.exec("PRAGMA busy_timeout=0; INSERT INTO records DEFAULT VALUES"),
              SQLITE_BUSY);
    SqliteRecordTables otherWriter{100ms};
    Result<std::unique_ptr<TableFile>> second = otherWriter.open(path("t"));
    EXPECT_FALSE(second) << "a second writer got in";
    EXPECT_FALSE(second.error().empty());
    SqliteRecordTables readers{200ms, SqliteRecordTables::Access::ReadOnly};
    Result<std::unique_ptr<TableFile>> reader = readers.open(path("t"));
    ASSERT_TRUE(reader) << reader.error();
    EXPECT_EQ(texts(*reader.value()), std::vector<std::string>{"甲"});
    EXPECT_FALSE(reader.value()->insert({std::string("乙")}));
    reader.value().reset();
    ASSERT_TRUE(transaction.commit());
    EXPECT_EQ(texts(*table), (std::vector<std::string>{"甲", "未提交"}));

    // Once closed, the table is free for another writer.
    table.reset();
    // With the first writer closed, the writer that was refused earlier can now open the table.
    EXPECT_TRUE(otherWriter.open(path("t")));
}

// Each refused definition must leave neither the table nor its companion behind. A name made of
// the character whose trail byte is a bar is accepted. Creating over an existing table fails and
// keeps its columns and records. A companion lying alone is not taken for a table.
TEST_F(TableFileTest, CreationRefusesBadColumnsAndNeverReplacesATable) {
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
    for (const auto& c : cases) {
        Result<void> created = tables.create(path("bad"), c.columns);
        EXPECT_FALSE(created) << c.what;
        EXPECT_FALSE(created.error().empty()) << c.what;
        EXPECT_FALSE(fs::exists(path("bad"))) << c.what;
        EXPECT_FALSE(fs::exists(companion("bad"))) << c.what;
    }
    // A character whose second byte is "|" is not a bar.
    auto table = createAndOpen("t", {{kDong, ColumnType::Text, 10}});
    ASSERT_TRUE(table);
    EXPECT_TRUE(fs::exists(path("t")) && fs::exists(companion("t")));
    insertText(*table, "kept");
    table.reset();
    EXPECT_FALSE(tables.create(path("t"), {{"b", ColumnType::Text, 10}}));
    table = open("t");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->columns()[0].name, kDong);
    EXPECT_EQ(texts(*table), std::vector<std::string>{"kept"});

    // A companion without its table is left over, not a table: a new table replaces it.
    std::ofstream(companion("stray")) << "left over";
    EXPECT_TRUE(createAndOpen("stray", {{"a", ColumnType::LongText, 0}}));
}

// Each case damages or fakes a table file, from random bytes and an empty file to a SQLite file of
// another schema, a missing or borrowed companion and a file cut in half. None may open, and each
// failure must carry a message.
TEST_F(TableFileTest, DamagedOrForeignFilesDoNotOpen) {
    auto makeTable = [&](const std::string& name) {
        ASSERT_TRUE(tables.create(path(name), {{"a", ColumnType::Text, 10}}));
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
        // Every case except the missing companion gets a companion file if it lacks one, so the
        // failure must come from the table file itself.
        if (std::string(c.name) != "missing companion" && !fs::exists(companion(c.name)))
            std::ofstream(companion(c.name)) << "";
        Result<std::unique_ptr<TableFile>> opened = tables.open(path(c.name));
        EXPECT_FALSE(opened) << c.name;
        EXPECT_FALSE(opened.error().empty()) << c.name;
    }
}

}  // namespace
