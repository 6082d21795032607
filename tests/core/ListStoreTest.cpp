/*
 * Exercises ListStore on SQLite record tables in a temporary folder, with its settings in a
 * settings.ini beside a run directory nested two levels down. The tests drive the store through
 * its public calls: they create a list from a form, open it (which fills the shared CurrentList),
 * add records through the current table, and then read values and display texts back. They also
 * save and load definitions through the settings. Refusals are checked through the scripted
 * dialogs and by proving that the disk did not change. Some tests tamper with the disk directly,
 * with links, file-size limits, outside SQLite readers and the umask.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "fields/FieldText.h"
#include "lists/ListFieldsForGrid.h"
#include "lists/ListStore.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "platform/sqlite/SqliteRecordTables.h"
#include "settings/SettingsStore.h"
#include "support/RefusedRecordChanges.h"
#include "support/ScriptedDialogs.h"
#include "support/TableRecords.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The first part of the message shown when the table rejects a form; the refusal tests append a
// newline and the specific reason.
const std::string& createFailedText() {
    return GBK(
        "新建列表失败，请检查当前选择的表单是否存在错误，比如没有字段，或字段名重复，或字段名存在"
        "非法字符！");
}

// The sample form as the program parses it; the first test shows it has twelve fields, the first
// of them a key.
FormSpec sampleForm() {
    return {GBK("示例表单"), parseFormFieldText(sampleFieldText())};
}

FormSpec formOf(std::string name, std::vector<FieldSpec> fields) {
    return {std::move(name), std::move(fields)};
}

class ListStoreTest : public ::testing::Test {
  protected:
    // The store, declared last, is constructed before this body opens the settings file, so each
    // test starts with open settings and a store over them.
    ListStoreTest() { settings.open(dir.file("settings.ini")); }

    bool exists(const std::string& gbkPath) { return fs::exists(diskPath(gbkPath)); }
    // dataFile gives a GBK path inside the store's data folder; tests pass it through diskPath
    // before touching the file system.
    std::string dataFile(const std::string& name) { return store.dataFolder() + "/" + name; }

    // Every file of the test's folder (which holds the run directory two levels down).
    std::set<std::string> filesOnDisk() {
        // The whole test folder is walked, including the settings file, so any file made, moved or
        // removed anywhere under it shows up as a difference.
        std::set<std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            files.insert(e.path().string());
        return files;
    }

    // The current list's table.
    TableFile& records() { return *store.table(); }
    // A new record in the current list whose column takes the value; its bookmark, 0 on failure.
    int32_t addRecord(int column, const RecordValue& value) {
        // Columns are 1-based here: column 1 is record[0]. Every other value stays as emptyRecord
        // left it.
        Record record = emptyRecord(records().columns());
        record[column - 1] = value;
        Result<int32_t> added = records().insert(record);
        // A failed insert gives 0, so callers treat 0 as no record; the tests rely on a real
        // bookmark never being 0.
        return added ? added.value() : 0;
    }
    std::vector<std::string> firstColumnTexts() {
        std::vector<std::string> texts;
        // Texts come in the order bookmarksOf returns, one per record, from column 1.
        for (int32_t bookmark : bookmarksOf(records()))
            texts.push_back(store.fieldValueText(bookmark, 1));
        return texts;
    }

    TempDir dir;
    // The data folder sits inside this run directory (the first test shows its path). So
    // "../victim" from the data folder reaches the run directory and "../../escape" reaches the
    // run folder above it.
    std::string runDirectory = dir.path() + "/run/" + GBK("程序");
    SqliteRecordTables tables{200ms};
    SettingsStore settings;
    ScriptedDialogs dialogs;
    CurrentList current;
    std::string title = GBK("程序的标题");
    // Declared after every object it is given, so all of them exist when it is constructed.
    ListStore store{runDirectory, tables, settings, dialogs, current, title};
};

TEST_F(ListStoreTest, NewListsTakeTheFormNameAndTheFirstFreeCounter) {
    EXPECT_EQ(store.listTablePath(GBK("示例表单")),
              runDirectory + "/" + GBK("程序数据") + "/" + GBK("示例表单") + ".edb");
    // The first list takes the form's name as it is; the next one takes the same name with the
    // counter 1 appended.
    EXPECT_EQ(store.createList(sampleForm()), GBK("示例表单"));
    EXPECT_EQ(store.createList(sampleForm()), GBK("示例表单") + "1");
    // A stray companion file does not make its name taken.
    TempDir::write(diskPath(dataFile(GBK("示例表单") + "2.edt")), "stray");
    EXPECT_EQ(store.createList(sampleForm()), GBK("示例表单") + "2");
    // The create and the open both succeed although a companion file of that name was already
    // there.
    const Result<void> opened = store.openList(GBK("示例表单") + "2");
    EXPECT_TRUE(opened) << opened.error();

    EXPECT_EQ(current.name, GBK("示例表单") + "2");
    ASSERT_EQ(current.fields.size(), 12u);
    // A freshly created list has width 0 on every field until its definition is read back.
    for (const ListField& f : current.fields) EXPECT_EQ(f.width, 0);
    EXPECT_EQ(current.fields[0].name, GBK("平台"));
    EXPECT_TRUE(current.fields[0].key);

    // Saved with width 0, the definition reads back with width 100.
    store.saveListState(ListStateParts::Definition);
    // The copy is compared as FieldSpec only, so everything but the width must survive the save
    // and load.
    CurrentList saved = current;
    store.loadListDefinition(current.name);
    ASSERT_EQ(current.fields.size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(current.fields[i].width, 100);
        EXPECT_EQ(static_cast<FieldSpec>(current.fields[i]),
                  static_cast<FieldSpec>(saved.fields[i]));
    }
}

TEST_F(ListStoreTest, FieldTypesDecideTheColumns) {
    std::vector<FieldSpec> fields = {
        {"text30", FieldType::Text, 30, 0, false},
        {"link", FieldType::Link, 30, 0, false},
        {"ftp", FieldType::FtpLink, 500, 0, false},
        {"qq", FieldType::QqLink, 500, 0, false},
        {"ping", FieldType::Ping, 500, 0, false},
        {"free", FieldType::FreeDateTime, 500, 0, false},
        {"int", FieldType::Integer, 10, 0, false},
        {"memo", FieldType::LongText, 0, 0, false},
    };
    ASSERT_TRUE(store.createList(formOf("t", fields)));
    ASSERT_TRUE(store.openList("t"));
    struct Case {
        int column;
        int32_t type;
        size_t keptBytes;
    } cases[] = {{1, ColumnType::Text, 30},      {2, ColumnType::Text, 512},
                 {3, ColumnType::Text, 80},      {4, ColumnType::Text, 55},
                 {5, ColumnType::Text, 20},      {6, ColumnType::Text, 30},
                 {8, ColumnType::LongText, 5000}};
    const std::vector<ColumnDefinition>& columns = records().columns();
    for (const auto& c : cases) {
        EXPECT_EQ(columns[c.column - 1].type, c.type) << c.column;
        // Each case adds its own record with 5000 bytes in one column, so the length read back is
        // what the column keeps.
        const int32_t bookmark = addRecord(c.column, std::string(5000, 'x'));
        ASSERT_NE(bookmark, 0);
        EXPECT_EQ(store.fieldValueText(bookmark, c.column).size(), c.keptBytes) << c.column;
    }
    EXPECT_EQ(columns[6].type, ColumnType::Integer);
    // A string in the integer column is refused, so addRecord gives 0.
    EXPECT_EQ(addRecord(7, std::string("12")), 0);
    // A record that sets only column 1 reads back "0" in the integer column.
    EXPECT_EQ(store.fieldValueText(addRecord(1, std::string()), 7), "0");
}

TEST_F(ListStoreTest, AFormTheTableRefusesCreatesNothing) {
    ASSERT_TRUE(store.createList(sampleForm()));
    // The state the successful create left in current; no refused form may change it.
    CurrentList before = current;
    struct Case {
        FormSpec form;
        std::string reason;  // names the field at fault
    } refused[] = {
        {formOf("empty", {}), GBK("没有字段")},
        {formOf("twice",
                {{"a", FieldType::Text, 10, 0, false}, {"a", FieldType::Text, 10, 0, false}}),
         GBK("字段名重复：a")},
        {formOf("unnamed",
                {{"a", FieldType::Text, 10, 0, false}, {"", FieldType::Text, 10, 0, false}}),
         GBK("第2个字段没有名称")},
        {formOf("bar", {{"a|b", FieldType::Text, 10, 0, false}}),
         GBK("字段名含有不允许的字符：") + "a|b"},
    };
    for (const auto& [form, reason] : refused) {
        // The expected text is the common prefix, a newline, then the reason naming the field at
        // fault. For example, duplicate fields named a give the duplicate reason followed by a.
        dialogs.expectMessage(createFailedText() + "\n" + reason, MessageIcon::Exclamation,
                              MessageAnswer::Ok, title);
        EXPECT_FALSE(store.createList(form)) << form.name;
        EXPECT_FALSE(exists(store.listTablePath(form.name))) << form.name;
        EXPECT_FALSE(exists(dataFile(form.name + ".edt"))) << form.name;
        EXPECT_EQ(current.name, before.name);
        EXPECT_EQ(current.fields, before.fields);
    }
}

TEST_F(ListStoreTest, NamesThatWouldLeaveTheDataFolderOrNameNoFileAreRefused) {
    FieldSpec field{"a", FieldType::Text, 10, 0, false};
    ASSERT_TRUE(store.createList(formOf("good", {field})));
    ASSERT_TRUE(store.openList("good"));
    TempDir::write(diskPath(runDirectory + "/victim.edb"), "not a list");
    auto before = filesOnDisk();

    const std::string unsafe[] = {
        "../victim", "../../escape", "a/b", "..", ".", std::string("x\0/../../y", 10), ""};
    // Create, rename, open and delete are all tried with each name; none of them may reach outside
    // the data folder or act on a nameless file.
    for (const auto& name : unsafe) {
        dialogs.expectMessage(listNameRefusal(name), MessageIcon::Exclamation, MessageAnswer::Ok,
                              title);
        EXPECT_FALSE(store.createList(formOf(name, {field})));
        EXPECT_FALSE(store.renameListFiles("good", name));
        EXPECT_FALSE(store.openList(name));
        store.deleteListFiles(name);
    }
    // An unchanged file set proves that no refused call made, moved or removed anything, including
    // the planted victim.edb one level above the data folder.
    EXPECT_EQ(filesOnDisk(), before);
    EXPECT_EQ(TempDir::read(diskPath(runDirectory + "/victim.edb")), "not a list");
    // The refused rename left the list open as it was.
    EXPECT_TRUE(store.table("good"));
}

TEST_F(ListStoreTest, NamesWithAnEqualsSignAreRefusedSoThatTwoDefinitionsNeverShareAKey) {
    FieldSpec a{"a", FieldType::Text, 10, 0, false}, b{"b", FieldType::Text, 10, 0, false};
    ASSERT_TRUE(store.createList(formOf("a", {a})));
    store.saveListState(ListStateParts::Definition);
    // The one message is the refusal of a name containing '=' or the other characters it names.
    dialogs.expectMessage(GBK("名称不能含有“]”、“=”或“/”！"), MessageIcon::Exclamation,
                          MessageAnswer::Ok, title);
    // Definitions are stored in the settings under the list name as key, and a key "a=b" would
    // read back as key "a" with the rest as value.
    EXPECT_FALSE(store.createList(formOf("a=b", {b})));
    EXPECT_FALSE(store.renameListFiles("a", "a=b"));
    EXPECT_TRUE(exists(store.listTablePath("a")));
    // After both refusals, list a still loads its own single field.
    store.loadListDefinition("a");
    ASSERT_EQ(current.fields.size(), 1u);
    EXPECT_EQ(current.fields[0].name, "a");
}

TEST_F(ListStoreTest, ANameAsLongAsAllowedKeepsEveryFileTheTableWritesWithinTheFileSystem) {
    // A commit over both files makes the record table write a super-journal beside the table,
    // whose name is the longest of all.
    const std::string name(kMaxListNameFileBytes, 'n');
    FieldSpec text{"t", FieldType::Text, 10, 0, false}, note{"l", FieldType::LongText, 0, 0, false};
    ASSERT_TRUE(store.createList(formOf(name, {text, note})));
    ASSERT_TRUE(store.openList(name));
    // The batch holds the insert so that the single commit covers the short text and the 5000-byte
    // long text together.
    Transaction batch(records());
    ASSERT_TRUE(records().insert({std::string("a"), std::string(5000, 'z')}));
    const Result<void> committed = batch.commit();
    EXPECT_TRUE(committed) << committed.error();
}

TEST_F(ListStoreTest, ACreateFromAFormWhoseNameCannotBeStoredSaysWhyAndLeavesNoFile) {
    FieldSpec a{"a", FieldType::Text, 10, 0, false};
    // Neither a bracketed name nor a name with a line break can be stored as a settings key, so
    // both are refused before any file is made.
    for (const std::string& name : {GBK("[主界面]"), std::string("a\r\nb")}) {
        dialogs.expectMessage(listNameRefusal(name), MessageIcon::Exclamation);
        EXPECT_FALSE(store.createList(formOf(name, {a})));
        EXPECT_FALSE(exists(store.listTablePath(name)));
    }
}

// A link planted at any name of a new list's files (the table, its companion, their journals) is
// refused with a message naming it; what it points at is never made, and the form is not blamed.
TEST_F(ListStoreTest, ALinkWhereANewListsFileBelongsIsRefusedAndNotFollowed) {
    TempDir outside;
    // The data folder is made first so that a link can be planted in it before any create.
    ASSERT_TRUE(makePrivateFolder(store.dataFolder()));
    FieldSpec a{"a", FieldType::Text, 10, 0, false};
    int n = 0;
    for (const char* suffix : {".edb", ".edt", ".edb-journal", ".edt-journal"}) {
        SCOPED_TRACE(suffix);
        // Each suffix gets its own list name, l0 to l3, so exactly one planted link stands in the
        // way of each create.
        const std::string name = "l" + std::to_string(n++);
        const std::string link = dataFile(name + suffix), target = outside.file(name);
        fs::create_symlink(target, diskPath(link));
        // std::nullopt accepts any text; the exact text is checked afterwards against the last
        // message shown.
        dialogs.expectMessage(std::nullopt, MessageIcon::Exclamation);
        EXPECT_FALSE(store.createList(formOf(name, {a})));
        const std::string& text = dialogs.shown().back().text;
        // The message names the link's full path, with no mention of the form.
        EXPECT_EQ(text, GBK("新建列表失败：") + link + GBK(" 是符号链接"));
        EXPECT_FALSE(fs::exists(target));
        EXPECT_TRUE(fs::is_symlink(diskPath(link)));
        EXPECT_FALSE(fs::exists(diskPath(store.listTablePath(name))));
    }
}

// A disk that takes no more (here a file-size limit, as a full disk would) is named as the cause.
TEST_F(ListStoreTest, ACreateTheDiskRefusesSaysWhyAndLeavesNoFile) {
    ASSERT_TRUE(makePrivateFolder(store.dataFolder()));
    // The signal is ignored so that a write past the limit fails with EFBIG instead of ending the
    // test process.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 512;  // room for the record of the change, none for a table
    dialogs.expectMessage(std::nullopt, MessageIcon::Exclamation, MessageAnswer::Ok, title);
    // The limit is set only around the create and restored straight after it, so the test's own
    // checks are not limited.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool created = store.createList(sampleForm()).has_value();
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(created);
    // The system's words where the record table has them, its own words for the disk otherwise.
    const std::set<std::string> causes = {utf8ToGbk(std::strerror(EFBIG)), "disk I/O error",
                                          "database or disk is full"};
    const std::string& text = dialogs.shown().back().text;
    // An rfind at position 0 returning 0 is a prefix test: the message must start with the
    // create-failure words.
    ASSERT_EQ(text.rfind(GBK("新建列表失败："), 0), 0u) << gbkToUtf8(text);
    // What follows the prefix must be exactly one of the three causes, with nothing added.
    EXPECT_EQ(causes.count(text.substr(GBK("新建列表失败：").size())), 1u) << gbkToUtf8(text);
    EXPECT_FALSE(exists(store.listTablePath(GBK("示例表单"))));
    EXPECT_FALSE(exists(dataFile(GBK("示例表单") + ".edt")));
}

// A list's files reached through links (here the files of a real list elsewhere) are not opened.
TEST_F(ListStoreTest, AListWhoseFilesAreLinksIsNotOpened) {
    FieldSpec a{"a", FieldType::Text, 10, 0, false};
    ASSERT_TRUE(store.createList(formOf("real", {a})));
    ASSERT_TRUE(store.createList(formOf("other", {a})));
    // Both lists are closed first, so their files can be moved and replaced by links.
    store.closeList("real");
    store.closeList("other");
    const std::string real = diskPath(dataFile("real")), other = diskPath(dataFile("other"));
    // real gets a linked table and other gets a linked companion file, so each kind of file is
    // refused on its own.
    fs::rename(real + ".edb", real + "-elsewhere.edb");
    fs::create_symlink(real + "-elsewhere.edb", real + ".edb");
    fs::rename(other + ".edt", other + "-elsewhere.edt");
    fs::create_symlink(other + "-elsewhere.edt", other + ".edt");
    for (const char* name : {"real", "other"}) {
        SCOPED_TRACE(name);
        const Result<void> opened = store.openList(name);
        EXPECT_FALSE(opened);
        EXPECT_NE(opened.error().find(GBK("是符号链接")), std::string::npos) << opened.error();
    }
}

// The program's folders and the files of a list are the owner's alone, whatever the umask.
TEST_F(ListStoreTest, AListsFilesAndFolderArePrivateWhateverTheUmask) {
    // With umask 0 nothing is masked off, so any bits beyond the owner's would have to come from
    // the store; the old umask is restored straight after the create.
    const mode_t saved = ::umask(0);
    const bool created = store.createList(sampleForm()).has_value();
    ::umask(saved);
    ASSERT_TRUE(created);
    // lstat reports on a link itself instead of its target, and the 07777 mask keeps the
    // permission bits together with setuid, setgid and sticky.
    auto mode = [](const std::string& gbkPath) {
        struct stat info {};
        EXPECT_EQ(::lstat(diskPath(gbkPath).c_str(), &info), 0) << gbkPath;
        return info.st_mode & 07777;
    };
    EXPECT_EQ(mode(store.dataFolder()), 0700u);
    EXPECT_EQ(mode(store.listTablePath(GBK("示例表单"))), 0600u);
    EXPECT_EQ(mode(dataFile(GBK("示例表单") + ".edt")), 0600u);
}

TEST_F(ListStoreTest, SelectingAListTwiceKeepsTheTableItHasOpen) {
    FieldSpec a{"a", FieldType::Text, 10, 0, false}, b{"b", FieldType::Text, 10, 0, false};
    ASSERT_TRUE(store.createList(formOf("A", {a})));
    ASSERT_TRUE(store.createList(formOf("B", {b})));
    ASSERT_TRUE(store.openList("A"));
    ASSERT_TRUE(store.openList("B"));
    // The table of A stays open while B is opened; later opens of A must hand back this same
    // object.
    TableFile* first = store.table("A");
    ASSERT_TRUE(first);
    EXPECT_EQ(store.table("B")->columns()[0].name, "b");
    EXPECT_TRUE(store.openList("A"));  // a second open of the file would fail
    EXPECT_EQ(store.table("A"), first);
    EXPECT_EQ(first->columns()[0].name, "a");
    // An unknown list fails with a non-empty reason and no dialog.
    const Result<void> missing = store.openList("missing");
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.error().empty());
}

TEST_F(ListStoreTest, RenamingMovesBothFilesAndNeverReplacesAnotherList) {
    FieldSpec memo{"memo", FieldType::LongText, 0, 0, false};
    ASSERT_TRUE(store.createList(formOf("A", {memo})));
    ASSERT_TRUE(store.createList(formOf("B", {memo})));
    ASSERT_TRUE(store.openList("A"));
    current.name = "A";
    const int32_t inA = addRecord(1, std::string("in A"));
    ASSERT_NE(inA, 0);

    // A rename onto an existing list is refused, and A's table stays where it was.
    EXPECT_FALSE(store.renameListFiles("A", "B"));
    EXPECT_TRUE(exists(store.listTablePath("A")));
    EXPECT_FALSE(store.table("A"));  // closed until selected again
    ASSERT_TRUE(store.openList("B"));
    // B still has no records, so it was not replaced by A.
    EXPECT_EQ(recordCountOf(*store.table("B")), 0);

    // A free name succeeds and moves both of A's files.
    EXPECT_TRUE(store.renameListFiles("A", GBK("改名")));
    EXPECT_FALSE(exists(store.listTablePath("A")));
    EXPECT_FALSE(exists(dataFile("A.edt")));
    const Result<void> opened = store.openList(GBK("改名"));
    ASSERT_TRUE(opened) << opened.error();
    current.name = GBK("改名");
    // The bookmark taken under the old name still finds the record after the rename.
    EXPECT_EQ(store.fieldValueText(inA, 1), "in A");
}

TEST_F(ListStoreTest, DeletingRemovesBothFilesOpenOrNot) {
    FieldSpec field{"a", FieldType::Text, 10, 0, false};
    for (const char* name : {"open", "never opened"})
        ASSERT_TRUE(store.createList(formOf(name, {field})));
    ASSERT_TRUE(store.openList("open"));
    for (const char* name : {"open", "never opened"}) {
        // A list whose table is open is closed as it is deleted, and one never opened is removed
        // all the same.
        store.deleteListFiles(name);
        EXPECT_FALSE(exists(store.listTablePath(name))) << name;
        EXPECT_FALSE(exists(dataFile(std::string(name) + ".edt"))) << name;
        EXPECT_FALSE(store.table(name)) << name;
    }
}

TEST_F(ListStoreTest, RemovingRecordsPurgesThemInOneBatchOrKeepsThemAll) {
    FieldSpec field{"a", FieldType::Text, 10, 0, false};
    ASSERT_TRUE(store.createList(formOf("L", {field})));
    ASSERT_TRUE(store.openList("L"));
    std::vector<int32_t> bookmarks;
    for (const char* text : {"r1", "r2", "r3", "r4"})
        bookmarks.push_back(addRecord(1, std::string(text)));
    auto texts = [&] { return firstColumnTexts(); };

    // A reader outside holds the file: nothing is removed, the failure is there to show.
    {
        sqlite3* reader = nullptr;
        // A second connection, outside the store, opened on the list's table file.
        ASSERT_EQ(sqlite3_open(diskPath(store.listTablePath("L")).c_str(), &reader), SQLITE_OK);
        // The read transaction stays open after the SELECT, so its lock holds the file while the
        // store tries to remove.
        ASSERT_EQ(
            sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM records;", nullptr, nullptr, nullptr),
            SQLITE_OK);
        const Result<void> removed = store.removeRecords({bookmarks[3]}, [](size_t) {});
        EXPECT_FALSE(removed);
        EXPECT_FALSE(removed.error().empty());
        // The reader is closed before the texts are read, so all four records are read back with
        // no lock left.
        sqlite3_close_v2(reader);
    }
    EXPECT_EQ(texts(), (std::vector<std::string>{"r1", "r2", "r3", "r4"}));

    // Each record marked is reported by its place in the request; an unknown bookmark is skipped.
    std::vector<size_t> reported;
    // The unknown bookmark 9999 is skipped, so only places 0 and 2 of the request are reported and
    // r4 and r2 go.
    EXPECT_TRUE(store.removeRecords({bookmarks[3], 9999, bookmarks[1]},
                                    [&](size_t i) { reported.push_back(i); }));
    EXPECT_EQ(reported, (std::vector<size_t>{0, 2}));
    EXPECT_EQ(texts(), (std::vector<std::string>{"r1", "r3"}));
    EXPECT_EQ(recordCountOf(records()), 2);  // purged, not only marked
}

// The marks and the purge are one batch: a purge the table refuses takes back the marks too.
TEST_F(ListStoreTest, APurgeTheTableRefusesKeepsEveryRecord) {
    FieldSpec field{"a", FieldType::Text, 10, 0, false};
    ASSERT_TRUE(store.createList(formOf("L", {field})));
    ASSERT_TRUE(store.openList("L"));
    std::vector<int32_t> bookmarks;
    for (const char* text : {"r1", "r2", "r3"})
        bookmarks.push_back(addRecord(1, std::string(text)));
    store.closeList("L");
    // The helper returns an empty string when the table has been set to refuse DELETE; the list is
    // closed around the change and reopened afterwards.
    ASSERT_EQ(refuseRecordChanges(diskPath(store.listTablePath("L")), "DELETE"), "");
    ASSERT_TRUE(store.openList("L"));
    const Result<void> removed = store.removeRecords({bookmarks[0], bookmarks[2]}, [](size_t) {});
    EXPECT_FALSE(removed);
    // The failure carries the table's refusal and every record is still there, so the marks were
    // undone with the purge.
    EXPECT_NE(removed.error().find("refused"), std::string::npos) << removed.error();
    EXPECT_EQ(firstColumnTexts(), (std::vector<std::string>{"r1", "r2", "r3"}));
}

TEST_F(ListStoreTest, DefinitionsLoadFromTheSettings) {
    settings.selectSection(GBK("使用表单库"));
    // Fields are separated by "||" and parts by "|". Field a has no width part and field b has
    // width 0; the checks below show both read back as 100, and a as a key.
    ASSERT_TRUE(settings.writeText("L", GBK("a|10|10|0|真||b|3|0|0|假|0")));
    store.loadListDefinition("L");
    EXPECT_EQ(current.name, "L");
    ASSERT_EQ(current.fields.size(), 2u);
    EXPECT_EQ(current.fields[0].width, 100);
    EXPECT_EQ(current.fields[1].width, 100);
    EXPECT_TRUE(current.fields[0].key);

    // A name with no definition leaves no fields but still becomes the current name.
    store.loadListDefinition("missing");
    EXPECT_TRUE(current.fields.empty());
    EXPECT_EQ(current.name, "missing");

    int treeSaves = 0;
    // The saver counts calls, so the tests can see which save parts include the tree.
    store.setTreeSaver([&] {
        ++treeSaves;
        return true;
    });
    current.fields = {ListField{{"x", 10, 10, 0, false}, 77}};
    // A definition-only save does not call the tree saver; DefinitionAndTree calls it once.
    store.saveListState(ListStateParts::Definition);
    EXPECT_EQ(treeSaves, 0);
    store.saveListState(ListStateParts::DefinitionAndTree);
    EXPECT_EQ(treeSaves, 1);
    settings.selectSection(GBK("使用表单库"));
    // The definition is written under the current name, "missing", with width 77 as its last part.
    EXPECT_EQ(settings.readText("missing"), GBK("x|10|10|0|假|77"));

    current.name.clear();  // no list open: nothing is written under an empty name
    store.saveListState(ListStateParts::DefinitionAndTree);
    // With no list open the tree is still saved, while the check below shows no line starting with
    // "=", so nothing was written under an empty key.
    EXPECT_EQ(treeSaves, 2);
    EXPECT_EQ(settings.content().find("\r\n="), std::string::npos);
}

TEST_F(ListStoreTest, FieldsShowTheirDisplayTexts) {
    std::vector<FieldSpec> fields = {
        {"link", FieldType::Link, 0, 0, false},    {"ftp", FieldType::FtpLink, 0, 0, false},
        {"qq", FieldType::QqLink, 0, 0, false},    {"when", FieldType::DateTime, 0, 0, false},
        {"int", FieldType::Integer, 0, 0, false},  {"dec", FieldType::Decimal, 0, 0, false},
        {"flag", FieldType::Logical, 0, 0, false}, {"text", FieldType::Text, 50, 0, false},
    };
    ASSERT_TRUE(store.createList(formOf("t", fields)));
    ASSERT_TRUE(store.openList("t"));
    struct Case {
        int column;
        RecordValue stored;
        std::string shown;
    } cases[] = {
        {1, std::string("title||http://a.example/"), "title"},
        {1, std::string("||http://a.example/"), ""},
        {1, std::string("no bars"), "no bars"},
        {2, std::string("user||pw||host"), "host(user)"},
        {2, std::string("||pw||host"), "host"},
        {2, std::string("user||pw||"), ""},
        {3, std::string(GBK("小王") + "||12345"), GBK("小王")},
        {4, DateTime{2018, 3, 13, 10, 5, 0}, GBK("2018年3月13日10时5分")},
        {4, DateTime{2018, 3, 13, 0, 0, 0}, GBK("2018年3月13日")},
        {4, DateTime{}, ""},
        {5, int32_t{-7}, "-7"},
        {6, 1.5f, "1.5"},
        {6, 0.1f, "0.1"},
        {7, true, GBK("真")},
        {7, false, GBK("假")},
        {8, std::string("a||b"), "a||b"},
    };
    // A load reads whole records at once, and must show each column as a single read does.
    auto recordShows = [&](int32_t bookmark) {
        // The views may point into scratch and the scanned record, which live only during the
        // callback, so they are copied into owned strings there.
        std::vector<std::string_view> views;
        std::vector<std::string> scratch, shown;
        EXPECT_TRUE(store.table()->scanBookmarks({bookmark}, [&](const ScannedRecord& r) {
            store.recordDisplayViews(r, views, scratch);
            shown.assign(views.begin(), views.end());
            return true;
        }));
        return shown;
    };
    std::vector<int32_t> bookmarks;
    for (const auto& c : cases) {
        // Each case is its own record with one column set, and every column of it must show the
        // same text through a single read and through a whole-record scan.
        const int32_t bookmark = addRecord(c.column, c.stored);
        ASSERT_NE(bookmark, 0) << c.column;
        bookmarks.push_back(bookmark);
        EXPECT_EQ(store.fieldDisplayText(bookmark, c.column), c.shown) << c.column;
        std::vector<std::string> shown = recordShows(bookmark);
        ASSERT_EQ(shown.size(), fields.size());
        for (int column = 1; column <= static_cast<int>(fields.size()); ++column)
            EXPECT_EQ(shown[column - 1], store.fieldDisplayText(bookmark, column)) << column;
        EXPECT_EQ(shown[c.column - 1], c.shown) << c.column;
    }
    // A column the definition lacks shows its text form; the stored value keeps every part.
    current.fields.resize(1);
    EXPECT_EQ(store.fieldDisplayText(bookmarks[3], 2), "user||pw||host");
    EXPECT_EQ(store.fieldValueText(bookmarks[3], 2), "user||pw||host");
    EXPECT_EQ(store.fieldDisplayText(bookmarks[3], 99), "");
    EXPECT_EQ(recordShows(bookmarks[3])[1], "user||pw||host");
}

TEST_F(ListStoreTest, TheGridSeesTheOpenListsFieldsAndStoredValues) {
    ASSERT_TRUE(store.createList(sampleForm()));
    ASSERT_TRUE(store.openList(current.name));
    ListFieldsForGrid fields(store);
    EXPECT_EQ(fields.fieldType(1), FieldType::Text);
    EXPECT_TRUE(fields.isKeyField(1));
    EXPECT_FALSE(fields.isKeyField(2));
    EXPECT_EQ(fields.fieldType(4), FieldType::FtpLink);
    // Column 13 lies past the sample form's twelve fields, so its type reads as 0; column 0 is no
    // field and never a key.
    EXPECT_EQ(fields.fieldType(13), 0);
    EXPECT_FALSE(fields.isKeyField(0));

    std::vector<int32_t> bookmarks;
    for (const char* link : {"one||http://one.example/", "two||http://two.example/"})
        bookmarks.push_back(addRecord(5, std::string(link)));
    EXPECT_EQ(fields.storedValue(bookmarks[0], 5), "one||http://one.example/");
    EXPECT_EQ(fields.storedValue(bookmarks[1], 5), "two||http://two.example/");
    // A bookmark one past the last added names no record, so its stored value is empty.
    EXPECT_EQ(fields.storedValue(bookmarks[1] + 1, 5), "");
}

}  // namespace

TEST_F(ListStoreTest, StoredColumnWidthsAreClampedWhenADefinitionIsRead) {
    settings.selectSection(GBK("使用表单库"));
    // Widths are the last part of each field: the largest int32, 10001, 10000 and -5.
    ASSERT_TRUE(settings.writeText(
        "L", "a|10|10|0|0|2147483647||b|10|10|0|0|10001||c|10|10|0|0|10000||d|10|10|0|0|-5"));
    const std::vector<ListField> fields = store.listDefinition("L");
    ASSERT_EQ(fields.size(), 4u);
    // 10001 is clamped while 10000 is kept, so the upper bound is 10000; a negative width falls
    // back to 100.
    EXPECT_EQ(fields[0].width, kMaxColumnWidth);
    EXPECT_EQ(fields[1].width, kMaxColumnWidth);
    EXPECT_EQ(fields[2].width, 10000);
    EXPECT_EQ(fields[3].width, 100);
    // Loading into current gives the same clamped fields as reading the definition directly.
    store.loadListDefinition("L");
    EXPECT_EQ(current.fields, fields);
}
