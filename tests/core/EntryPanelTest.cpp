/*
 * Drives EntryPanel through a fake view and checks what each entered or modified record leaves in
 * the list's table, the grid and the tree. EntryLists builds the program on a temporary folder. As
 * a base class it is constructed before the fixture's own members, so the panel is handed a
 * session that already exists. The fixture's constructor then creates a list from the one form and
 * lays out its inputs. Each test fills the boxes with type(), calls enterRecord, modifyRecord or
 * the key-value methods, and reads results back by record number, grid row or tree node. Expected
 * refusals are scripted as messages on ScriptedDialogs.
 */
#include "entry/EntryPanel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/AppContext.h"
#include "app/Startup.h"
#include "app/ToolbarButtons.h"
#include "app/ToolbarCommands.h"
#include "lists/ListStore.h"
#include "lists/ListTreeController.h"
#include "platform/Files.h"
#include "platform/LogicalText.h"
#include "platform/TextCodec.h"
#include "platform/sqlite/SqliteRecordTables.h"
#include "session/ListSession.h"
#include "support/FakeMainWindowView.h"
#include "support/RecordChangeCounter.h"
#include "support/RefusedRecordChanges.h"
#include "support/ScriptedDialogs.h"
#include "support/TableRecords.h"
#include "support/TempDir.h"

namespace {

// The panel's window as a table of texts, one per input of the layout shown last.
class FakeEntryView : public EntryPanelView {
  public:
    int clientWidth() const override { return EntryMetrics::kDesignedWidth; }
    // Each new layout empties every box and notes which inputs are check boxes, so a layout shown
    // after entering wipes what was typed; layouts counts how many were shown.
    void showLayout(const EntryLayout& layout) override {
        texts.assign(layout.inputs.size(), std::string());
        checkBoxes.clear();
        for (const EntryInput& in : layout.inputs) checkBoxes.push_back(in.checkBox);
        ++layouts;
    }
    std::string inputText(int input) const override {
        const std::string& t = texts.at(static_cast<size_t>(input));
        // A check box reads back as the logical text of whether its box holds a true text, so an
        // empty check box is entered as false.
        return checkBoxes.at(static_cast<size_t>(input)) ? logicalText(isTrueText(t)) : t;
    }
    void setInputText(int input, const std::string& text) override {
        texts.at(static_cast<size_t>(input)) = text;
    }

    std::vector<std::string> texts;
    std::vector<bool> checkBoxes;
    int layouts = 0;
};

// 平台 (key), 链接 (key link), QQ, FTP, 数量, 是否, PING.
FormSpec entryForm() {
    // The 10 of the first field limits 平台 to 10 bytes. Ping gets no box, so the seven fields give
    // ten: one each for 平台, 数量 and 是否, two each for 链接 and QQ (title, then address or number), and
    // three for FTP (user, password, server).
    return {GBK("录入"),
            {{GBK("平台"), FieldType::Text, 10, 0, true},
             {GBK("链接"), FieldType::Link, 0, 0, true},
             {"QQ", FieldType::QqLink, 0, 0, false},
             {"FTP", FieldType::FtpLink, 0, 0, false},
             {GBK("数量"), FieldType::Integer, 0, 0, false},
             {GBK("是否"), FieldType::Logical, 0, 0, false},
             {"PING", FieldType::Ping, 0, 2, false}}};
}

// The program's lists on a temporary folder, made before the panel that works on them.
struct EntryLists {
    // The settings file and the single form are in place before connectLists hands the app
    // SQLite-backed tables and the scripted dialogs.
    EntryLists() : app(dir.path()) {
        openSettingsFile(app);
        app.formLibrary = {entryForm()};
        connectLists(app, std::make_unique<SqliteRecordTables>(), dialogs, {});
    }
    // Declared before app, so the folder exists when app is built on its path and is removed only
    // after app is destroyed.
    TempDir dir;
    AppContext app;
    ScriptedDialogs dialogs;
};

class EntryPanelTest : public testing::Test, protected EntryLists {
  protected:
    // Choosing form 0 and clicking NewList creates the list the panel writes to, named after the
    // form. buildEntryControls then shows the first layout, so layouts is already 1 before any
    // test acts.
    EntryPanelTest() {
        fillFormSelector(view.selector, app.formLibrary, 0);
        ToolbarCommands(app, view, dialogs).toolbarClicked(ToolbarButton::NewList);
        panel.buildEntryControls();
    }
    // Types the texts into the boxes in layout order (9 boxes and the check box).
    void type(std::vector<std::string> texts) {
        // Tests write UTF-8 literals while the boxes hold GBK, so each text is converted first;
        // the count must match the layout, or the test stops here.
        for (std::string& t : texts) t = utf8ToGbk(t);
        ASSERT_EQ(texts.size(), entry.texts.size());
        entry.texts = texts;
    }
    std::string stored(int record, int field) {
        // Records are numbered from 1 in the table's bookmark order; a number past the last gives
        // an empty text rather than an error.
        const std::vector<int32_t> bookmarks = bookmarksOf(*app.lists->table());
        if (record > static_cast<int>(bookmarks.size())) return {};
        return app.lists->fieldValueText(bookmarks[record - 1], field);
    }
    std::vector<std::string> valueNodes(int keyField) {
        // The tree is refreshed first, so nodes added by the last entry are listed; the result is
        // the texts of the value nodes under that key field's node, in tree order.
        app.listTree->refreshKeyFieldNodes();
        std::vector<std::string> texts;
        for (int node : app.tree.children(app.treeNavigation.keyFieldNodes.at(keyField)))
            texts.push_back(app.tree.item(node).text);
        return texts;
    }

    FakeMainWindowView view;
    FakeEntryView entry;
    // Declared after view and entry, and built after the EntryLists base, so the session and the
    // fake view it refers to already exist.
    EntryPanel panel{*app.session, entry};
};

}  // namespace

TEST_F(EntryPanelTest, EnteredLinksTakeTheirHostOrNumberAsTitleAndReachGridAndTree) {
    ASSERT_EQ(app.currentList.name, GBK("录入"));
    ASSERT_EQ(entry.texts.size(), 10u);
    type({"pc", "", "http://www.example.com/x/y", "", "10001", "u", "", "127.0.0.1", "7", "真"});
    // Entering stores each field as one text; a link field joins its parts with ||.
    EXPECT_TRUE(panel.enterRecord());
    EXPECT_EQ(stored(1, 1), "pc");
    EXPECT_EQ(stored(1, 2), "www.example.com||http://www.example.com/x/y");
    // Likewise the empty QQ title takes the number 10001.
    EXPECT_EQ(stored(1, 3), "10001||10001");
    // FTP keeps all three parts, with the empty password as nothing between two separators.
    EXPECT_EQ(stored(1, 4), "u||||127.0.0.1");
    EXPECT_EQ(stored(1, 5), "7");
    EXPECT_EQ(stored(1, 6), GBK("真"));
    // PING has no box and is stored empty.
    EXPECT_EQ(stored(1, 7), "");
    ASSERT_EQ(app.grid.rowCount(), 1);
    // cells is indexed from 0, so cells[1] is the 链接 column, which shows the title alone.
    EXPECT_EQ(app.grid.rowRecord(1).cells[1], "www.example.com");
    // Each key field gets one value node: 平台 the typed text, 链接 the title it was given.
    EXPECT_EQ(valueNodes(0), (std::vector<std::string>{"pc"}));
    EXPECT_EQ(valueNodes(1), (std::vector<std::string>{"www.example.com"}));
    // The inputs are empty again for the next record.
    EXPECT_EQ(entry.layouts, 2);
    // The second layout is the one shown after entering, which is why all ten boxes are empty
    // again.
    EXPECT_EQ(entry.texts, std::vector<std::string>(10));
}

TEST_F(EntryPanelTest, AGridRecordFillsThePanelAndModifyRewritesItsRow) {
    type({"a", "T", "example.com/p", "", "", "", "", "", "1", ""});
    ASSERT_TRUE(panel.enterRecord());
    type({"b", "", "", "", "", "", "", "", "2", ""});
    ASSERT_TRUE(panel.enterRecord());
    // A link with neither title nor address is stored as the bare separator.
    EXPECT_EQ(stored(2, 2), "||");

    dialogs.expectMessage(GBK("修改前先选中一个记录！"), MessageIcon::Exclamation);
    // With no grid row selected, modify refuses with a message and returns false.
    EXPECT_FALSE(panel.modifyRecord());

    app.grid.selectRow(1, RecordGrid::Selecting::Only);
    // recordChosen loads the record by bookmark. The check box shows the false text because record
    // a was entered with that box empty, and the title T is kept because it was typed.
    panel.recordChosen(app.grid.rowRecord(1).bookmark);
    EXPECT_EQ(entry.texts, (std::vector<std::string>{"a", "T", "example.com/p", "", "", "", "", "",
                                                     "1", GBK("假")}));
    entry.texts[0] = "c";
    entry.texts[8] = "9";
    // Modifying rewrites the chosen record in place: the row count stays 2, and row 1 shows the
    // new key.
    EXPECT_TRUE(panel.modifyRecord());
    EXPECT_EQ(stored(1, 1), "c");
    EXPECT_EQ(stored(1, 5), "9");
    EXPECT_EQ(app.grid.rowRecord(1).cells[0], "c");
    EXPECT_EQ(app.grid.rowCount(), 2);
    // The value node of the new key value exists; the inputs keep what was written.
    EXPECT_EQ(valueNodes(0), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(entry.texts[0], "c");
}

TEST_F(EntryPanelTest, AKeyValueOfALinkFieldFillsBothBoxesFromItsRecord) {
    type({"a", "", "http://h1/x", "", "", "", "", "", "", ""});
    ASSERT_TRUE(panel.enterRecord());
    type({"b", "T2", "http://h2/", "", "", "", "", "", "", ""});
    ASSERT_TRUE(panel.enterRecord());
    // Button 0 belongs to 平台, button 1 to 链接.
    std::vector<KeyValueItem> values = panel.keyValues(1);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].text, "h1");
    EXPECT_EQ(values[1].text, "T2");
    // Choosing an item fills both boxes of the key field, title and address, from the record the
    // item came from.
    panel.keyValueChosen(values[1]);
    EXPECT_EQ(entry.texts[1], "T2");
    EXPECT_EQ(entry.texts[2], "http://h2/");
    values = panel.keyValues(0);
    ASSERT_EQ(values.size(), 2u);
    panel.keyValueChosen(values[0]);
    EXPECT_EQ(entry.texts[0], "a");
    // A tree that lost its key-field nodes offers nothing.
    app.tree.deleteItem(app.treeNavigation.keyFieldNodes.at(1));
    EXPECT_TRUE(panel.keyValues(1).empty());
    // An index with no key field behind it also yields nothing.
    EXPECT_TRUE(panel.keyValues(7).empty());
}

// A value the table refuses fails the whole record, entered or modified: nothing of it is stored
// or shown, the user is told, and the boxes keep what was typed.
TEST_F(EntryPanelTest, AValueTheTableRefusesLeavesTheRecordUnwritten) {
    type({"a", "", "", "", "", "", "", "", "1", ""});
    ASSERT_TRUE(panel.enterRecord());
    // A selected row gives modifyRecord a record to rewrite, so both cases reach the table.
    app.grid.selectRow(1, RecordGrid::Selecting::Only);
    const int rows = app.grid.rowCount();
    const std::string name = app.currentList.name;
    // The list is closed while its table file is altered and opened again afterwards;
    // refuseRecordChanges returns an empty text on success.
    app.lists->closeList(name);
    for (const char* statement : {"INSERT", "UPDATE"})
        ASSERT_EQ(refuseRecordChanges(diskPath(app.lists->listTablePath(name)), statement), "");
    ASSERT_TRUE(app.lists->openList(name));
    struct Case {
        bool modify;
        const char* message;
    } cases[] = {
        {false, "录入新记录时创建失败，请重开软件再试，还是不行请删除然后新建！"},
        {true, "修改记录失败，记录保持原样！"},
    };
    for (const Case& c : cases) {
        type({"b", "", "", "", "", "", "", "", "2", ""});
        dialogs.expectMessage(utf8ToGbk(c.message), MessageIcon::Exclamation);
        EXPECT_FALSE(c.modify ? panel.modifyRecord() : panel.enterRecord()) << c.message;
        // Neither the failed insert nor the failed update leaves a trace: still one record with
        // its old values, and the same number of grid rows.
        EXPECT_EQ(recordCountOf(*app.lists->table()), 1) << c.message;
        EXPECT_EQ(stored(1, 1), "a") << c.message;
        EXPECT_EQ(stored(1, 5), "1") << c.message;
        EXPECT_EQ(app.grid.rowCount(), rows) << c.message;
        EXPECT_EQ(entry.texts[0], "b") << c.message;
    }
}

// A typed record reaches the table in one statement, whatever its fields' types.
TEST_F(EntryPanelTest, AnEnteredRecordIsOneInsertWithoutUpdates) {
    const std::string name = app.currentList.name;
    // countRecordChanges also returns an empty text on success. recordChanges then reads how many
    // statements of each kind reached the table.
    const std::string table = diskPath(app.lists->listTablePath(name));
    app.lists->closeList(name);
    ASSERT_EQ(countRecordChanges(table), "");
    ASSERT_TRUE(app.lists->openList(name));
    struct Entered {
        std::vector<std::string> typed;
        int inserts;
    } records[] = {
        {{"a", "T", "http://h/", "10001", "", "u", "p", "127.0.0.1", "7", "真"}, 1},
        {{"b", "", "", "", "", "", "", "", "", ""}, 2},
    };
    // inserts is cumulative, 1 after the first record and 2 after the second. Updates stay 0 even
    // for the record that fills every typed field.
    for (const Entered& record : records) {
        type(record.typed);
        EXPECT_TRUE(panel.enterRecord());
        EXPECT_EQ(recordChanges(table, "INSERT"), record.inserts);
        EXPECT_EQ(recordChanges(table, "UPDATE"), 0);
    }
    EXPECT_EQ(stored(1, 1), "a");
    // A typed title is kept instead of the host.
    EXPECT_EQ(stored(1, 2), "T||http://h/");
    EXPECT_EQ(stored(1, 4), "u||p||127.0.0.1");
    EXPECT_EQ(stored(1, 5), "7");
    EXPECT_EQ(stored(2, 1), "b");
}

TEST_F(EntryPanelTest, NothingIsWrittenWhileAFieldCheckRuns) {
    // checkRunning marks a Ping run in progress. Both actions refuse before touching the table and
    // leave the boxes as typed.
    app.session->checkRunning = true;
    type({"a", "", "", "", "", "", "", "", "", ""});
    for (bool modify : {false, true}) {
        dialogs.expectMessage(GBK("正在执行PING，不允许操作！"), MessageIcon::Exclamation);
        EXPECT_FALSE(modify ? panel.modifyRecord() : panel.enterRecord());
    }
    EXPECT_EQ(recordCountOf(*app.lists->table()), 0);
    EXPECT_EQ(entry.texts[0], "a");
}

TEST_F(EntryPanelTest, AValueItsFieldCannotStoreIsRefusedByNameAndKeptInTheBoxes) {
    type({"a", "", "", "", "", "", "", "", "1", ""});
    ASSERT_TRUE(panel.enterRecord());
    app.grid.selectRow(1, RecordGrid::Selecting::Only);
    // 9 + 600 = 609 bytes, over the 512 the link field allows.
    const std::string longAddress = "http://h/" + std::string(600, 'x');
    // Twenty digits exceed the int32 range, a lone minus sign is no integer, and six Chinese
    // characters are 12 GBK bytes against the 10 that 平台 allows.
    struct Case {
        std::vector<std::string> texts;
        const char* message;
    } cases[] = {
        {{"b", "", "", "", "", "", "", "", "99999999999999999999", ""},
         "【数量】超出整数的范围（-2147483648 到 2147483647），请改正后再试！"},
        {{"b", "", "", "", "", "", "", "", "-", ""}, "【数量】不是整数，请改正后再试！"},
        {{"一二三四五六", "", "", "", "", "", "", "", "", ""},
         "【平台】太长：最多 10 字节（一个汉字占 2 字节），请改正后再试！"},
        {{"b", "t", longAddress, "", "", "", "", "", "", ""},
         "【链接】太长：最多 512 字节（一个汉字占 2 字节），请改正后再试！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        for (bool modify : {false, true}) {
            type(c.texts);
            dialogs.expectMessage(utf8ToGbk(c.message), MessageIcon::Exclamation);
            // Enter and modify both refuse each value with the same message naming the field, and
            // the boxes still hold the GBK texts typed.
            EXPECT_FALSE(modify ? panel.modifyRecord() : panel.enterRecord());
            EXPECT_EQ(entry.texts, [&] {
                std::vector<std::string> gbk;
                for (const std::string& t : c.texts) gbk.push_back(utf8ToGbk(t));
                return gbk;
            }());
        }
    }
    // After all eight refusals the one stored record is untouched.
    EXPECT_EQ(recordCountOf(*app.lists->table()), 1);
    EXPECT_EQ(stored(1, 1), "a");
    EXPECT_EQ(stored(1, 5), "1");
    EXPECT_EQ(app.grid.rowCount(), 1);
}

TEST_F(EntryPanelTest, RecordsNeitherChangeNorGetCheckedWhileAnImportRuns) {
    type({"a", "", "", "", "", "", "", "", "", ""});
    ASSERT_TRUE(panel.enterRecord());
    app.grid.selectRow(1, RecordGrid::Selecting::Only);
    const std::string refusal = GBK("正在导入或导出，不允许操作！");
    int checks = 0;
    // The hook runs inside filesDropped and is written before commands exists, so it reaches the
    // toolbar through this pointer, which is set right after construction.
    ToolbarCommands* toolbar = nullptr;
    // What the user may click while the import lets events through.
    auto duringImport = [&](const std::vector<std::string>&) {
        // Ping and RemoveRecords are clicked as the user might click them; each must show the
        // refusal instead of acting.
        for (int button : {ToolbarButton::Ping, ToolbarButton::RemoveRecords}) {
            SCOPED_TRACE(button);
            dialogs.expectMessage(refusal, MessageIcon::Exclamation);
            toolbar->toolbarClicked(button);
        }
        entry.texts[0] = "b";
        for (bool modify : {false, true}) {
            SCOPED_TRACE(modify);
            dialogs.expectMessage(refusal, MessageIcon::Exclamation);
            EXPECT_FALSE(modify ? panel.modifyRecord() : panel.enterRecord());
        }
    };
    // Only runFieldCheck and importFiles are given. Dropping a file runs the import hook, and the
    // import counts as running while the hook runs.
    ToolbarCommands commands(app, view, dialogs,
                             {.runFieldCheck = [&] { ++checks; },
                              .importWithDialog = {},
                              .exportRows = {},
                              .importFiles = duringImport});
    toolbar = &commands;
    commands.filesDropped({"a.csv"});
    // checks stays 0: the Ping click never started a field check.
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(recordCountOf(*app.lists->table()), 1);
    EXPECT_EQ(stored(1, 1), "a");
    EXPECT_EQ(app.grid.rowCount(), 1);
    EXPECT_EQ(entry.texts[0], "b");
    // Once the import is over, they run again.
    EXPECT_TRUE(panel.modifyRecord());
    EXPECT_EQ(stored(1, 1), "b");
}

// A record whose key values have their nodes already changes neither the settings file nor the
// tree file: neither is replaced, so entering it flushes the record table alone.
TEST_F(EntryPanelTest, ARecordWithKnownKeyValuesRewritesNeitherSettingsNorTree) {
    // stat gives 0 for a missing file, which the asserts below rule out. The test compares inode
    // numbers to tell whether a file was replaced under its name.
    auto inode = [](const std::string& gbkPath) {
        struct stat info {};
        return ::stat(diskPath(gbkPath).c_str(), &info) == 0 ? info.st_ino : 0;
    };
    const std::string settingsFile = app.settings.path();
    const std::string treeFile = app.listTree->treeFilePath();
    type({"a", "", "http://h/", "", "", "", "", "", "", ""});
    ASSERT_TRUE(panel.enterRecord());
    const auto settingsBefore = inode(settingsFile), treeBefore = inode(treeFile);
    ASSERT_NE(settingsBefore, 0u);
    ASSERT_NE(treeBefore, 0u);
    // Same 平台 a and the same host h, so both key values already have nodes; only the address and
    // the count differ.
    type({"a", "", "http://h/other", "", "", "", "", "", "5", ""});
    ASSERT_TRUE(panel.enterRecord());
    EXPECT_EQ(recordCountOf(*app.lists->table()), 2);
    EXPECT_EQ(inode(settingsFile), settingsBefore);
    EXPECT_EQ(inode(treeFile), treeBefore);
    // A new key value is a new node, which the tree file gets.
    type({"b", "", "http://h/", "", "", "", "", "", "", ""});
    ASSERT_TRUE(panel.enterRecord());
    EXPECT_NE(inode(treeFile), treeBefore);
    // The settings file stays as it was even then.
    EXPECT_EQ(inode(settingsFile), settingsBefore);
}
