#pragma once
// A list's files and definition. Each list is a record table "<run directory>/程序数据/<name>.edb"
// (with its companion ".edt"), kept open by its name once opened, and a copy of its form's fields
// kept in the settings section "使用表单库" under its name. Names never lead outside the
// program-data folder (isSafeListName); new names follow listNameRefusal.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fields/FieldModel.h"
#include "forms/NameRules.h"
#include "lists/CurrentList.h"
#include "lists/ListChange.h"
#include "platform/TableFile.h"

class Dialogs;
class SettingsStore;

// The widest column a stored definition may give, in pixels: wider than any screen, and small
// enough that the grid's sums of widths stay far from overflowing.
constexpr int32_t kMaxColumnWidth = 10000;

// The program-data folder of a run directory (GBK): where the lists' files and the tree file lie.
std::string listDataFolder(const std::string& runDirectory);

// What saveListState writes: the list's definition, or the tree file as well.
enum class ListStateParts { Definition, DefinitionAndTree };

class ListStore {
  public:
    // runDirectory is GBK, without a trailing "/"; messageTitle titles the boxes the store shows.
    ListStore(std::string runDirectory, RecordTables& tables, SettingsStore& settings,
              Dialogs& dialogs, CurrentList& current, std::string messageTitle);

    // Writes the tree file, false when it cannot; saveListState calls it.
    void setTreeSaver(std::function<bool()> saveTree) { saveTree_ = std::move(saveTree); }

    std::string dataFolder() const;
    std::string listTablePath(const std::string& name) const;

    // Creates the table of a new list from the form under the first free name made of the form's
    // name and a counter (none, 1, 2, ...) and makes it the current list, its fields with width 0.
    // On failure shows why (a name that cannot be stored, or "新建列表失败，...") and returns
    // nothing. The list change Create is begun before the table is made and left for the caller to
    // end once the list has its node in the tree file.
    std::optional<std::string> createList(const FormSpec& form);
    // Opens the list's table; a list open already stays as it is. Fails with the table's reason.
    Result<void> openList(const std::string& name);
    void closeList(const std::string& name);
    // Closes the list and renames its files; false (both files keep their names) when the new
    // name is refused or taken or a rename fails. A companion left at the old name by an
    // earlier step follows its table.
    bool renameListFiles(const std::string& oldName, const std::string& newName);
    // Undoes renameListFiles: the same moves back to a name given by any earlier version.
    bool restoreListFiles(const std::string& newName, const std::string& oldName);
    // Closes the list and removes its files; false when the table file is still there.
    bool deleteListFiles(const std::string& name);
    // Whether the list's table file exists.
    bool listFilesExist(const std::string& name) const;
    // Moves the companion left at from to the list's table, which lies at to.
    void moveCompanion(const std::string& from, const std::string& to);
    // The names of the table files in the program-data folder.

    std::vector<std::string> listNamesOnDisk() const;

    // The list change under way is kept in the program-data folder (see ListChange.h): begun
    // before the first step, ended after the last. False when it cannot be written.
    bool beginListChange(const ListChange& change);
    void endListChange();
    // The change a killed process left unfinished.
    std::optional<ListChange> unfinishedListChange() const;

    // Removes the records of the current table with these bookmarks, in this order, in one
    // transaction that also purges them, calling removed(i) once bookmarks[i] is marked. Fails
    // when the transaction could not be made durable: the table then holds every record again.
    Result<void> removeRecords(const std::vector<int32_t>& bookmarks,
                               const std::function<void(size_t index)>& removed);

    void loadListDefinition(const std::string& name);
    // The definition stored for the name, without making it current.
    std::vector<ListField> listDefinition(const std::string& name);
    // Moves the definition kept under oldName to newName, over whatever a deleted list of that
    // name left there, as one change of the settings file; false when it cannot be written (the
    // settings stay as they were).
    bool renameListDefinition(const std::string& oldName, const std::string& newName);
    // Takes every definition kept under the name out of the settings; false when that cannot be
    // written.
    bool removeListDefinition(const std::string& name);
    // Whether the settings hold a definition for the name.
    bool hasListDefinition(const std::string& name);
    // Writes the current list's definition, and the tree file with it where asked; false when
    // either could not be written.
    bool saveListState(ListStateParts parts);

    // The text shown for field n (from 1) of the current list's record with this bookmark:
    // displayText of its text form; empty when it cannot be read.
    std::string fieldDisplayText(int32_t bookmark, int fieldNumber);
    // What field n shows for a stored text: a view either of stored or of scratch, which holds any
    // text that had to be made.
    std::string_view textDisplayView(int fieldNumber, std::string_view stored,
                                     std::string& scratch) const;
    // What field n of a record met by a scan shows, as textDisplayView gives it; valid while
    // the scan's views are.
    std::string_view scannedDisplayView(const ScannedRecord& record, int fieldNumber,
                                        std::string& scratch) const;
    // The views of every column of a record met by a scan, one per column, each as
    // scannedDisplayView gives it, with scratch[i] as column i's scratch: how a load reads records.
    void recordDisplayViews(const ScannedRecord& record, std::vector<std::string_view>& views,
                            std::vector<std::string>& scratch) const;
    // The text form of field n of the current list's record with this bookmark, as stored (all
    // parts of a link); empty when it cannot be read.
    std::string fieldValueText(int32_t bookmark, int fieldNumber);

    CurrentList& current() { return current_; }
    // The open list's table; null when it is not open. Valid until the list closes.
    TableFile* table(const std::string& name) const;
    // The current list's table; null when it is not open.
    TableFile* table() const { return table(current_.name); }

  private:
    std::string companionPath(const std::string& name) const;
    std::string changePath() const;
    // The field type whose display rules apply to column n (from 1).
    int32_t displayType(int fieldNumber) const;

    std::string runDirectory_;
    RecordTables& tables_;
    std::map<std::string, std::unique_ptr<TableFile>> openTables_;  // by list name
    SettingsStore& settings_;
    Dialogs& dialogs_;
    CurrentList& current_;
    std::string messageTitle_;
    std::function<bool()> saveTree_;
};
