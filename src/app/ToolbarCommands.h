#pragma once
// The toolbar's dispatcher: one handler receives the index of the clicked button and runs its
// command with the questions and messages each command asks. Commands run on the user-interface
// thread and may be re-entered while a long one (field check, import) lets events through.
#include <functional>
#include <string>
#include <vector>

#include "app/MainWindowView.h"

struct AppContext;
class Dialogs;

// The work of subsystems that the toolbar starts; an empty one does nothing.
struct ToolbarWork {
    std::function<void()> runFieldCheck;     // returns when the check finished or stopped
    std::function<void()> importWithDialog;  // returns when the import finished or stopped
    std::function<void()> exportRows;
    std::function<void(const std::vector<std::string>&)> importFiles;  // files dropped
};

class ToolbarCommands {
  public:
    ToolbarCommands(AppContext& app, MainWindowView& view, Dialogs& dialogs, ToolbarWork work = {});

    void toolbarClicked(int index);
    // Files dropped on the grid (GBK paths): imported unless an import or export runs already or
    // a field check runs.
    void filesDropped(const std::vector<std::string>& files);
    // After records changed under the rows shown (some removed, or a failed write rolled back
    // rows already shown): value nodes built again from the records and the node shown found
    // again; its rows are read anew when the list is marked for a reload or the node went away.
    void showStoredRecordsAgain();

  private:
    void newList();
    void deleteList();
    void toggleFindBox();
    void addRecord();
    void removeRecords();
    void selectAllRecords();
    void fieldCheck();
    void toggleAutoWidth();
    void importOrExport();
    void startTransfer();
    void endTransfer();

    void warn(const std::string& text);
    bool confirm(const std::string& text);

    AppContext& app_;
    MainWindowView& view_;
    Dialogs& dialogs_;
    ToolbarWork work_;
};
