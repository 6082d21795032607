#pragma once
// What the helper programs that kill tests start share: message boxes end the program, and the
// run folder's one list is made on the first run and shown.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/AppContext.h"
#include "app/Startup.h"
#include "lists/ListStore.h"
#include "lists/ListTreeController.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"
#include "platform/sqlite/SqliteRecordTables.h"

// Any message box means the step failed: the writer stops with the box's text and code 4.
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

// Opens the program's lists in the context's folder; on the first run makes the list of the form
// with a node for its first field as the key field. Shows the list; false when it cannot.
inline bool showTheOneList(AppContext& app, Dialogs& dialogs, const FormSpec& form) {
    openSettingsFile(app);
    connectLists(app, std::make_unique<SqliteRecordTables>(), dialogs, {});
    app.listTree->loadTreeFile();
    if (app.tree.count() == 0) {
        if (!app.lists->createList(form)) return false;
        const int list = app.tree.addItem(-1, {form.name, TreeImage::List, TreeImage::List, 0});
        app.tree.addItem(list, {form.fields[0].name, TreeImage::KeyField, TreeImage::KeyField, 1});
        app.lists->saveListState(ListStateParts::DefinitionAndTree);
    }
    app.tree.select(0);
    return !app.currentList.name.empty();
}
