// Imports a CSV file into the list "导入" of the run folder until killed, in batches of 1,000
// records; after each committed batch it prints the number of records the table holds, on a line
// of its own. The first run makes the list (key 名称, then 值 and 数). Usage:
// import_writer <run folder> <file>
#include <cstdio>
#include <cstdlib>

#include "app/AppContext.h"
#include "app/Startup.h"
#include "lists/ListStore.h"
#include "lists/ListTreeController.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "platform/RecordTable.h"
#include "platform/TextCodec.h"
#include "platform/sqlite/SqliteRecordTable.h"
#include "transfer/Importer.h"

namespace {

// Any message box means the import failed: the writer stops with the box's text.
class FailingDialogs : public Dialogs {
  public:
    MessageAnswer showMessage(const std::string& text, const std::string& title, MessageIcon,
                              MessageButtons) override {
        std::fprintf(stderr, "%s: %s\n", gbkToUtf8(title).c_str(), gbkToUtf8(text).c_str());
        std::exit(4);
    }
    std::vector<std::string> chooseOpenFiles(const std::string&, const std::string&) override {
        return {};
    }
    std::string chooseSaveFile(const std::string&, const std::string&, const std::string&,
                               int*) override {
        return {};
    }
};

struct NoKeys : Keys {
    bool altDown() override { return false; }
    bool ctrlDown() override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    FailingDialogs dialogs;
    AppContext app(argv[1]);
    openSettingsFile(app);
    connectLists(app, std::make_unique<SqliteRecordTable>(), dialogs, {});
    app.listTree->loadTreeFile();
    if (app.tree.count() == 0) {
        const FormSpec form{GBK("导入"),
                            {{GBK("名称"), FieldType::Text, 20, 0, true},
                             {GBK("值"), FieldType::Text, 20, 0, false},
                             {GBK("数"), FieldType::Integer, 0, 0, false}}};
        if (!app.lists->createList(form)) return 3;
        const int list = app.tree.addItem(-1, {form.name, TreeImage::List, TreeImage::List, 0});
        app.tree.addItem(list, {form.fields[0].name, TreeImage::KeyField, TreeImage::KeyField, 1});
        app.lists->saveListState(true);
    }
    app.tree.select(0);
    if (app.currentList.name.empty()) return 3;
    NoKeys keys;
    bool stop = false;
    Importer importer(*app.lists, *app.listTree, app.grid, dialogs, keys, stop, app.productTitle,
                      {}, {.batchRecords = 1000, .batchTime = std::chrono::hours(1)});
    int64_t reported = 0;
    importer.setProgress([&](int, int64_t committed) {
        if (committed == reported) return;
        reported = committed;
        std::printf("%lld\n", static_cast<long long>(committed));
        std::fflush(stdout);
    });
    importer.importFiles({argv[2]}, false);
    return 5;  // the file ended before the kill
}
