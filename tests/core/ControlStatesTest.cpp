/*
 * Checks syncControlStates against a settings store held in a fresh temporary folder for each
 * test. Fake controls are saved into one section, the store is reopened, and new fakes of the same
 * names are restored and compared. The tests cover the kind taken from the name, keys and side
 * files for each kind, exclusions, byte mode, combo-box options, clamping of large stored numbers
 * and the yield calls.
 */
#include "settings/ControlStates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <set>

#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "settings/SettingsStore.h"

namespace {

// A control of any kind, with plain members the sync reads and sets.
struct FakeControl : StatefulControl {
    // Plain fields stand in for each control's state so tests can set and inspect them directly.
    std::string ctlName, ctlTag, content;
    bool on = false;
    int current = -1;
    std::vector<std::string> items;
    std::set<int> selected, ticked;
    int64_t rgb = 0;

    explicit FakeControl(const char* utf8Name, const char* utf8Tag = "")
        : ctlName(utf8ToGbk(utf8Name)), ctlTag(utf8ToGbk(utf8Tag)) {}

    std::string name() const override { return ctlName; }
    std::string tag() const override { return ctlTag; }
    void setTag(const std::string& t) override { ctlTag = t; }
    std::string text() const override { return content; }
    void setText(const std::string& t) override { content = t; }
    bool checked() const override { return on; }
    void setChecked(bool c) override { on = c; }
    int currentIndex() const override { return current; }
    void setCurrentIndex(int i) override { current = i; }
    // Each item ends in a newline, so {"a", "b"} becomes "a\nb\n".
    std::string itemBytes() const override {
        std::string b;
        for (auto& i : items) b += i + "\n";
        return b;
    }
    // Splits at each newline; text after the last newline is dropped, the inverse of itemBytes.
    void setItemBytes(const std::string& b) override {
        items.clear();
        for (const std::string& part : std::vector<std::string>{b}) {
            size_t start = 0, end;
            while ((end = part.find('\n', start)) != std::string::npos) {
                items.push_back(part.substr(start, end - start));
                start = end + 1;
            }
        }
    }
    int itemCount() const override { return static_cast<int>(items.size()); }
    bool itemSelected(int i) const override { return selected.count(i) > 0; }
    void selectItem(int i) override { selected.insert(i); }
    bool itemChecked(int i) const override { return ticked.count(i) > 0; }
    void checkItem(int i) override { ticked.insert(i); }
    int64_t colour() const override { return rgb; }
    void setColour(int64_t c) override { rgb = c; }
};

class ControlStatesTest : public testing::Test {
  protected:
    void SetUp() override {
        // The folder name holds the process id and test name, so concurrent runs do not share
        // files; leftovers are removed first.
        dir_ = std::filesystem::temp_directory_path() /
               ("listaro-controlstates-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // The store gets the path in the same GBK encoding as keys and section names.
        path_ = utf8ToGbk((dir_ / "settings.ini").string());
        reopen();
    }
    void TearDown() override {
        // The store is released before its folder is deleted.
        store_.reset();
        std::filesystem::remove_all(dir_);
    }
    void reopen() {
        // A fresh store reads only what reached the file, so a restore after this proves the save
        // persisted.
        store_.reset();
        store_ = std::make_unique<SettingsStore>();
        ASSERT_TRUE(store_->open(path_));
    }
    void sync(std::vector<StatefulControl*> controls, StateSync direction,
              ControlStateOptions options = {}) {
        // An empty yield callback is passed; only the yield test counts calls.
        syncControlStates(*store_, controls, direction, GBK("主界面"), options, {});
    }
    std::string read(const char* key) {
        store_->selectSection(GBK("主界面"));
        // The "<missing>" default tells an absent key apart from a stored empty value.
        return store_->readValue(GBK("主界面"), utf8ToGbk(key), "<missing>");
    }
    bool sideFileExists(const char* key) {
        // diskPath turns the GBK side-file path back into a path the filesystem accepts.
        return std::filesystem::exists(
            diskPath(sideFilePath(path_, GBK("主界面"), utf8ToGbk(key))));
    }

    std::filesystem::path dir_;
    std::string path_;
    std::unique_ptr<SettingsStore> store_;
};

}  // namespace

// The kind comes only from a leading word of the name. An empty name, a name without a known
// leading word, or one where the word appears later all give None.
TEST(ControlKind, FollowsTheLeadingKindWord) {
    struct Case {
        const char* name;
        ControlKind kind;
    };
    const Case cases[] = {
        {"按钮查找", ControlKind::Button},
        {"编辑框查找内容", ControlKind::EditBox},
        {"选择框查树", ControlKind::CheckBox},
        {"单选框1", ControlKind::RadioButton},
        {"组合框表单", ControlKind::ComboBox},
        {"列表框字段", ControlKind::ListBox},
        {"选择列表框1", ControlKind::CheckListBox},
        {"颜色选择器", ControlKind::ColourPicker},
        {"标签1", ControlKind::None},
        {"树型框", ControlKind::None},
        {"", ControlKind::None},
        {"我的按钮", ControlKind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(controlKindOf(utf8ToGbk(c.name)), c.kind);
    }
}

TEST_F(ControlStatesTest, EveryKindSurvivesSaveAndRestore) {
    // One control of each kind, each saved in a state that differs from a new control's defaults.
    FakeControl button("按钮查找", "3"), edit("编辑框查找内容"), check("选择框查树"),
        radio("单选框1"), combo("组合框表单"), list("列表框1"), checkList("选择列表框1"),
        colour("颜色选择器1");
    edit.content = utf8ToGbk("东方");
    check.on = true;
    radio.on = true;
    combo.current = 2;
    list.items = {"a", "b", "c", "d", "e", "f"};
    list.selected = {0, 2, 5};
    checkList.items = {"x", "y", "z"};
    checkList.current = 1;
    checkList.ticked = {1, 2};
    colour.rgb = 0x4682B4;
    sync({&button, &edit, &check, &radio, &combo, &list, &checkList, &colour}, StateSync::Save);

    // The button's tag and the lists' selections go under the control name plus a suffix, and the
    // selections are written as comma-separated indexes.
    EXPECT_EQ(read("按钮查找.标记"), "3");
    EXPECT_EQ(read("编辑框查找内容"), utf8ToGbk("东方"));
    EXPECT_EQ(read("组合框表单"), "2");
    EXPECT_EQ(read("列表框1.选中"), "0,2,5");
    EXPECT_EQ(read("选择列表框1.打勾"), "1,2");
    // List items go to side files. The combo box's items do not, because withItemLists is off.
    EXPECT_TRUE(sideFileExists("列表框1"));
    EXPECT_TRUE(sideFileExists("选择列表框1"));
    EXPECT_FALSE(sideFileExists("组合框表单.列表"));

    reopen();
    FakeControl button2("按钮查找"), edit2("编辑框查找内容"), check2("选择框查树"),
        radio2("单选框1"), combo2("组合框表单"), list2("列表框1"), checkList2("选择列表框1"),
        colour2("颜色选择器1");
    // Restoring selects on top of this, so the result is {0, 1, 2, 5}, not {0, 2, 5}.
    list2.selected = {1};  // restoring adds to what is selected
    sync({&button2, &edit2, &check2, &radio2, &combo2, &list2, &checkList2, &colour2},
         StateSync::Restore);
    EXPECT_EQ(button2.ctlTag, "3");
    EXPECT_EQ(edit2.content, utf8ToGbk("东方"));
    EXPECT_TRUE(check2.on);
    EXPECT_TRUE(radio2.on);
    EXPECT_EQ(combo2.current, 2);
    EXPECT_EQ(list2.items, list.items);
    EXPECT_EQ(list2.selected, (std::set<int>{0, 1, 2, 5}));
    EXPECT_EQ(checkList2.items, checkList.items);
    EXPECT_EQ(checkList2.current, 1);
    EXPECT_EQ(checkList2.ticked, (std::set<int>{1, 2}));
    EXPECT_EQ(colour2.rgb, 0x4682B4);
}

// An empty edit value is not restored over current text, while a stored false check is applied.
TEST_F(ControlStatesTest, EmptyAndFalseValuesAreNotTheSame) {
    FakeControl edit("编辑框1"), check("选择框1");
    check.on = false;
    sync({&edit, &check}, StateSync::Save);
    FakeControl edit2("编辑框1"), check2("选择框1");
    edit2.content = "kept";  // an empty stored value reads as the current one
    check2.on = true;        // a stored false is read, not the default
    sync({&edit2, &check2}, StateSync::Restore);
    EXPECT_EQ(edit2.content, "kept");
    EXPECT_FALSE(check2.on);
}

TEST_F(ControlStatesTest, ExcludedControlsTakePartInNothing) {
    // Four ways out: the banning tag, a name in skipNames, an empty name, and a kind of None.
    FakeControl banned("编辑框1", "禁止保存"), skipped("编辑框2"), unnamed(""), label("标签1");
    banned.content = skipped.content = unnamed.content = label.content = "v";
    ControlStateOptions options;
    options.skipNames = {utf8ToGbk("编辑框2")};
    sync({&banned, &skipped, &unnamed, &label}, StateSync::Save, options);
    EXPECT_EQ(read("编辑框1"), "<missing>");
    EXPECT_EQ(read("编辑框2"), "<missing>");
    EXPECT_EQ(read("标签1"), "<missing>");

    store_->selectSection(GBK("主界面"));
    // Values written straight into the store prove that excluded controls are not restored either.
    ASSERT_TRUE(store_->writeText(utf8ToGbk("编辑框1"), "stored"));
    ASSERT_TRUE(store_->writeText(utf8ToGbk("编辑框2"), "stored"));
    banned.content = skipped.content = "";
    sync({&banned, &skipped}, StateSync::Restore, options);
    EXPECT_EQ(banned.content, "");
    EXPECT_EQ(skipped.content, "");
}

TEST_F(ControlStatesTest, ByteModeGoesToASideFileOnly) {
    // Byte mode, chosen by tag, writes the value to a side file only. This content holds CR LF,
    // '=' and a NUL byte in its 15 bytes, and the side file keeps them exactly.
    FakeControl button("按钮1", "字节集方式"), edit("编辑框1", "字节集方式");
    edit.content = std::string("line1\r\nline2=\0x", 15);
    sync({&button, &edit}, StateSync::Save);
    EXPECT_EQ(read("按钮1.标记"), "<missing>");
    EXPECT_EQ(read("编辑框1"), "<missing>");
    EXPECT_TRUE(sideFileExists("按钮1.标记"));
    std::string bytes;
    ASSERT_TRUE(readWholeFile(sideFilePath(path_, GBK("主界面"), utf8ToGbk("编辑框1")), bytes));
    EXPECT_EQ(bytes, edit.content);

    FakeControl edit2("编辑框1", "字节集方式");
    sync({&edit2}, StateSync::Restore);
    EXPECT_EQ(edit2.content, edit.content);
}

// Combo-box items and typed text are saved only with withItemLists and withContents set.
TEST_F(ControlStatesTest, ComboBoxItemsAndContentsOnlyWhenAsked) {
    FakeControl combo("组合框1");
    combo.items = {"p", "q"};
    combo.current = 1;
    combo.content = "typed";
    ControlStateOptions options;
    options.withItemLists = true;
    options.withContents = true;
    sync({&combo}, StateSync::Save, options);
    EXPECT_TRUE(sideFileExists("组合框1.列表"));
    EXPECT_EQ(read("组合框1.内容"), "typed");

    FakeControl plain("组合框1");
    // Without the options, only the current index returns, even though items and text were saved.
    sync({&plain}, StateSync::Restore);  // without the options only the selection comes back
    EXPECT_EQ(plain.current, 1);
    EXPECT_TRUE(plain.items.empty());
    EXPECT_EQ(plain.content, "");
    sync({&plain}, StateSync::Restore, options);
    EXPECT_EQ(plain.items, combo.items);
    EXPECT_EQ(plain.content, "typed");
}

// Stored numbers are clamped to the target type. 1e20 gives INT_MAX, -1e300 gives INT_MIN, and
// 1e300 gives the int64 maximum for the colour.
TEST_F(ControlStatesTest, NumbersTooLargeForTheirControlComeBackAtTheNearestLimit) {
    store_->selectSection(GBK("主界面"));
    ASSERT_TRUE(store_->writeText(utf8ToGbk("组合框1"), "1e20"));
    ASSERT_TRUE(store_->writeText(utf8ToGbk("组合框2"), "-1e300"));
    ASSERT_TRUE(store_->writeText(utf8ToGbk("选择列表框1.选中"), "99999999999"));
    ASSERT_TRUE(store_->writeText(utf8ToGbk("选择列表框1.打勾"), "99999999999,1"));
    ASSERT_TRUE(store_->writeText(utf8ToGbk("颜色选择器1"), "1e300"));
    FakeControl combo("组合框1"), negative("组合框2"), checkList("选择列表框1"),
        colour("颜色选择器1");
    sync({&combo, &negative, &checkList, &colour}, StateSync::Restore);
    EXPECT_EQ(combo.current, std::numeric_limits<int>::max());
    EXPECT_EQ(negative.current, std::numeric_limits<int>::min());
    // For a check list box, the selection key restores its current index.
    EXPECT_EQ(checkList.current, std::numeric_limits<int>::max());
    EXPECT_EQ(checkList.ticked, (std::set<int>{std::numeric_limits<int>::max(), 1}));
    EXPECT_EQ(colour.rgb, std::numeric_limits<int64_t>::max());
}

TEST_F(ControlStatesTest, YieldsBeforeEveryControlAndEveryListItem) {
    FakeControl edit("编辑框1"), list("列表框1"), label("标签1");
    list.items = {"a", "b", "c"};
    int yields = 0;
    syncControlStates(*store_, {&edit, &list, &label}, StateSync::Save, GBK("主界面"), {},
                      [&] { ++yields; });
    // One yield for each of the three controls, the label included, plus one for each of the three
    // list items.
    EXPECT_EQ(yields, 3 + 3);
}

TEST(IndexList, FormatsAndParses) {
    EXPECT_EQ(formatIndexList({}), "");
    EXPECT_EQ(formatIndexList({0, 2, 5}), "0,2,5");
    EXPECT_EQ(parseIndexList(""), std::vector<int>{});
    EXPECT_EQ(parseIndexList("0,2,5"), (std::vector<int>{0, 2, 5}));
    // Empty and non-numeric parts are skipped, not read as zero.
    EXPECT_EQ(parseIndexList("3,,x,7"), (std::vector<int>{3, 7}));
}
