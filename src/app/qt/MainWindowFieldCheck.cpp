// The field check started from the toolbar: workers probe over libcurl while the window keeps
// processing events, with the tree of lists disabled.
#include <QCoreApplication>
#include <QTreeView>

#include "app/AppContext.h"
#include "app/qt/MainWindow.h"
#include "checks/FieldCheck.h"
#include "lists/ListStore.h"
#include "lists/ListTreeController.h"
#include "platform/curl/CurlHttpClient.h"
#include "session/ListSession.h"

void MainWindow::runFieldCheck() {
    ListSession& session = *context_.session;
    FieldCheck check(context_.grid, context_.currentList, context_.lists->table(), dialogs_,
                     context_.productTitle,
                     {session.checkRunning, session.checkStopRequested, session.checkWorkers},
                     curlHttpClientFactory(), [] { QCoreApplication::processEvents(); },
                     {.enableTree = [this](bool on) { tree_->setEnabled(on); },
                      .refreshGrid = [this] { context_.listTree->applyColumnWidthMode(); }});
    check.runFieldCheck();
}
