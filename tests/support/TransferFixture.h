#pragma once
// Lists on real record tables, shown in a real grid through the list tree, with the importer and
// the exporter over them: what import and export tests drive.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "grid/RecordGrid.h"
#include "lists/ListStore.h"
#include "lists/ListTree.h"
#include "lists/ListTreeController.h"
#include "lists/RecordValueText.h"
#include "platform/TextCodec.h"
#include "platform/sqlite/SqliteRecordTables.h"
#include "session/ListSession.h"
#include "settings/SettingsStore.h"
#include "support/DesktopFakes.h"
#include "support/ScriptedDialogs.h"
#include "support/TableRecords.h"
#include "support/TempDir.h"
#include "transfer/Exporter.h"
#include "transfer/Importer.h"

class TransferFixture : public ::testing::Test {
  protected:
    explicit TransferFixture(ImportLimits limits = {}) : importer_(makeImporter(limits)) {
        settings.open(dir.file("settings.ini"));
    }

    // Creates a list of the form, with a node for it and its key fields, and shows it.
    int addList(const FormSpec& form) {
        auto created = store.createList(form);
        EXPECT_TRUE(created.has_value());
        store.saveListState(ListStateParts::Definition);
        int node = tree.addItem(-1, {*created, TreeImage::List, TreeImage::List, 0});
        for (size_t i = 0; i < current.fields.size(); ++i)
            if (current.fields[i].key)
                tree.addItem(node, {current.fields[i].name, TreeImage::KeyField,
                                    TreeImage::KeyField, static_cast<int32_t>(i + 1)});
        tree.select(node);
        return node;
    }

    // A file in the test folder with these bytes; its path (ASCII, so GBK too).
    std::string writeFile(const std::string& name, const std::string& bytes) {
        TempDir::write(dir.file(name), bytes);
        return dir.file(name);
    }

    // The grid's rows as texts.
    std::vector<std::vector<std::string>> gridRows() const {
        std::vector<std::vector<std::string>> rows;
        for (int r = 1; r <= grid.rowCount(); ++r) {
            std::vector<std::string> cells;
            for (int c = 1; c <= grid.columnCount(); ++c) cells.push_back(grid.cellText(r, c));
            rows.push_back(cells);
        }
        return rows;
    }

    // Every record of the current table, each field's text form as stored.
    std::vector<std::vector<std::string>> storedRecords() {
        std::vector<std::vector<std::string>> records;
        TableFile* table = store.table();
        if (!table) return records;
        for (int32_t bookmark : bookmarksOf(*table)) {
            std::vector<std::string> fields;
            for (int c = 1; c <= static_cast<int>(table->columns().size()); ++c)
                fields.push_back(store.fieldValueText(bookmark, c));
            records.push_back(fields);
        }
        return records;
    }

    // The texts of the children of tree item index.
    std::vector<std::string> childTexts(int index) const {
        std::vector<std::string> texts;
        for (int child : tree.children(index)) texts.push_back(tree.item(child).text);
        return texts;
    }

    TempDir dir;
    SqliteRecordTables tables{std::chrono::milliseconds(200)};
    SettingsStore settings;
    ScriptedDialogs dialogs;
    CurrentList current;
    ListStore store{dir.path(), tables, settings, dialogs, current, "title"};
    ListTree tree;
    RecordGrid grid;
    TreeNavigation navigation;
    bool suppress = false;
    std::function<void()> onYield;
    ListTreeController controller{tree,
                                  store,
                                  grid,
                                  settings,
                                  dialogs,
                                  navigation,
                                  suppress,
                                  [this] {
                                      if (onYield) onYield();
                                  },
                                  std::chrono::milliseconds(0)};
    FakeKeys keys;
    std::string title = "Listaro";
    ListSession session{{store, controller, tree, navigation, grid, settings, dialogs, title}};
    bool& stopRequested = session.transferStopRequested;

  private:
    Importer makeImporter(ImportLimits limits) {
        return Importer(
            session, keys,
            [this] {
                if (onYield) onYield();
            },
            limits);
    }

  protected:
    Importer importer_;
    Exporter exporter{session, [this] {
                          if (onYield) onYield();
                      }};
};
