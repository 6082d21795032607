#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "app/AppContext.h"
#include "app/Startup.h"
#include "lists/ListStore.h"
#include "lists/ListTreeController.h"
#include "lists/TreeFile.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "platform/sqlite/SqliteRecordTables.h"
#include "support/KilledWriter.h"
#include "support/ScriptedDialogs.h"
#include "support/TableRecords.h"
#include "support/TempDir.h"

namespace {

// The steps the helper reported done for each list number: c created, w its record written,
// r renamed, d deleted.
std::map<int, std::string> stepsDone(const std::set<int>& reports) {
    std::map<int, std::string> steps;
    for (int report : reports) steps[report / 10] += " cwrd"[report % 10];
    return steps;
}

bool did(const std::map<int, std::string>& steps, int i, char step) {
    auto it = steps.find(i);
    return it != steps.end() && it->second.find(step) != std::string::npos;
}

// A start of the program on the folder, as far as the lists go.
struct Restart {
    explicit Restart(const std::string& folder) : app(folder) {
        openSettingsFile(app);
        connectLists(app, std::make_unique<SqliteRecordTables>(), dialogs, {});
        app.listTree->loadTreeFile();
        app.listTree->recoverListChanges();
    }
    ScriptedDialogs dialogs;
    AppContext app;
};

}  // namespace

TEST(ListChangeKill, AfterAKillAtAnyMomentEveryListOpensUnderOneNameWithItsRecordsAndDefinition) {
    TempDir dir;
    std::mt19937 random(20261212);
    std::map<int, std::string> steps;
    std::set<int> cut;  // the list each trial was changing when it was killed
    int cutInside = 0;  // trials killed in the middle of a list's steps
    // The trials are worth their time only when kills land inside the changes; where they land
    // depends on the machine's load, so a busy machine gets more rounds rather than fewer checks.
    for (int round = 0; round < 12 || (cutInside < 3 && round < 60); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int first = round * 1000;
        const std::map<int, std::string> now =
            stepsDone(runAndKill("list_changer", {dir.path(), std::to_string(first)},
                                 std::chrono::milliseconds(random() % 250)));
        steps.insert(now.begin(), now.end());
        if (!now.empty()) cut.insert(now.rbegin()->first);
        if (!now.empty()) {
            const int last = now.rbegin()->first;
            cutInside += !did(now, last, last % 2 == 0 ? 'd' : 'r');
        }

        Restart start(dir.path());
        ListStore& store = *start.app.lists;
        ListTree& tree = start.app.tree;
        EXPECT_FALSE(store.unfinishedListChange());
        // The tree and the files name the same lists, each once.
        std::vector<std::string> nodes;
        for (int list : tree.children(-1)) nodes.push_back(tree.item(list).text);
        std::vector<std::string> files = store.listNamesOnDisk();
        std::sort(nodes.begin(), nodes.end());
        std::sort(files.begin(), files.end());
        ASSERT_EQ(nodes, files);
        EXPECT_EQ(std::set<std::string>(nodes.begin(), nodes.end()).size(), nodes.size());
        for (const std::string& name : nodes) {
            SCOPED_TRACE(name);
            const int i = std::stoi(name.substr(1));
            ASSERT_TRUE(store.openList(name));
            EXPECT_EQ(store.listDefinition(name).size(), 2u);
            TableFile& table = *store.table(name);
            EXPECT_EQ(table.columns().size(), 2u);
            const std::vector<int32_t> records = bookmarksOf(table);
            EXPECT_EQ(records.size(), did(steps, i, 'w') ? 1 : records.size());
            ASSERT_LE(records.size(), 1u);
            if (records.size() == 1) {
                EXPECT_EQ(textAt(table, records[0], 2), "r" + std::to_string(i));
            }
            // Only the one list being changed when the process died can still bear its old name.
            if (name[0] == 'c') {
                EXPECT_TRUE(!did(steps, i, 'r'));
            }
            EXPECT_FALSE(did(steps, i, 'd'));
        }
        // Every list reported made and not reported deleted is there.
        for (const auto& [i, done] : steps) {
            const std::string n = std::to_string(i);
            const bool present = store.listFilesExist("c" + n) || store.listFilesExist("n" + n);
            if (did(steps, i, 'd')) {
                EXPECT_FALSE(present) << i;
            }
            if (done.find('c') != std::string::npos && i % 2 == 1) {
                EXPECT_TRUE(present) << i;
            }
            // A list whose delete was cut may be gone: the delete was asked for.
            if (did(steps, i, 'r') && !(cut.count(i) && i % 2 == 0)) {
                EXPECT_EQ(store.listFilesExist("n" + n), !did(steps, i, 'd')) << i;
            }
        }
    }
    EXPECT_GE(cutInside, 3);
}

TEST(ListRecovery, TreeAndFilesAreBroughtToTheSameListsUnlessTheSettingsAreReadOnly) {
    TempDir dir;
    {
        Restart start(dir.path());
        FormSpec form{"A", {{"k", FieldType::Text, 10, 0, true}, {"v", FieldType::Text, 10}}};
        ASSERT_TRUE(start.app.listTree->createList(form));
        form.name = "B";
        ASSERT_TRUE(start.app.listTree->createList(form));
        // A table without a node (as a killed earlier version left it) and a node without files.
        form.name = "C";
        ASSERT_TRUE(start.app.lists->createList(form));
        ASSERT_TRUE(start.app.lists->saveListState(ListStateParts::Definition));
        start.app.lists->endListChange();
        start.app.tree.addItem(-1, {"gone", TreeImage::List, TreeImage::List, 0});
        ASSERT_TRUE(start.app.listTree->saveTreeFile());
    }
    auto rootTexts = [](const ListTree& tree) {
        std::vector<std::string> texts;
        for (int list : tree.children(-1)) texts.push_back(tree.item(list).text);
        return texts;
    };
    {
        // While another process holds the settings, nothing is changed on the disk.
        FileLock other;
        ASSERT_TRUE(other.acquire(dir.path() + "/." + productTitle() + ".ini.lock"));
        Restart readOnly(dir.path());
        EXPECT_FALSE(readOnly.app.settings.writable());
        EXPECT_EQ(rootTexts(readOnly.app.tree), (std::vector<std::string>{"A", "B", "gone"}));
    }
    Restart start(dir.path());
    EXPECT_EQ(rootTexts(start.app.tree), (std::vector<std::string>{"A", "B", "C"}));
    // The table found without a node gets its key field's node from its definition, for good.
    const int c = start.app.tree.children(-1).back();
    ASSERT_EQ(start.app.tree.children(c).size(), 1u);
    EXPECT_EQ(start.app.tree.item(start.app.tree.children(c)[0]).text, "k");
    Restart again(dir.path());
    EXPECT_EQ(again.app.tree.itemData(), start.app.tree.itemData());
}

// A tree file whose root items carry other images (a damaged or hostile file) locks no list out:
// every root item becomes a list item again, for good, and its list opens.
TEST(ListRecovery, EveryRootItemOfTheTreeFileIsAListItemAfterTheStart) {
    TempDir dir;
    const std::vector<std::pair<int32_t, int32_t>> images = {
        {TreeImage::KeyField, TreeImage::KeyField},
        {TreeImage::Value, TreeImage::List},
        {TreeImage::List, TreeImage::Value},
        {7, -1},
    };
    {
        Restart start(dir.path());
        FormSpec form{"", {{"k", FieldType::Text, 10, 0, true}, {"v", FieldType::Text, 10}}};
        for (size_t i = 0; i < images.size(); ++i) {
            form.name = "L" + std::to_string(i);
            ASSERT_TRUE(start.app.listTree->createList(form));
        }
        std::vector<FlatTreeItem> items = readTreeItems(start.app.tree.itemData());
        size_t root = 0;
        for (FlatTreeItem& flat : items) {
            if (flat.depth != 1) continue;
            flat.item.image = images[root].first;
            flat.item.selectedImage = images[root].second;
            ++root;
        }
        ASSERT_EQ(root, images.size());
        start.app.tree.replaceItems(items);
        ASSERT_TRUE(start.app.listTree->saveTreeFile());
    }
    Restart start(dir.path());
    ListTree& tree = start.app.tree;
    ASSERT_EQ(tree.children(-1).size(), images.size());
    for (int list : tree.children(-1)) {
        SCOPED_TRACE(tree.item(list).text);
        EXPECT_EQ(tree.item(list).image, TreeImage::List);
        EXPECT_EQ(tree.item(list).selectedImage, TreeImage::List);
        tree.select(list);
        EXPECT_EQ(start.app.lists->current().name, tree.item(list).text);
        EXPECT_EQ(start.app.lists->table()->columns().size(), 2u);
    }
    Restart again(dir.path());
    EXPECT_EQ(again.app.tree.itemData(), start.app.tree.itemData());
}

TEST(ListRenameOnAFullDisk, AWriteThatFailsUndoesTheWholeRenameAndSaysWhy) {
    struct Case {
        bool settingsFail;  // otherwise the tree file's write fails
        std::string message;
    };
    const Case cases[] = {
        {true, GBK("列表改名失败：无法保存设置文件，列表没有改动！")},
        {false, GBK("列表改名失败：无法保存树型框数据，列表没有改动！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TempDir dir;
        {
            Restart start(dir.path());
            ListTree& tree = start.app.tree;
            FormSpec form{"A", {{"k", FieldType::Text, 10, 0, true}, {"v", FieldType::Text, 10}}};
            ASSERT_TRUE(start.app.listTree->createList(form));
            // Value nodes make the tree file larger than the settings file.
            const int keyNode = tree.children(tree.children(-1)[0])[0];
            for (int v = 0; v < 300; ++v)
                tree.addItem(keyNode, {"value " + std::to_string(v), TreeImage::Value,
                                       TreeImage::Value, v + 1});
            ASSERT_TRUE(start.app.listTree->saveTreeFile());
            start.app.suppressTreeSelection = true;
            tree.select(tree.children(-1)[0]);

            const auto settingsSize =
                std::filesystem::file_size(diskPath(settingsFilePath(start.app)));
            const auto treeSize =
                std::filesystem::file_size(diskPath(start.app.listTree->treeFilePath()));
            ASSERT_GT(treeSize, settingsSize + 200);
            const rlim_t limit = c.settingsFail ? settingsSize - 1 : settingsSize + 100;
            start.dialogs.expectMessage(c.message, MessageIcon::Exclamation);
            // Writing past the limit fails with EFBIG instead of ending the process.
            signal(SIGXFSZ, SIG_IGN);
            rlimit old{};
            getrlimit(RLIMIT_FSIZE, &old);
            rlimit small = old;
            small.rlim_cur = limit;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            const bool renamed = start.app.listTree->finishRename("renamed");
            setrlimit(RLIMIT_FSIZE, &old);
            EXPECT_FALSE(renamed);
            EXPECT_EQ(tree.item(tree.children(-1)[0]).text, "A");
            EXPECT_FALSE(start.app.lists->unfinishedListChange());
        }
        // What the disk holds: the list under its old name with its definition and files.
        Restart after(dir.path());
        ListTree& tree = after.app.tree;
        ASSERT_EQ(tree.children(-1).size(), 1u);
        EXPECT_EQ(tree.item(tree.children(-1)[0]).text, "A");
        EXPECT_EQ(after.app.lists->listNamesOnDisk(), std::vector<std::string>{"A"});
        EXPECT_EQ(after.app.lists->listDefinition("A").size(), 2u);
        EXPECT_FALSE(after.app.lists->hasListDefinition("renamed"));
        EXPECT_TRUE(after.app.lists->openList("A"));
        EXPECT_FALSE(std::filesystem::exists(dir.path() + "/" + "程序数据/renamed.edt"));
    }
}

namespace {

// Makes a list through the window's command, with one record whose second field is "r" + name.
void listWithRecord(Restart& start, const std::string& name) {
    const FormSpec form{name, {{"k", FieldType::Text, 10, 0, true}, {"v", FieldType::Text, 10}}};
    ASSERT_EQ(start.app.listTree->createList(form), name);
    ASSERT_TRUE(start.app.lists->openList(name));
    ASSERT_TRUE(start.app.lists->table(name)->insert(textRecord({"k" + name, "r" + name})));
}

// The table's companion file beside it.
std::string companionPath(const ListStore& store, const std::string& name) {
    std::string path = store.listTablePath(name);
    return path.replace(path.size() - 4, 4, ".edt");
}

int rootNode(ListTree& tree, const std::string& name) {
    for (int list : tree.children(-1))
        if (tree.item(list).text == name) return list;
    return -1;
}

}  // namespace

// Every state a create, rename or delete can be cut in, planted on the disk step by step in the
// order the change takes its steps (the change recorded first), then a start: the lists in the
// tree are the lists on the disk, each opens under one name with its record and definition, and
// no change is left recorded.
TEST(ListRecovery, EachStateACutChangeLeavesIsSettledAtTheNextStart) {
    enum Kind { Rename, Create, Delete };
    struct Case {
        const char* state;
        Kind kind;
        int steps;
        std::vector<std::string> lists;  // after the start, in tree order
    };
    const Case cases[] = {
        {"rename A to B, recorded only", Rename, 0, {"Keep", "A"}},
        {"rename, the table moved", Rename, 1, {"Keep", "B"}},
        {"rename, both files moved", Rename, 2, {"Keep", "B"}},
        {"rename, the definition renamed", Rename, 3, {"Keep", "B"}},
        {"rename, the node renamed in the tree file", Rename, 4, {"Keep", "B"}},
        {"create N, recorded only", Create, 0, {"Keep", "A"}},
        {"create, the table made", Create, 1, {"Keep", "A"}},
        {"create, the definition saved", Create, 2, {"Keep", "A"}},
        {"create, the node in the tree file", Create, 3, {"Keep", "A", "N"}},
        {"delete A, recorded only", Delete, 0, {"Keep"}},
        {"delete, the table deleted", Delete, 1, {"Keep"}},
        {"delete, both files deleted", Delete, 2, {"Keep"}},
        {"delete, the node gone from the tree file", Delete, 3, {"Keep"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        TempDir dir;
        {
            Restart start(dir.path());
            listWithRecord(start, "Keep");
            listWithRecord(start, "A");
            ListStore& store = *start.app.lists;
            ListTree& tree = start.app.tree;
            store.closeList("A");
            auto move = [&](const std::string& from, const std::string& to) {
                std::filesystem::rename(diskPath(from), diskPath(to));
            };
            // Each step as the change makes it; the process then dies (nothing more is written).
            const std::vector<std::function<void()>> steps =
                c.kind == Rename
                    ? std::vector<std::function<void()>>{
                          [&] {
                              ASSERT_TRUE(store.beginListChange({ListChange::Rename, "A", "B"}));
                          },
                          [&] { move(store.listTablePath("A"), store.listTablePath("B")); },
                          [&] { move(companionPath(store, "A"), companionPath(store, "B")); },
                          [&] { ASSERT_TRUE(store.renameListDefinition("A", "B")); },
                          [&] {
                              tree.setText(rootNode(tree, "A"), "B");
                              ASSERT_TRUE(start.app.listTree->saveTreeFile());
                          }}
                : c.kind == Create
                    ? std::vector<std::function<void()>>{
                          [&] {
                              ASSERT_TRUE(store.beginListChange({ListChange::Create, "N", {}}));
                          },
                          [&] {
                              const FormSpec form{"N", {{"k", FieldType::Text, 10, 0, true}}};
                              ASSERT_EQ(store.createList(form), "N");
                          },
                          [&] { ASSERT_TRUE(store.saveListState(ListStateParts::Definition)); },
                          [&] {
                              tree.addItem(-1, {"N", TreeImage::List, TreeImage::List, 0});
                              ASSERT_TRUE(start.app.listTree->saveTreeFile());
                          }}
                    : std::vector<std::function<void()>>{
                          [&] {
                              ASSERT_TRUE(store.beginListChange({ListChange::Delete, "A", {}}));
                          },
                          [&] { std::filesystem::remove(diskPath(store.listTablePath("A"))); },
                          [&] { std::filesystem::remove(diskPath(companionPath(store, "A"))); },
                          [&] {
                              tree.deleteItem(rootNode(tree, "A"));
                              ASSERT_TRUE(start.app.listTree->saveTreeFile());
                          }};
            for (int step = 0; step <= c.steps; ++step) steps[static_cast<size_t>(step)]();
            ASSERT_TRUE(store.unfinishedListChange());
        }
        Restart start(dir.path());
        ListStore& store = *start.app.lists;
        EXPECT_FALSE(store.unfinishedListChange());
        std::vector<std::string> nodes;
        for (int list : start.app.tree.children(-1))
            nodes.push_back(start.app.tree.item(list).text);
        EXPECT_EQ(nodes, c.lists);
        std::vector<std::string> files = store.listNamesOnDisk();
        std::sort(files.begin(), files.end());
        std::vector<std::string> expected = c.lists;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(files, expected);
        for (const std::string& name : c.lists) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(store.openList(name));
            EXPECT_EQ(store.listDefinition(name).size(), name == "N" ? 1u : 2u);
            if (name == "N") continue;
            TableFile& table = *store.table(name);
            const std::vector<int32_t> records = bookmarksOf(table);
            ASSERT_EQ(records.size(), 1u);
            // A renamed list keeps the record it had under its old name.
            EXPECT_EQ(textAt(table, records[0], 2), name == "Keep" ? "rKeep" : "rA");
        }
        // No file of a list that is not in the tree stays behind.
        for (const char* gone : {"A", "B", "N"}) {
            if (std::find(c.lists.begin(), c.lists.end(), gone) != c.lists.end()) continue;
            EXPECT_FALSE(std::filesystem::exists(diskPath(companionPath(store, gone)))) << gone;
        }
    }
}
