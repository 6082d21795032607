#include <gtest/gtest.h>

#include <optional>

#include "platform/Files.h"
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
    importer_.importFiles({file}, false);
    keys.ctrl = true;
    importer_.importFiles({file}, false);
    const Rows expected = {{"x", "y", "0", GBK("假"), ""},
                           {GBK("平台"), GBK("名称"), "0", GBK("假"), ""},
                           {"x", "y", "0", GBK("假"), ""}};
    EXPECT_EQ(gridRows(), expected);
    EXPECT_EQ(childTexts(tree.children(list)[0]), (std::vector<std::string>{"x", GBK("平台")}));
}

// What the import shows is built from the parsed values; a reload from the table must show the
// same: typed columns take only texts that read as their type, long texts are cut at a character
// boundary, links show titles.
TEST_F(ImportTest, RowsShownEqualTheRecordsAsStored) {
    const std::string longKey = GBK("东西南北中");  // 10 bytes: fits; one more character does not
    const std::string file =
        writeFile("b.txt", "t\n" + longKey + GBK("发") + ",n,12," + GBK("真") + ",\"" +
                               GBK("标题") + "||http://127.0.0.1/\"\n\nextra,a,b,c,d,e,f\n");
    importer_.importFiles({file}, false);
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
    int yields = 0;
    onYield = [&] {
        if (++yields == 2) stopRequested = true;  // the press lands after the second batch
    };
    importer_.importFiles(files, false);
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
        onYield = {};
        tree.select(tree.children(-1)[1]);  // the value nodes added meanwhile moved its index
    };
    dialogs.expectMessage(GBK("显示的列表已改变，导入已停止；已导入的记录都已保存。"),
                          MessageIcon::Exclamation);
    importer_.importFiles({file}, false);
    EXPECT_EQ(current.name, "M");
    EXPECT_EQ(grid.rowCount(), 0);  // nothing went into the other list
    tree.select(tree.children(-1)[0]);
    EXPECT_EQ(grid.rowCount(), 2);  // b1, b2: the first batch, committed before the yield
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
    importer_.importFiles({writeFile("w.csv", lines)}, false);
    ASSERT_EQ(grid.rowCount(), 9);
    for (int c = 1; c <= grid.columnCount(); ++c) {
        EXPECT_EQ(grid.columnWidth(c), grid.autoFitColumns(0, c, true, true)) << c;
    }
    EXPECT_GT(grid.columnWidth(5), grid.autoFitColumns(1, 5, true, true));  // wider than its title
}

TEST_F(ImportTest, UnreadableFilesAreNamedEmptyFilesAddNothingBinaryFilesDoNotCrash) {
    const std::string empty = writeFile("empty.csv", "");
    const std::string binary = writeFile("bin.dat", std::string("t\n\0\x81\xff,\"\n\x9C", 9));
    const std::string missing = dir.file("missing.csv");
    dialogs.expectMessage(GBK("以下文件无法打开，没有导入：") + "\n" + missing + "\n" + dir.path(),
                          MessageIcon::Exclamation);
    importer_.importFiles({empty, missing, binary, dir.path()}, false);
    EXPECT_EQ(grid.rowCount(), 2);
}

TEST_F(ImportTest, WithoutAListShownTheImportIsRefused) {
    tree.select(-1);
    dialogs.expectMessage(GBK("请先在左侧选中一个列表再导入！"), MessageIcon::Exclamation);
    importer_.importFiles({writeFile("d.csv", "t\nx\n")}, false);
    EXPECT_EQ(grid.rowCount(), 0);
}

TEST_F(ImportTest, TheOpenDialogChoosesTheFiles) {
    dialogs.expectOpenFiles({writeFile("e.csv", "t\nx\n"), writeFile("f.csv", "t\ny\n")});
    importer_.importFiles({}, true);
    dialogs.expectOpenFiles({});
    importer_.importFiles({}, true);
    EXPECT_EQ(grid.rowCount(), 2);
}

// Files in UTF-8 or UTF-16 arrive as the same text as their GBK twin.
TEST_F(ImportTest, EncodingsGiveTheSameRecords) {
    const std::string utf8 = "t\n平台,淺東\n";
    const std::string gbk = utf8ToGbk(utf8);
    std::string utf16le = "\xFF\xFE";
    for (unsigned char c : std::string("t\nAB,C\n")) utf16le += std::string{char(c), '\0'};
    importer_.importFiles(
        {writeFile("g.csv", gbk), writeFile("u.csv", utf8),
         writeFile("bom.csv", "\xEF\xBB\xBF" + utf8), writeFile("w.csv", utf16le)},
        false);
    const std::vector<std::string> keys = {GBK("平台"), GBK("平台"), GBK("平台"), "AB"};
    ASSERT_EQ(grid.rowCount(), 4);
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(grid.cellText(r, 1), keys[r - 1]) << r;
    EXPECT_EQ(grid.cellText(1, 2), GBK("淺東"));
    EXPECT_EQ(grid.cellText(3, 2), GBK("淺東"));
}

}  // namespace
