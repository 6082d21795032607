/*
 * Keeps a list's files, its definition in the settings and the change record in the data folder
 * under the run directory. createList, renames and deletes go through the change record: it is
 * written before the first step. A failed create removes it; a successful create leaves it in
 * place. Open tables are cached by name in openTables_ and closed before their files are renamed
 * or removed. current_ holds the open list's name and fields. The display helpers give views into
 * scanned records or into caller-owned scratch strings.
 */
#include "lists/ListStore.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "fields/FieldText.h"
#include "lists/FieldColumn.h"
#include "lists/RecordValueText.h"
#include "platform/ColumnRules.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "settings/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

const std::string& definitionSection() {
    return listDefinitionKeys().section;
}

// Renames without replacing an existing file.
bool renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // EINVAL or ENOSYS means the no-replace flag itself is unsupported. The fallback checks for
    // the target first, and an error in that check also refuses.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // The file system cannot refuse by itself.
    std::error_code ec;
    if (fs::exists(to, ec) || ec) return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

const std::string& cannotWriteDataFolderText() {
    return GBK("无法写入程序数据文件夹，列表没有改动！请检查磁盘空间和文件夹权限。");
}

}  // namespace

ListStore::ListStore(std::string runDirectory, RecordTables& tables, SettingsStore& settings,
                     Dialogs& dialogs, CurrentList& current, std::string messageTitle)
    : runDirectory_(std::move(runDirectory)),
      tables_(tables),
      settings_(settings),
      dialogs_(dialogs),
      current_(current),
      messageTitle_(std::move(messageTitle)) {}

std::string listDataFolder(const std::string& runDirectory) {
    return runDirectory + "/" + GBK("程序数据");
}

std::string ListStore::dataFolder() const {
    return listDataFolder(runDirectory_);
}

std::string ListStore::listTablePath(const std::string& name) const {
    return dataFolder() + "/" + name + ".edb";
}

std::string ListStore::companionPath(const std::string& name) const {
    return dataFolder() + "/" + name + ".edt";
}

std::optional<std::string> ListStore::createList(const FormSpec& form) {
    std::vector<ListField> fields;
    std::vector<ColumnDefinition> columns;
    for (const FieldSpec& field : form.fields) {
        ListField copy;
        // Only the FieldSpec part is copied; the rest of the ListField keeps its defaults, and
        // width starts at 0.
        static_cast<FieldSpec&>(copy) = field;
        copy.width = 0;
        fields.push_back(copy);
        columns.push_back(columnOf(field));
    }
    std::string folderProblem;
    if (!makePrivateFolder(dataFolder(), &folderProblem)) {
        dialogs_.showMessage(
            GBK("新建列表失败：") + dataFolder() + GBK("：") + utf8ToGbk(folderProblem),
            messageTitle_, MessageIcon::Exclamation);
        return std::nullopt;
    }
    std::error_code ec;
    std::string name = form.name;
    // Numbers are appended until a free name is found: "Clients", then "Clients1", "Clients2". An
    // unstorable name stops the loop and is refused just below. A failed exists check counts as
    // free.
    for (int counter = 1; isStorableListName(name) && fs::exists(diskPath(listTablePath(name)), ec);
         ++counter)
        name = form.name + std::to_string(counter);
    if (std::string refusal = listNameRefusal(name); !refusal.empty()) {
        dialogs_.showMessage(refusal, messageTitle_, MessageIcon::Exclamation);
        return std::nullopt;
    }
    // Only a faulty form is blamed on the form; a disk or a folder that refuses says so.
    if (const std::string problem = columnsProblem(columns); !problem.empty()) {
        dialogs_.showMessage(GBK("新建列表失败，请检查当前选择的表单是否存在错误，比如没有字段，"
                                 "或字段名重复，或字段名存在非法字符！") +
                                 "\n" + problem,
                             messageTitle_, MessageIcon::Exclamation);
        return std::nullopt;
    }
    // The change record goes down before the table, so a kill after the table is created still
    // leaves it to be found.
    if (!beginListChange({ListChange::Create, name, {}})) {
        dialogs_.showMessage(cannotWriteDataFolderText(), messageTitle_, MessageIcon::Exclamation);
        return std::nullopt;
    }
    if (Result<void> created = tables_.create(listTablePath(name), columns); !created) {
        // Nothing was created, so the record is removed rather than left to be completed.
        endListChange();
        dialogs_.showMessage(GBK("新建列表失败：") + created.error(), messageTitle_,
                             MessageIcon::Exclamation);
        return std::nullopt;
    }
    current_.fields = std::move(fields);
    current_.name = name;
    return name;
}

Result<void> ListStore::openList(const std::string& name) {
    if (!isSafeListName(name)) return Failure{GBK("列表名不能用作文件名：") + name};
    // A list already open is not opened again; its cached table stays.
    if (openTables_.count(name)) return {};
    Result<std::unique_ptr<TableFile>> opened = tables_.open(listTablePath(name));
    if (!opened) return Failure{opened.error()};
    openTables_[name] = std::move(opened.value());
    return {};
}

void ListStore::closeList(const std::string& name) {
    openTables_.erase(name);
}

TableFile* ListStore::table(const std::string& name) const {
    auto it = openTables_.find(name);
    return it == openTables_.end() ? nullptr : it->second.get();
}

bool ListStore::renameListFiles(const std::string& oldName, const std::string& newName) {
    // renameListFiles wants a storable new name; restoreListFiles asks only that both names are
    // safe.
    return isStorableListName(newName) && restoreListFiles(oldName, newName);
}

bool ListStore::restoreListFiles(const std::string& oldName, const std::string& newName) {
    if (!isSafeListName(oldName) || !isSafeListName(newName)) return false;
    // The table is closed before its file is renamed.
    closeList(oldName);
    const std::string from = diskPath(listTablePath(oldName)),
                      to = diskPath(listTablePath(newName));
    if (!renameWithoutReplacing(from, to)) return false;
    // A stray companion at the new name belongs to no table: the list's own one replaces it. A
    // list without a companion of its own has nothing more to move.
    const std::string companion = diskPath(companionPath(oldName));
    if (std::rename(companion.c_str(), diskPath(companionPath(newName)).c_str()) == 0 ||
        errno == ENOENT)
        return syncFolder(dataFolder());
    // The companion could not be moved, so the table goes back to its old name and both files stay
    // together.
    std::rename(to.c_str(), from.c_str());
    return false;
}

bool ListStore::deleteListFiles(const std::string& name) {
    if (!isSafeListName(name)) return false;
    std::string path = listTablePath(name);
    closeList(name);
    // Without its table the list is gone: a companion left behind belongs to no list and is
    // replaced by the next list of that name.
    std::error_code ec;
    fs::remove(diskPath(path), ec);
    // A table file that is already gone raises no error and counts as removed. An error on the
    // companion is not reported; only the folder sync decides the result.
    if (ec) return false;
    fs::remove(diskPath(companionPath(name)), ec);
    return syncFolder(dataFolder());
}

bool ListStore::listFilesExist(const std::string& name) const {
    std::error_code ec;
    return isSafeListName(name) && fs::exists(diskPath(listTablePath(name)), ec);
}

void ListStore::moveCompanion(const std::string& from, const std::string& to) {
    // This acts only when from has no table and to has one, so a companion never lands on a name
    // without a list.
    if (!isSafeListName(from) || !isSafeListName(to) || listFilesExist(from) || !listFilesExist(to))
        return;
    if (std::rename(diskPath(companionPath(from)).c_str(), diskPath(companionPath(to)).c_str()) ==
        0)
        syncFolder(dataFolder());
}

std::vector<std::string> ListStore::listNamesOnDisk() const {
    std::vector<std::string> names;
    std::error_code ec;
    // An error in iteration ends the listing with the names found so far. Names are converted from
    // the file system's UTF-8 to GBK.
    for (fs::directory_iterator it(diskPath(dataFolder()), ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path& file = it->path();
        if (file.extension() != ".edb" || !it->is_regular_file(ec)) continue;
        std::string name = utf8ToGbk(file.stem().string());
        if (isSafeListName(name)) names.push_back(std::move(name));
    }
    return names;
}

std::string ListStore::changePath() const {
    return dataFolder() + "/" + GBK(".未完成的列表操作");
}

bool ListStore::beginListChange(const ListChange& change) {
    // The file is replaced whole, so a reader finds either the old record or the new one.
    return replaceFileAtomically(changePath(), encodeListChange(change));
}

void ListStore::endListChange() {
    // Left behind, it is found finished at the next start, which ends it then.
    ::unlink(diskPath(changePath()).c_str());
}

std::optional<ListChange> ListStore::unfinishedListChange() const {
    std::string bytes;
    if (!readWholeFile(changePath(), bytes)) return std::nullopt;
    return decodeListChange(bytes);
}

Result<void> ListStore::removeRecords(const std::vector<int32_t>& bookmarks,
                                      const std::function<void(size_t index)>& removed) {
    TableFile* records = table();
    if (!records) return Failure{GBK("列表没有打开")};
    Transaction batch(*records);
    for (size_t i = 0; i < bookmarks.size(); ++i)
        if (records->remove(bookmarks[i])) removed(i);
    // Purged in the same transaction: a kill between the marks and the purge would bring them
    // back. A purge the table refuses undoes the marks too.
    if (Result<void> purged = records->purgeDeleted(); !purged) return purged;
    return batch.commit();
}

void ListStore::loadListDefinition(const std::string& name) {
    current_.fields = listDefinition(name);
    current_.name = name;
}

std::vector<ListField> ListStore::listDefinition(const std::string& name) {
    settings_.selectSection(definitionSection());
    std::vector<ListField> fields = parseFieldText(settings_.readText(name, ""), 6);
    // The grid adds widths up in int: a damaged file's 2147483647 must not overflow them.
    for (ListField& field : fields) field.width = std::min(field.width, kMaxColumnWidth);
    return fields;
}

bool ListStore::renameListDefinition(const std::string& oldName, const std::string& newName) {
    SettingsBatch batch(settings_);
    settings_.selectSection(definitionSection());
    // The definition is read before renameKey, which removes the old key.
    std::string definition = settings_.readText(oldName, "");
    settings_.renameKey(definitionSection(), oldName, newName);
    // A key of the new name left by a deleted list may stand first in the section and be the one
    // read: it must say the same.
    settings_.selectSection(definitionSection());
    return settings_.writeText(newName, definition) && batch.commit();
}

bool ListStore::removeListDefinition(const std::string& name) {
    return settings_.removeKey(definitionSection(), name) != SettingsStore::Failed;
}

bool ListStore::hasListDefinition(const std::string& name) {
    const std::string absent(1, '\0');  // no stored value holds a NUL byte
    return settings_.readValue(definitionSection(), name, absent) != absent;
}

bool ListStore::saveListState(ListStateParts parts) {
    bool saved = true;
    // Without an open list there is no definition to keep.
    if (!current_.name.empty()) {
        SettingsBatch batch(settings_);
        settings_.selectSection(definitionSection());
        saved =
            settings_.writeText(current_.name, formatFieldText(current_.fields)) && batch.commit();
    }
    // saveTree_ runs even when the definition failed to save, because it stands first in the &&.
    if (parts == ListStateParts::DefinitionAndTree && saveTree_) saved = saveTree_() && saved;
    return saved;
}

int32_t ListStore::displayType(int fieldNumber) const {
    // A column without a definition shows its text form.
    bool defined = fieldNumber >= 1 && fieldNumber <= static_cast<int>(current_.fields.size());
    // Field 0, or a number past the fields, shows as Text.
    return defined ? current_.fields[fieldNumber - 1].type : FieldType::Text;
}

std::string_view ListStore::textDisplayView(int fieldNumber, std::string_view stored,
                                            std::string& scratch) const {
    return displayView(displayType(fieldNumber), stored, scratch);
}

std::string_view ListStore::scannedDisplayView(const ScannedRecord& record, int fieldNumber,
                                               std::string& scratch) const {
    const size_t column = static_cast<size_t>(fieldNumber - 1);
    if (fieldNumber < 1 || column >= record.texts.size()) return {};
    // A column that came as text has non-null data; any other column is turned into its text form
    // in scratch.
    if (record.texts[column].data())
        return textDisplayView(fieldNumber, record.texts[column], scratch);
    recordValueText(record.values[column], scratch);
    return scratch;
}

void ListStore::recordDisplayViews(const ScannedRecord& record,
                                   std::vector<std::string_view>& views,
                                   std::vector<std::string>& scratch) const {
    views.resize(record.texts.size());
    // scratch only grows, and it grows before any view is taken. Growing it later could move the
    // strings that earlier views point into.
    if (scratch.size() < views.size()) scratch.resize(views.size());
    for (size_t i = 0; i < views.size(); ++i)
        views[i] = scannedDisplayView(record, static_cast<int>(i) + 1, scratch[i]);
}

std::string ListStore::fieldDisplayText(int32_t bookmark, int fieldNumber) {
    std::string shown;
    TableFile* records = table();
    if (!records) return shown;
    // Text columns are shown through their type's display rules, other columns as their text form.
    static_cast<void>(records->scanBookmarks({bookmark}, [&](const ScannedRecord& record) {
        std::string scratch;
        // The view is copied into shown before scratch goes out of scope. A bookmark that is not
        // found leaves shown empty.
        shown = scannedDisplayView(record, fieldNumber, scratch);
        return false;
    }));
    return shown;
}

std::string ListStore::fieldValueText(int32_t bookmark, int fieldNumber) {
    std::string text;
    TableFile* records = table();
    if (!records) return text;
    Result<Record> record = records->read(bookmark);
    // This is the text form of the stored value, without the display rules that fieldDisplayText
    // applies.
    if (record && fieldNumber >= 1 && fieldNumber <= static_cast<int>(record.value().size()))
        recordValueText(record.value()[fieldNumber - 1], text);
    return text;
}
