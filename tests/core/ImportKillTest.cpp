#include <gtest/gtest.h>

#include <random>
#include <set>

#include "app/AppContext.h"
#include "app/Startup.h"
#include "lists/ListStore.h"
#include "lists/ListTreeController.h"
#include "platform/TextCodec.h"
#include "platform/sqlite/SqliteRecordTables.h"
#include "support/KilledWriter.h"
#include "support/ScriptedDialogs.h"
#include "support/TableRecords.h"
#include "support/TempDir.h"

namespace {

constexpr int kLines = 400000;
constexpr int kBatch = 1000;  // the writer's batch
constexpr int kKeys = 37;

std::string nameOf(int line) {
    return "k" + std::to_string(line % kKeys);
}

}  // namespace

// A kill at any moment of an import leaves the records of every committed batch, in file order,
// and nothing of a batch that was not committed; the next start opens the list and shows a tree
// whose value nodes are the values of those records.
TEST(ImportKill, AKillMidFileKeepsWholeCommittedBatchesAndTheTreeMatchesAfterTheNextLoad) {
    TempDir files;
    std::string csv = GBK("名称,值,数") + "\n";
    for (int i = 1; i <= kLines; ++i)
        csv += nameOf(i) + ",v" + std::to_string(i) + "," + std::to_string(i) + "\n";
    TempDir::write(files.file("big.csv"), csv);
    std::mt19937 random(20261212);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir run;
        const std::set<int> reported =
            runAndKill("import_writer", {run.path(), files.file("big.csv")},
                       std::chrono::milliseconds(random() % 400));
        ASSERT_FALSE(reported.empty());

        ScriptedDialogs dialogs;
        AppContext app(run.path());
        openSettingsFile(app);
        connectLists(app, std::make_unique<SqliteRecordTables>(), dialogs, {});
        app.listTree->loadTreeFile();
        app.tree.select(0);
        ASSERT_EQ(app.currentList.name, GBK("导入"));
        const std::vector<int32_t> bookmarks = bookmarksOf(*app.lists->table());
        const int records = static_cast<int>(bookmarks.size());
        EXPECT_EQ(records % kBatch, 0);
        // A batch may have been committed after the last report and before the kill.
        EXPECT_GE(records, *reported.rbegin());
        EXPECT_LE(records, *reported.rbegin() + kBatch);
        ASSERT_LT(records, kLines) << "the import ended before the kill";
        std::set<std::string> names;
        for (int r = 1; r <= records; ++r) {
            const int32_t bookmark = bookmarks[r - 1];
            ASSERT_EQ(app.lists->fieldValueText(bookmark, 1), nameOf(r)) << r;
            ASSERT_EQ(app.lists->fieldValueText(bookmark, 2), "v" + std::to_string(r)) << r;
            ASSERT_EQ(app.lists->fieldValueText(bookmark, 3), std::to_string(r)) << r;
            names.insert(nameOf(r));
        }
        EXPECT_EQ(app.grid.rowCount(), records);
        if (records > 0) {
            EXPECT_EQ(app.grid.cellText(records, 2), "v" + std::to_string(records));
        }
        std::set<std::string> values;
        const int keyField = app.tree.children(0).at(0);
        for (int node : app.tree.children(keyField)) values.insert(app.tree.item(node).text);
        EXPECT_EQ(values, names);
    }
}
