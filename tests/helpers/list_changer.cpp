// Creates, fills, renames and deletes lists through the program's own list machinery until killed.
// List i is made from the form "c<i>" (a key field k and a field v), gets one record (k<i>, r<i>),
// is renamed to "n<i>", and, when i is even, deleted. After each completed step it prints
// 10 * i + the step's number (1 created, 2 record written, 3 renamed, 4 deleted) on a line of its
// own. A message box is an error: its text goes
// to the error output and the helper ends with code 5.
// Usage: list_changer <run directory> <first i>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/AppContext.h"
#include "app/Startup.h"
#include "lists/ListStore.h"
#include "lists/ListTreeController.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"
#include "platform/sqlite/SqliteRecordTables.h"

namespace {

class FailingDialogs : public Dialogs {
  public:
    MessageAnswer showMessage(const std::string& text, const std::string&, MessageIcon,
                              MessageButtons) override {
        std::fprintf(stderr, "message: %s\n", gbkToUtf8(text).c_str());
        std::exit(5);
    }
    std::vector<std::string> chooseOpenFiles(const std::string&, const std::string&) override {
        std::exit(5);
    }
    std::string chooseSaveFile(const std::string&, const std::string&, const std::string&,
                               int*) override {
        std::exit(5);
    }
};

void report(int step, int i) {
    std::printf("%d\n", 10 * i + step);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    FailingDialogs dialogs;
    AppContext app(argv[1]);
    openSettingsFile(app);
    if (!app.settings.writable()) return 3;
    connectLists(app, std::make_unique<SqliteRecordTables>(), dialogs, {});
    app.listTree->loadTreeFile();
    app.listTree->recoverListChanges();
    for (int i = std::atoi(argv[2]);; ++i) {
        const std::string n = std::to_string(i);
        FormSpec form{"c" + n, {{"k", FieldType::Text, 10, 0, true}, {"v", FieldType::Text, 10}}};
        if (!app.listTree->createList(form)) return 4;
        report(1, i);
        if (!app.lists->openList("c" + n)) return 4;
        if (!app.lists->table("c" + n)->insert({"k" + n, "r" + n})) return 4;
        report(2, i);
        const std::vector<int> lists = app.tree.children(-1);
        app.suppressTreeSelection = true;
        app.tree.select(lists.back());
        if (!app.listTree->finishRename("n" + n)) return 4;
        report(3, i);
        if (i % 2 == 0) {
            if (!app.listTree->deleteList("n" + n)) return 4;
            report(4, i);
        }
    }
}
