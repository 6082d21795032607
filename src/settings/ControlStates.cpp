/*
 * Moves control states between one settings section and the window's controls. syncControlStates
 * may select the section first. It skips controls that are unnamed, listed to skip, of no known
 * kind or tagged do-not-save, and hands each remaining control to save or restore, which switch on
 * the kind found from the start of its name. Single values go through the store as text, numbers
 * or booleans. Item lists and byte-mode values go to side files in an "inibin" folder beside the
 * settings file, one file per section and key. Selections and checks are stored as comma-joined
 * index text.
 */
#include "settings/ControlStates.h"

#include <algorithm>

#include "platform/Files.h"
#include "platform/GbkText.h"
#include "platform/NumberText.h"
#include "platform/TextCodec.h"
#include "settings/SettingsStore.h"

namespace {

// A control whose tag equals this is left out of every sync. A control whose tag equals the
// byte-mode tag keeps its button tag or edit text in a side file instead of a settings line.
const std::string& doNotSaveTag() {
    return GBK("禁止保存");
}
const std::string& byteModeTag() {
    return GBK("字节集方式");
}

// Reads and writes one section, with the side files of that section.
class SectionAccess {
  public:
    explicit SectionAccess(SettingsStore& store) : store_(store) {}

    std::string readText(const std::string& key, const std::string& current) {
        return store_.readText(key, current);
    }
    void writeText(const std::string& key, const std::string& value) {
        // The write's result goes to failureShownByStore and is not passed back to save.
        SettingsStore::failureShownByStore(store_.writeText(key, value));
    }
    void writeNumber(const std::string& key, double value) {
        SettingsStore::failureShownByStore(store_.writeNumber(key, value));
    }
    std::string readBlob(const std::string& key, const std::string& current) {
        // Side files are named after the store's current section, so this must run while
        // syncControlStates' section is still selected.
        return readSideFile(store_.path(), store_.currentSection(), key, current);
    }
    void writeBlob(const std::string& key, const std::string& value) {
        writeSideFile(store_.path(), store_.currentSection(), key, value);
    }
    // Text or side file, as the tag asks.
    std::string readValue(const std::string& key, const std::string& current, bool byteMode) {
        return byteMode ? readBlob(key, current) : readText(key, current);
    }
    void writeValue(const std::string& key, const std::string& value, bool byteMode) {
        byteMode ? writeBlob(key, value) : writeText(key, value);
    }
    SettingsStore& store() { return store_; }

  private:
    SettingsStore& store_;
};

// Runs yield before each item. The indexes come out ascending, in the order formatIndexList joins
// them.
std::vector<int> indexesWhere(const StatefulControl& c, const UiYield& yield,
                              bool (StatefulControl::*test)(int) const) {
    std::vector<int> found;
    for (int i = 0; i < c.itemCount(); ++i) {
        if (yield) yield();
        if ((c.*test)(i)) found.push_back(i);
    }
    return found;
}

void save(SectionAccess& s, const StatefulControl& c, ControlKind kind,
          const ControlStateOptions& options, const UiYield& yield) {
    const std::string name = c.name();
    // For a button this tag is also the value written, so a button tagged with the byte-mode tag
    // stores its tag in a side file.
    const bool byteMode = c.tag() == byteModeTag();
    SettingsStore& store = s.store();
    switch (kind) {
        case ControlKind::Button:
            s.writeValue(name + GBK(".标记"), c.tag(), byteMode);
            break;
        case ControlKind::EditBox:
            s.writeValue(name, c.text(), byteMode);
            break;
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            SettingsStore::failureShownByStore(store.writeBool(name, c.checked()));
            break;
        case ControlKind::ComboBox:
            s.writeNumber(name, c.currentIndex());
            if (options.withItemLists) s.writeBlob(name + GBK(".列表"), c.itemBytes());
            if (options.withContents) s.writeText(name + GBK(".内容"), c.text());
            break;
        case ControlKind::ListBox:
            // The items go to a side file under the bare name and the selection to a text line
            // under a suffixed name, so the two never clash. For example, items 0 and 3 selected
            // are written as "0,3".
            s.writeBlob(name, c.itemBytes());
            s.writeText(name + GBK(".选中"),
                        formatIndexList(indexesWhere(c, yield, &StatefulControl::itemSelected)));
            break;
        case ControlKind::CheckListBox:
            s.writeBlob(name, c.itemBytes());
            s.writeNumber(name + GBK(".选中"), c.currentIndex());
            s.writeText(name + GBK(".打勾"),
                        formatIndexList(indexesWhere(c, yield, &StatefulControl::itemChecked)));
            break;
        case ControlKind::ColourPicker:
            s.writeNumber(name, static_cast<double>(c.colour()));
            break;
        case ControlKind::None:
            break;
    }
}

// Each read passes the control's present value as its default, so a missing key leaves that part
// of the control as it is.
void restore(SectionAccess& s, StatefulControl& c, ControlKind kind,
             const ControlStateOptions& options, const UiYield& yield) {
    const std::string name = c.name();
    const bool byteMode = c.tag() == byteModeTag();
    SettingsStore& store = s.store();
    switch (kind) {
        case ControlKind::Button:
            c.setTag(s.readValue(name + GBK(".标记"), c.tag(), byteMode));
            break;
        case ControlKind::EditBox:
            c.setText(s.readValue(name, c.text(), byteMode));
            break;
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            c.setChecked(store.readBool(name, c.checked()));
            break;
        case ControlKind::ComboBox:
            c.setCurrentIndex(saturatedInteger<int>(store.readNumber(name, c.currentIndex())));
            if (options.withItemLists)
                c.setItemBytes(s.readBlob(name + GBK(".列表"), c.itemBytes()));
            if (options.withContents) c.setText(s.readText(name + GBK(".内容"), c.text()));
            break;
        case ControlKind::ListBox: {
            // The selection is noted before the items are replaced. A missing selection key then
            // restores the indexes selected beforehand. selectItem adds to whatever selection
            // setItemBytes leaves.
            const std::string noted =
                formatIndexList(indexesWhere(c, yield, &StatefulControl::itemSelected));
            c.setItemBytes(s.readBlob(name, c.itemBytes()));
            for (int i : parseIndexList(s.readText(name + GBK(".选中"), noted))) c.selectItem(i);
            break;
        }
        case ControlKind::CheckListBox: {
            const std::string noted =
                formatIndexList(indexesWhere(c, yield, &StatefulControl::itemChecked));
            c.setItemBytes(s.readBlob(name, c.itemBytes()));
            // The current index is set only after the items are replaced, so it refers to the
            // restored list.
            c.setCurrentIndex(
                saturatedInteger<int>(store.readNumber(name + GBK(".选中"), c.currentIndex())));
            for (int i : parseIndexList(s.readText(name + GBK(".打勾"), noted))) c.checkItem(i);
            break;
        }
        case ControlKind::ColourPicker:
            // The colour is stored as a number and converted back to a 64-bit integer here.
            c.setColour(
                saturatedInteger<int64_t>(store.readNumber(name, static_cast<double>(c.colour()))));
            break;
        case ControlKind::None:
            break;
    }
}

}  // namespace

// The first table word that the name starts with decides, compared byte by byte on the GBK name.
// No match gives None, and the control is skipped.
ControlKind controlKindOf(std::string_view name) {
    struct Prefix {
        const std::string& word;
        ControlKind kind;
    };
    const Prefix prefixes[] = {
        {GBK("按钮"), ControlKind::Button},
        {GBK("编辑框"), ControlKind::EditBox},
        {GBK("选择框"), ControlKind::CheckBox},
        {GBK("单选框"), ControlKind::RadioButton},
        {GBK("组合框"), ControlKind::ComboBox},
        {GBK("列表框"), ControlKind::ListBox},
        {GBK("选择列表框"), ControlKind::CheckListBox},
        {GBK("颜色选择器"), ControlKind::ColourPicker},
    };
    for (const Prefix& p : prefixes) {
        if (name.starts_with(p.word)) return p.kind;
    }
    return ControlKind::None;
}

void syncControlStates(SettingsStore& store, const std::vector<StatefulControl*>& controls,
                       StateSync direction, const std::string& section,
                       const ControlStateOptions& options, const UiYield& yield) {
    // An empty section keeps whatever section the store already has selected.
    if (!section.empty()) store.selectSection(section);
    SectionAccess access(store);
    for (StatefulControl* c : controls) {
        if (yield) yield();
        const std::string name = c->name();
        if (name.empty()) continue;
        if (std::find(options.skipNames.begin(), options.skipNames.end(), name) !=
            options.skipNames.end())
            continue;
        const ControlKind kind = controlKindOf(name);
        // A name that begins with no kind word, or a do-not-save tag, skips the control before any
        // read or write.
        if (kind == ControlKind::None || c->tag() == doNotSaveTag()) continue;
        if (direction == StateSync::Restore)
            restore(access, *c, kind, options, yield);
        else
            save(access, *c, kind, options, yield);
    }
}

std::string formatIndexList(const std::vector<int>& indexes) {
    std::string text;
    for (int i : indexes) {
        // For example, {2,5,7} gives "2,5,7", and an empty list gives "".
        if (!text.empty()) text += ',';
        text += std::to_string(i);
    }
    return text;
}

std::vector<int> parseIndexList(std::string_view text) {
    std::vector<int> indexes;
    for (const std::string& piece : splitText(text, ",")) {
        // A piece without a leading number (an empty one included) names no item.
        size_t pos = 0;
        while (pos < piece.size() && piece[pos] == ' ') ++pos;
        // Spaces before the digit are skipped for this test. So "1,,x,-2" gives only 1: the empty
        // piece, "x" and the negative "-2" are all dropped.
        if (pos == piece.size() || piece[pos] < '0' || piece[pos] > '9') continue;
        indexes.push_back(integerValue(piece));
    }
    return indexes;
}

std::string sideFileFolder(std::string_view settingsPath) {
    // Only '/' separates folders here. A path without one gets "./inibin", and "cfg/a.ini" gets
    // "cfg/inibin".
    const size_t slash = settingsPath.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view(".") : settingsPath.substr(0, slash);
    return std::string(folder) + "/inibin";
}

std::string sideFilePath(std::string_view settingsPath, std::string_view section,
                         std::string_view key) {
    std::string path = sideFileFolder(settingsPath);
    path += '/';
    path += section;
    path += '-';
    path += key;
    // For example, section "s" and key "k" give "<folder>/s-k.ibn".
    path += ".ibn";
    return path;
}

bool writeSideFile(std::string_view settingsPath, std::string_view section, std::string_view key,
                   std::string_view bytes) {
    const std::string path = sideFilePath(settingsPath, section, key);
    // The folder is made first, and the file is replaced only if that succeeds. The result is
    // false if either step fails.
    return makePrivateFolder(sideFileFolder(settingsPath)) && replaceFileAtomically(path, bytes);
}

std::string readSideFile(std::string_view settingsPath, std::string_view section,
                         std::string_view key, const std::string& fallback) {
    std::string bytes;
    // An empty file reads like a missing one, so an empty stored value restores as the control's
    // current value.
    if (!readWholeFile(sideFilePath(settingsPath, section, key), bytes) || bytes.empty())
        return fallback;
    return bytes;
}
