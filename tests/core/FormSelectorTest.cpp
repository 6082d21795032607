/*
 * Tests filling a drop-down with the library's form names followed by the designer item, and what
 * choosing an item does to the stored 索引 value.
 */
#include "app/FormSelector.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/TextCodec.h"
#include "settings/SettingsStore.h"
#include "support/FakeMainWindowView.h"

namespace {

FormLibrary threeForms() {
    return {{"A", {}}, {"B", {}}, {"C", {}}};
}

}  // namespace

// An index equal to the form count selects the designer item that follows the three forms; 4 and
// -1 select nothing.
TEST(FormSelector, ListsTheFormsThenTheDesignerItem) {
    struct Case {
        std::optional<int> index;
        int selected;
    };
    // Without an index nothing is selected: the old selection went with the old items.
    const Case cases[] = {{1, 1}, {3, 3}, {4, -1}, {-1, -1}, {std::nullopt, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index.value_or(-99));
        FakeDropDownList selector;
        selector.items = {"old"};
        selector.selected = 0;
        fillFormSelector(selector, threeForms(), c.index);
        EXPECT_EQ(selector.items,
                  (std::vector<std::string>{"A", "B", "C", utf8ToGbk("打开表单设计器..")}));
        EXPECT_EQ(selector.selected, c.selected);
    }
    FakeDropDownList empty;
    fillFormSelector(empty, {}, 0);
    EXPECT_EQ(empty.items, std::vector<std::string>{openDesignerItemText()});
}

TEST(FormSelector, ChoosingAFormRemembersItChoosingTheDesignerWritesNothing) {
    // A directory per process id keeps parallel runs apart; the inner scope ends the store's
    // lifetime before the directory is removed.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("listaro-formselector-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(utf8ToGbk((dir / "s.ini").string())));
        FakeDropDownList selector;
        fillFormSelector(selector, threeForms(), 0);

        // Choosing a form returns false and writes its index; choosing the designer item, at index
        // 3, returns true and leaves the file unchanged.
        EXPECT_FALSE(formSelectorChosen(selector, store, 2));
        store.selectSection(GBK("表单库"));
        EXPECT_EQ(store.readNumber(GBK("索引"), -9), 2);

        const std::string before = store.content();
        EXPECT_TRUE(formSelectorChosen(selector, store, 3));
        EXPECT_EQ(store.content(), before);
    }
    std::filesystem::remove_all(dir);
}
