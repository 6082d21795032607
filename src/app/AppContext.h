#pragma once
// The application-wide objects: one instance, built before the main window with the folder the
// program runs in (tests pass a temporary folder), destroyed after the window loop ends. Every
// member is owned here.
#include <memory>
#include <string>
#include <utility>

#include "fields/FieldModel.h"
#include "grid/RecordGrid.h"
#include "lists/CurrentList.h"
#include "lists/ListTree.h"
#include "lists/TreeNavigation.h"
#include "platform/UiYield.h"
#include "settings/SettingsStore.h"

class Dialogs;
class GridListFields;
class ListSession;
class ListStore;
class ListTreeController;
class RecordTables;
class TooltipHost;

struct AppContext {
    // runDirectory: GBK, without a trailing "/".
    explicit AppContext(std::string runDirectory);
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;
    ~AppContext();

    std::string runDirectory;
    FormLibrary formLibrary;
    SettingsStore settings;
    std::string productTitle;
    CurrentList currentList;
    TreeNavigation treeNavigation;
    ListTree tree;
    std::unique_ptr<TooltipHost> tooltipHost;  // outlives the grid, whose tooltip uses it
    RecordGrid grid;
    // The lists' machinery, made by connectLists once the platform's parts exist.
    std::unique_ptr<RecordTables> tables;
    std::unique_ptr<ListStore> lists;
    std::unique_ptr<GridListFields> gridFields;
    std::unique_ptr<ListTreeController> listTree;
    std::unique_ptr<ListSession> session;

    bool suppressTreeSelection = false;  // the next tree selection event is ignored once
};

// Builds the list store, the grid's view of the open list, the tree's controller and the session
// over them on the platform's record tables; dialogs must outlive the context.
void connectLists(AppContext& context, std::unique_ptr<RecordTables> tables, Dialogs& dialogs,
                  UiYield yieldToUi);
