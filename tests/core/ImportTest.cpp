#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/Files.h"
#include "support/RecordChangeCounter.h"
#include "support/TransferFixture.h"
#include "transfer/ImportText.h"
#include "transfer/ImportedValue.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// 平台 (key, 10 bytes), 名称, 数量 (integer), 有效 (logical), 链接 (web link).
FormSpec sampleForm(const std::string& name = "L") {
    return {name,
            {{GBK("平台"), FieldType::Text, 10, 0, true},
             {GBK("名称"), FieldType::Text, 30, 0, false},
             {GBK("数量"), FieldType::Integer, 0, 0, false},
             {GBK("有效"), FieldType::Logical, 0, 0, false},
             {GBK("链接"), FieldType::Link, 0, 0, false}}};
}

class ImportTest : public TransferFixture {
  protected:
    // Waits for the writer block, so that the events a test scripts come once per batch.
    ImportTest()
        : TransferFixture({.batchRecords = 2,
                           .batchTime = std::chrono::hours(1),
                           .waitSlice = std::chrono::hours(1)}) {}

    int list = 0;
    void SetUp() override { list = addList(sampleForm()); }
};

TEST_F(ImportTest, TitleLineIsSkippedUnlessCtrlIsHeld) {
    const std::string file = writeFile("a.csv", GBK("平台,名称\r\nx,y\r\n"));
    dialogs.expectMessage(GBK("已导入 1 条记录。"), MessageIcon::Information);
    importer_.importFiles({file});
    keys.ctrl = true;
    dialogs.expectMessage(GBK("已导入 2 条记录。"), MessageIcon::Information);
    importer_.importFiles({file});
    const Rows expected = {{"x", "y", "0", GBK("假"), ""},
                           {GBK("平台"), GBK("名称"), "0", GBK("假"), ""},
                           {"x", "y", "0", GBK("假"), ""}};
    EXPECT_EQ(gridRows(), expected);
    EXPECT_EQ(childTexts(tree.children(list)[0]), (std::vector<std::string>{"x", GBK("平台")}));
}

// The check writes results into the records it read: an import started meanwhile (from the
// command line or a drop that got past the window) adds nothing, and asks no file.
TEST_F(ImportTest, NothingIsImportedWhileAFieldCheckRuns) {
    session.checkRunning = true;
    dialogs.expectMessage(GBK("正在执行PING，不允许操作！"), MessageIcon::Exclamation);
    importer_.importFiles({writeFile("c.csv", "t\nx\n")});
    dialogs.expectMessage(GBK("正在执行PING，不允许操作！"), MessageIcon::Exclamation);
    importer_.importChosenFiles();
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_TRUE(storedRecords().empty());
}

// What the import shows is built from the parsed values; a reload from the table must show the
// same: typed columns take only texts that read as their type, long texts are cut at a character
// boundary, links show titles. The summary counts what did not go in as it stood.
TEST_F(ImportTest, RowsShownEqualTheRecordsAsStored) {
    const std::string longKey = GBK("东西南北中");  // 10 bytes: fits; one more character does not
    const std::string file =
        writeFile("b.txt", "t\n" + longKey + GBK("发") + ",n,12," + GBK("真") + ",\"" +
                               GBK("标题") + "||http://127.0.0.1/\"\n\nextra,a,b,c,d,e,f\n");
    dialogs.expectMessage(GBK("已导入 3 条记录。\n") + file +
                              GBK("（3 条记录）：\n"
                                  "  标题行不是本列表的字段名，值按位置导入\n"
                                  "  值多于字段、多出的值没有导入的行：1 行（第 4 行）\n"
                                  "  超出字段长度、截短了的值：1 个（第 2 行）\n"
                                  "  不合字段类型、留空了的值：2 个（第 4 行）"),
                          MessageIcon::Exclamation);
    importer_.importFiles({file});
    const Rows imported = gridRows();
    const Rows expected = {{longKey, "n", "12", GBK("真"), GBK("标题")},
                           {"", "", "0", GBK("假"), ""},
                           {"extra", "a", "0", GBK("假"), "d"}};
    EXPECT_EQ(imported, expected);
    EXPECT_EQ(storedRecords()[0][4], GBK("标题") + "||http://127.0.0.1/");
    tree.select(-1);
    tree.select(list);
    EXPECT_EQ(gridRows(), imported);
    EXPECT_EQ(childTexts(tree.children(list)[0]), (std::vector<std::string>{longKey, "", "extra"}));
}

// Each imported record, typed values and all, reaches the table in one statement.
TEST_F(ImportTest, EachRecordIsOneInsertWithoutUpdates) {
    const std::string table = diskPath(store.listTablePath("L"));
    store.closeList("L");
    ASSERT_EQ(countRecordChanges(table), "");
    ASSERT_TRUE(store.openList("L"));
    struct Case {
        const char* lines;
        int inserts;
    } cases[] = {
        {"a,n,12,真,\"t||http://127.0.0.1/\"\nb,m,x,假\n", 2},
        {"c,,y\n\nd,,3\n", 5},
    };
    for (const Case& c : cases) {
        const std::string file = writeFile("typed.csv", utf8ToGbk(c.lines));
        // Values that do not read as their field's type are told of.
        dialogs.expectMessage(std::nullopt, MessageIcon::Exclamation);
        keys.ctrl = true;
        importer_.importFiles({file});
        EXPECT_EQ(recordChanges(table, "INSERT"), c.inserts) << c.lines;
        EXPECT_EQ(recordChanges(table, "UPDATE"), 0) << c.lines;
    }
    EXPECT_EQ(storedRecords()[0],
              (std::vector<std::string>{"a", "n", "12", GBK("真"), "t||http://127.0.0.1/"}));
    EXPECT_EQ(storedRecords()[4][2], "3");
}

// A typed column takes an imported text only when the whole text reads as its type; anything
// else leaves the column at its empty value, as before.
TEST(ImportedValue, TakesOnlyWholeValuesOfTheColumnsType) {
    struct Case {
        int32_t type;
        std::string text;
        std::optional<RecordValue> value;
    };
    const Case cases[] = {
        {ColumnType::Integer, "12", int32_t{12}},
        {ColumnType::Integer, "+12", int32_t{12}},
        {ColumnType::Integer, "-2147483648", int32_t{-2147483647 - 1}},
        {ColumnType::Integer, "2147483648", std::nullopt},
        {ColumnType::Integer, "12x", std::nullopt},
        {ColumnType::Integer, " 12", std::nullopt},
        {ColumnType::Integer, "", std::nullopt},
        {ColumnType::Decimal, "1.5", 1.5f},
        {ColumnType::Decimal, "-2e3", -2000.0f},
        {ColumnType::Decimal, "1e39", std::nullopt},
        {ColumnType::Decimal, "nan", std::nullopt},
        {ColumnType::Decimal, "inf", std::nullopt},
        {ColumnType::Decimal, "1.5.", std::nullopt},
        {ColumnType::Boolean, GBK("真"), true},
        {ColumnType::Boolean, GBK("假"), false},
        {ColumnType::Boolean, "true", std::nullopt},
        {ColumnType::Boolean, GBK("真 "), std::nullopt},
        {ColumnType::DateTime, GBK("2018年3月13日10时5分"), DateTime{2018, 3, 13, 10, 5, 0}},
        {ColumnType::DateTime, "2018-3-13", DateTime{2018, 3, 13}},
        {ColumnType::DateTime, "2018-2-30", std::nullopt},
        {ColumnType::DateTime, "", std::nullopt},
        {ColumnType::Text, "12", std::nullopt},
    };
    for (const Case& c : cases) {
        RecordValue value;
        const bool read = readImportedValue(c.type, c.text, value);
        EXPECT_EQ(read, c.value.has_value()) << c.type << " " << c.text;
        if (read && c.value) {
            EXPECT_EQ(value, *c.value) << c.type << " " << c.text;
        }
    }
}

TEST_F(ImportTest, StopDuringTheFirstOfThreeFilesKeepsWhatWasCommittedAndSkipsTheRest) {
    std::string lines = "title\n";
    for (int i = 1; i <= 9; ++i) lines += "a" + std::to_string(i) + "\n";
    const std::vector<std::string> files = {writeFile("1.csv", lines), writeFile("2.csv", lines),
                                            writeFile("3.csv", lines)};
    onYield = [&] {
        // The press lands once the first batch shows, the second one handed over already.
        if (grid.rowCount() >= 2) stopRequested = true;
    };
    dialogs.expectMessage(GBK("已导入 4 条记录。\n") + files[0] +
                              GBK("（4 条记录）：\n"
                                  "  标题行不是本列表的字段名，值按位置导入\n"
                                  "导入已停止：") +
                              files[0] +
                              GBK(" 读到第 5 行，已导入的记录都已保存；其后的 2 个文件没有导入。"),
                          MessageIcon::Exclamation);
    importer_.importFiles(files);
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(storedRecords().size(), 4u);
    // The list's state was saved: the tree file names the values imported.
    std::string treeFile;
    ASSERT_TRUE(readWholeFile(controller.treeFilePath(), treeFile));
    EXPECT_NE(treeFile.find("a4"), std::string::npos);
    EXPECT_EQ(treeFile.find("a5"), std::string::npos);
}

TEST_F(ImportTest, SelectingAnotherListSupersedesTheImportAndKeepsCommittedRecords) {
    addList(sampleForm("M"));
    tree.select(list);
    std::string lines;
    for (int i = 1; i <= 9; ++i) lines += "b" + std::to_string(i) + "\n";
    const std::string file = writeFile("c.csv", lines);
    onYield = [&] {
        if (grid.rowCount() < 2) return;
        onYield = {};
        tree.select(tree.children(-1)[1]);  // the value nodes added meanwhile moved its index
    };
    dialogs.expectMessage(GBK("已导入 4 条记录。\n") + file +
                              GBK("（4 条记录）：\n"
                                  "  标题行不是本列表的字段名，值按位置导入\n"
                                  "显示的列表已改变，导入已停止；已导入的记录都已保存。"),
                          MessageIcon::Exclamation);
    importer_.importFiles({file});
    EXPECT_EQ(current.name, "M");
    EXPECT_EQ(grid.rowCount(), 0);  // nothing went into the other list
    tree.select(tree.children(-1)[0]);
    EXPECT_EQ(grid.rowCount(), 4);  // the two batches handed over before the selection
}

// With automatic widths the columns end as wide as a fit over every row would make them, though
// the import looks only at the rows it adds.
TEST_F(ImportTest, AutomaticWidthsFitTheImportedRows) {
    controller.setHooks({.autoColumnWidth = [] { return true; }});
    controller.applyColumnWidthMode();
    std::string lines = "title\n";
    for (int i = 1; i <= 9; ++i)
        lines += "k,n,1,," + std::string(static_cast<size_t>(100 - std::abs(i - 4) * 10), 'w') +
                 "\n";  // the widest in the second chunk
    dialogs.expectMessage(std::nullopt, MessageIcon::Exclamation);  // by position
    importer_.importFiles({writeFile("w.csv", lines)});
    ASSERT_EQ(grid.rowCount(), 9);
    for (int c = 1; c <= grid.columnCount(); ++c) {
        EXPECT_EQ(
            grid.columnWidth(c),
            grid.autoFitColumns({.column = c, .repaint = Repaint::Later, .measureOnly = true}))
            << c;
    }
    EXPECT_GT(grid.columnWidth(5),
              grid.autoFitColumns({.source = FitSource::Titles,
                                   .column = 5,
                                   .repaint = Repaint::Later,
                                   .measureOnly = true}));  // wider than its title
}

TEST_F(ImportTest, UnreadableFilesAreNamedEmptyFilesAddNothingBinaryFilesDoNotCrash) {
    const std::string empty = writeFile("empty.csv", "");
    const std::string binary = writeFile("bin.dat", std::string("t\n\0\x81\xff,\"\n\x9C", 9));
    const std::string missing = dir.file("missing.csv");
    dialogs.expectMessage(std::nullopt, MessageIcon::Exclamation);
    importer_.importFiles({empty, missing, binary, dir.path()});
    EXPECT_EQ(grid.rowCount(), 2);
    const std::string& text = dialogs.shown().back().text;
    EXPECT_TRUE(text.starts_with(GBK("已导入 2 条记录。"))) << gbkToUtf8(text);
    EXPECT_TRUE(
        text.ends_with(GBK("\n以下不是普通文件（管道、设备、套接字或文件夹），没有导入：\n  ") +
                       dir.path() + GBK("\n以下文件无法打开，没有导入：\n  ") + missing +
                       GBK("（") + utf8ToGbk(std::strerror(ENOENT)) + GBK("）")))
        << gbkToUtf8(text);
}

TEST_F(ImportTest, WithoutAListShownTheImportIsRefused) {
    tree.select(-1);
    dialogs.expectMessage(GBK("请先在左侧选中一个列表再导入！"), MessageIcon::Exclamation);
    importer_.importFiles({writeFile("d.csv", "t\nx\n")});
    EXPECT_EQ(grid.rowCount(), 0);
}

TEST_F(ImportTest, TheOpenDialogChoosesTheFiles) {
    dialogs.expectOpenFiles({writeFile("e.csv", "t\nx\n"), writeFile("f.csv", "t\ny\n")});
    dialogs.expectMessage(std::nullopt, MessageIcon::Exclamation);  // by position
    importer_.importChosenFiles();
    dialogs.expectOpenFiles({});
    importer_.importChosenFiles();
    EXPECT_EQ(grid.rowCount(), 2);
}

// Files in UTF-8 or UTF-16 arrive as the same text as their GBK twin.
TEST_F(ImportTest, EncodingsGiveTheSameRecords) {
    const std::string utf8 = "t\n平台,淺東\n";
    const std::string gbk = utf8ToGbk(utf8);
    std::string utf16le = "\xFF\xFE";
    for (unsigned char c : std::string("t\nAB,C\n")) utf16le += std::string{char(c), '\0'};
    dialogs.expectMessage(std::nullopt, MessageIcon::Exclamation);  // by position
    importer_.importFiles({writeFile("g.csv", gbk), writeFile("u.csv", utf8),
                           writeFile("bom.csv", "\xEF\xBB\xBF" + utf8),
                           writeFile("w.csv", utf16le)});
    const std::vector<std::string> keys = {GBK("平台"), GBK("平台"), GBK("平台"), "AB"};
    ASSERT_EQ(grid.rowCount(), 4);
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(grid.cellText(r, 1), keys[r - 1]) << r;
    EXPECT_EQ(grid.cellText(1, 2), GBK("淺東"));
    EXPECT_EQ(grid.cellText(3, 2), GBK("淺東"));
}

// A title line that names fields of the list, each once, in any order or a subset, sends values
// to the fields of those names; any other title line leaves them in order, and the summary says
// so.
TEST_F(ImportTest, TitleLinesNamingFieldsSendValuesToThoseFields) {
    struct Case {
        std::string file;
        Rows rows;
        bool byPosition;
        bool warns;
    };
    const std::vector<Case> cases = {
        {GBK("名称,平台\na,b\n"), {{"b", "a", "0", GBK("假"), ""}}, false, false},
        {GBK("数量,链接\n5,x\n"), {{"", "", "5", GBK("假"), "x"}}, false, false},
        {GBK("链接,有效,数量,名称,平台\nl,真,7,n,p\n"),
         {{"p", "n", "7", GBK("真"), "l"}},
         false,
         false},
        {GBK("名称,平台\na,b,c\n"), {{"b", "a", "0", GBK("假"), ""}}, false, true},    // c extra
        {GBK("平台,名称,平台\nq,w\n"), {{"q", "w", "0", GBK("假"), ""}}, true, true},  // twice
        {GBK("平台,其他\nq,w\n"), {{"q", "w", "0", GBK("假"), ""}}, true, true},
        {GBK("平台 ,名称\nq,w\n"), {{"q", "w", "0", GBK("假"), ""}}, true, true},
    };
    const std::string byPosition = GBK("标题行不是本列表的字段名，值按位置导入");
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        addList(sampleForm("T" + std::to_string(i)));
        dialogs.expectMessage(std::nullopt,
                              c.warns ? MessageIcon::Exclamation : MessageIcon::Information);
        importer_.importFiles({writeFile("t.csv", c.file)});
        EXPECT_EQ(gridRows(), c.rows) << gbkToUtf8(c.file);
        const std::string& text = dialogs.shown().back().text;
        EXPECT_EQ(text.find(byPosition) != std::string::npos, c.byPosition) << gbkToUtf8(text);
    }
}

// The summary names each kind of problem with its count and first lines, file by file.
TEST_F(ImportTest, TheSummaryCountsEachKindWithItsFirstLines) {
    std::string gbkFile = GBK("平台,名称,数量,有效,链接\n");
    for (int i = 0; i < 7; ++i) gbkFile += "a,b,1," + GBK("真") + ",l,extra\n";  // lines 2-8
    gbkFile += "x,\"open\n";                                                     // line 9
    gbkFile += "y,n,2,," + std::string((1 << 20) + 10, 'z') + "\n";              // line 10
    gbkFile += "z,n,two\n";                                                      // line 11
    const std::string gbkPath = writeFile("g.csv", gbkFile);
    const std::string utf8Path =
        writeFile("u.csv", "平台,名称\n值\xFF,北京市朝阳区\n上海,南京\n广州,深圳,杭州\n");
    dialogs.expectMessage(
        GBK("已导入 13 条记录。\n") + gbkPath +
            GBK("（10 条记录）：\n"
                "  值多于字段、多出的值没有导入的行：7 行（第 2、3、4、5、6 行等）\n"
                "  超出字段长度、截短了的值：2 个（第 10 行）\n"
                "  不合字段类型、留空了的值：1 个（第 11 行）\n"
                "  引号没有闭合、按单行读入的行：1 行（第 9 行）\n") +
            utf8Path +
            GBK("（3 条记录）：\n"
                "  值多于字段、多出的值没有导入的行：1 行（第 4 行）\n"
                "  无法按文件编码读出、已替换的字节：1 个（第 2 行）"),
        MessageIcon::Exclamation);
    importer_.importFiles({gbkPath, utf8Path});
    ASSERT_EQ(grid.rowCount(), 13);
    EXPECT_EQ(grid.cellText(8, 1), "x");
    EXPECT_EQ(grid.cellText(9, 1), "y");
    EXPECT_EQ(grid.cellText(11, 1), GBK("值") + "\x84\x31\xA4\x37");
}

// Pipes, devices, sockets and folders are refused by name, without waiting for a writer; the
// regular files among them are imported.
TEST_F(ImportTest, FilesThatAreNotRegularAreRefusedByName) {
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string plain = writeFile("p.csv", GBK("名称\nq\n"));
    dialogs.expectMessage(GBK("已导入 1 条记录。\n以下不是普通文件（管道、设备、套接字或文件夹），"
                              "没有导入：\n  ") +
                              fifo + "\n  /dev/zero\n  " + dir.path(),
                          MessageIcon::Exclamation);
    importer_.importFiles({fifo, "/dev/zero", plain, dir.path()});
    EXPECT_EQ(gridRows(), (Rows{{"", "q", "0", GBK("假"), ""}}));
}

// Batches as the program makes them.
class ImportMemoryTest : public TransferFixture {
  protected:
    void SetUp() override { addList(sampleForm()); }
};

// Memory during an import stays near what the list needs, whatever the lines: only the values
// that have a field are kept, a line stops at 1 MiB, a chunk of lines at a few megabytes.
TEST_F(ImportMemoryTest, WideLinesAndHugeLinesKeepMemoryBounded) {
    auto kilobytes = [](const char* key) {
        std::ifstream status("/proc/self/status");
        for (std::string word; status >> word;)
            if (word == key) {
                long value = 0;
                status >> value;
                return value;
            }
        return 0L;
    };
    std::string wide = "t\n";
    const std::string commas(10000, ',');
    for (int i = 0; i < 2000; ++i) wide += "w" + commas + "\n";  // 20 MB
    const std::string widePath = writeFile("wide.csv", wide);
    wide = {};
    const std::string sparsePath = dir.file("sparse.csv");
    {
        std::ofstream sparse(sparsePath, std::ios::binary);
        sparse.seekp((256 << 20) - 1);
        sparse.put('\0');  // 256 MB of zero bytes on no disk, no line break
    }
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";  // the peak starts again from what is resident now
    }
    const long before = kilobytes("VmRSS:");
    dialogs.expectMessage(std::nullopt, MessageIcon::Exclamation);
    importer_.importFiles({widePath, sparsePath});
    const long peak = kilobytes("VmHWM:");
    EXPECT_EQ(grid.rowCount(), 2000);  // the sparse file's only line is its title
    EXPECT_EQ(grid.cellText(1, 1), "w");
    EXPECT_LT(peak - before, 64 * 1024) << "peak " << peak << " kB, before " << before << " kB";
    EXPECT_TRUE(dialogs.shown().back().text.find(
                    GBK("（2000 条记录）：\n  标题行不是本列表的字段名，"
                        "值按位置导入\n  值多于字段、多出的值没有导入"
                        "的行：2000 行（第 2、3、4、5、6 行等）")) != std::string::npos)
        << gbkToUtf8(dialogs.shown().back().text);
}

// A stop asked for while the file's encoding is being decided ends the import there; the window
// closing ends it without a message, whichever pass it is in.
TEST_F(ImportTest, AStopOrAClosingWindowEndsEveryPass) {
    std::string lines = "t\n";
    for (int i = 0; i < 200000; ++i) lines += "row" + std::to_string(i) + ",v\n";  // ~2.6 MB
    const std::string path = writeFile("big.csv", lines);
    onYield = [&] { stopRequested = true; };
    dialogs.expectMessage(GBK("已导入 0 条记录。\n导入已停止：") + path +
                              GBK(" 还没有读到一行，已导入的记录都已保存。"),
                          MessageIcon::Exclamation);
    importer_.importFiles({path});
    EXPECT_EQ(grid.rowCount(), 0);

    stopRequested = false;
    // 1 MiB chunks: the encoding pass reads three and finds the end at the fourth; the sixth
    // yield comes once the first records are handed over.
    for (int closeAt : {1, 6}) {
        int yields = 0;
        onYield = [&] {
            if (++yields == closeAt) importer_.windowClosing();
        };
        importer_.importFiles({path});  // no message: a box would keep the program alive
    }
    EXPECT_GT(recordCountOf(*store.table()), 0);
    EXPECT_LT(recordCountOf(*store.table()), 200000);
}

}  // namespace
