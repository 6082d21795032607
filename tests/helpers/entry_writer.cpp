// Enters records through the entry panel's logic until killed, as a user pressing "录入" over and
// over: record k has 名称 "k-<k>", 数 k, a long 备注 made from k and a link to 127.0.0.1. After
// each "录入" returns it prints k on its own line. The first run makes the list "记录" in the
// run folder. Usage: entry_writer <run folder>
#include <cstdio>
#include <cstdlib>

#include "app/AppContext.h"
#include "app/Startup.h"
#include "entry/EntryPanel.h"
#include "lists/ListStore.h"
#include "lists/ListTreeController.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"
#include "platform/sqlite/SqliteRecordTable.h"

namespace {

// Any message box means the entry failed: the writer stops with the box's text.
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

class TypedView : public EntryPanelView {
  public:
    int clientWidth() const override { return EntryMetrics::kDesignedWidth; }
    void showLayout(const EntryLayout& layout) override { texts.assign(layout.inputs.size(), {}); }
    std::string inputText(int input) const override { return texts.at(input); }
    void setInputText(int input, const std::string& text) override { texts.at(input) = text; }
    std::vector<std::string> texts;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    FailingDialogs dialogs;
    AppContext app(argv[1]);
    openSettingsFile(app);
    connectLists(app, std::make_unique<SqliteRecordTable>(), dialogs, {});
    app.listTree->loadTreeFile();
    if (app.tree.count() == 0) {
        const FormSpec form{GBK("记录"),
                            {{GBK("名称"), FieldType::Text, 20, 0, true},
                             {GBK("数"), FieldType::Integer, 0, 0, false},
                             {GBK("备注"), FieldType::LongText, 0, 0, false},
                             {GBK("链接"), FieldType::Link, 0, 0, false}}};
        if (!app.lists->createList(form)) return 3;
        const int list = app.tree.addItem(-1, {form.name, TreeImage::List, TreeImage::List, 0});
        app.tree.addItem(list, {form.fields[0].name, TreeImage::KeyField, TreeImage::KeyField, 1});
        app.lists->saveListState(true);
    }
    app.tree.select(0);
    if (app.currentList.name.empty()) return 3;
    TypedView view;
    EntryPanel panel(app, dialogs, view);
    panel.buildEntryControls();
    for (int k = app.lists->tables().recordCount() + 1;; ++k) {
        view.texts = {std::to_string(k) + "-" + std::to_string(k), std::to_string(k),
                      std::string(1000 + k % 500, static_cast<char>('a' + k % 26)), "",
                      "http://127.0.0.1/" + std::to_string(k)};
        if (!panel.enterRecord()) return 4;
        std::printf("%d\n", k);
        std::fflush(stdout);
    }
}
