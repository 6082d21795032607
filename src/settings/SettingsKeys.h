#pragma once
// Every section of the settings file and every fixed key in it, each declared once here with its
// default, so that no call site spells a section or key name of its own. Names are GBK.
#include <string>

template <typename Value>
struct SettingsKey {
    const std::string& section;
    const std::string& name;
    Value defaultValue;
};
using LogicalKey = SettingsKey<bool>;
using NumberKey = SettingsKey<double>;

// "主界面": the main window's layout, its toggles and the tree's selection, beside the control
// states saved on close.
struct MainWindowKeys {
    const std::string& section;
    NumberKey splitterLeft;   // "分隔条位置": the tree pane's width in pixels
    LogicalKey findBoxShown;  // "显示查找框"
    LogicalKey autoWidth;     // "自动列宽"
    NumberKey treeSelection;  // "树型框.索引": the selected node's depth-first index
};
const MainWindowKeys& mainWindowKeys();

// "表单库": "数量" forms, each under "n_名称" and "n_字段" (n from 1), and "索引", the form last
// selected.
struct FormLibraryKeys {
    const std::string& section;
    NumberKey count;         // "数量"
    NumberKey selectedForm;  // "索引"
    std::string nameKey(int number) const;
    std::string fieldsKey(int number) const;
};
const FormLibraryKeys& formLibraryKeys();

// "使用表单库": each list's copy of its form's fields, under the list's name.
struct ListDefinitionKeys {
    const std::string& section;
};
const ListDefinitionKeys& listDefinitionKeys();
