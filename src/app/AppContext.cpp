/*
 * Keeps the run folder from construction and builds the lists' machinery later, in connectLists.
 * The record tables are taken over first, then the list store is built on them, then the grid's
 * field view and the tree controller on the store, and last the session, which refers to all of
 * these.
 */
#include "app/AppContext.h"

#include "lists/ListFieldsForGrid.h"
#include "lists/ListStore.h"
#include "lists/ListTreeController.h"
#include "platform/Dialogs.h"
#include "platform/TableFile.h"
#include "platform/TooltipHost.h"
#include "session/ListSession.h"

AppContext::AppContext(std::string runDirectory) : runDirectory(std::move(runDirectory)) {}

// Defaulted here rather than in the header because the unique_ptr members hold types that are only
// forward-declared there; their deleters need the complete types this file includes.
AppContext::~AppContext() = default;

void connectLists(AppContext& context, std::unique_ptr<RecordTables> tables, Dialogs& dialogs,
                  UiYield yieldToUi) {
    context.tables = std::move(tables);
    // The order matters: each object takes references to members made before it, so moving a step
    // earlier would dereference an empty pointer.
    context.lists =
        std::make_unique<ListStore>(context.runDirectory, *context.tables, context.settings,
                                    dialogs, context.currentList, context.productTitle);
    context.gridFields = std::make_unique<ListFieldsForGrid>(*context.lists);
    context.listTree = std::make_unique<ListTreeController>(
        context.tree, *context.lists, context.grid, context.settings, dialogs,
        context.treeNavigation, context.suppressTreeSelection, std::move(yieldToUi));
    context.session = std::make_unique<ListSession>(ListSession::Parts{
        .store = *context.lists,
        .treeController = *context.listTree,
        .tree = context.tree,
        .navigation = context.treeNavigation,
        .grid = context.grid,
        .settings = context.settings,
        .dialogs = dialogs,
        .messageTitle = context.productTitle,
    });
}
