// Import, export and find: the logic's pieces made over the window's controls, and the data
// canvas as a target for dropped files.
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QThread>
#include <QUrl>

#include "app/AppContext.h"
#include "app/ToolbarButtons.h"
#include "app/qt/FindBox.h"
#include "app/qt/MainWindow.h"
#include "lists/ListStore.h"
#include "lists/ListTreeController.h"
#include "platform/TextCodec.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtDesktopServices.h"
#include "platform/qt/QtText.h"
#include "search/RecordFinder.h"
#include "session/ListSession.h"
#include "transfer/Exporter.h"
#include "transfer/Importer.h"

namespace {

UiYield processEvents() {
    return [] { QCoreApplication::processEvents(); };
}

// The local files among the dropped URLs; a drop of anything else offers nothing.
QStringList droppedFiles(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    return paths;
}

}  // namespace

ToolbarWork MainWindow::buildTransfer() {
    AppContext& app = context_;
    importer_ = std::make_unique<Importer>(*app.session, desktop_->keys, processEvents());
    importer_->setProgress([this](int permille, int64_t) {
        // A stop asked for keeps its caption until the import ends.
        if (context_.session->transferStopRequested) return;
        setToolbarText(ToolbarButton::ImportExport,
                       transferRunningText() + " " + std::to_string(permille / 10) + "%");
    });
    importer_->setEnded(
        [this] { setToolbarText(ToolbarButton::ImportExport, transferIdleText()); });
    importer_->setAfterFailedWrite([this] {
        context_.treeNavigation.lastOpenedListNode = TreeNavigation::kReloadList;
        commands_->showStoredRecordsAgain();
    });
    exporter_ = std::make_unique<Exporter>(*app.session, processEvents());
    finder_ = std::make_unique<RecordFinder>(
        app.grid, app.tree, *findBox_, processEvents(),
        [](std::chrono::milliseconds pause) { QThread::msleep(pause.count()); });
    connect(findBox_->findButton(), &QPushButton::clicked, this,
            [this] { finder_->findClicked(); });
    data_->widget()->setAcceptDrops(true);
    data_->widget()->installEventFilter(this);
    return {
        .runFieldCheck = {},  // the field check's own part of the window sets it
        .importWithDialog = [this] { importer_->importChosenFiles(); },
        .exportRows = [this] { exporter_->exportList(); },
        .importFiles =
            [this](const std::vector<std::string>& files) { importer_->importFiles(files); },
    };
}

bool MainWindow::dataCanvasDropEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (droppedFiles(drag->mimeData()).isEmpty()) return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList paths = droppedFiles(drop->mimeData());
            if (paths.isEmpty()) return false;
            drop->acceptProposedAction();
            // The drag source waits for the drop to end: the import runs once it has.
            QMetaObject::invokeMethod(
                this, [this, paths] { filesDropped(paths); }, Qt::QueuedConnection);
            return true;
        }
        default:
            return false;
    }
}

void MainWindow::filesDropped(const QStringList& paths) {
    std::vector<std::string> files;
    for (const QString& path : paths) files.push_back(toGbk(path));
    commands_->filesDropped(files);
}
