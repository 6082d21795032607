// The grid's five canvases and the pointer events each of them hands to the grid.
#include <QCoreApplication>
#include <QMouseEvent>

#include "app/AppContext.h"
#include "app/ToolbarCommands.h"
#include "app/qt/MainWindow.h"
#include "grid/GridPointer.h"
#include "lists/ListStore.h"
#include "lists/ListTreeController.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtDesktopServices.h"
#include "platform/qt/QtTooltipHost.h"
#include "session/ListSession.h"

// All five canvases take the client widget as parent and must exist before attachGrid, which hands
// their raw pointers to the grid; the strings are the names each QtCanvas is given.
void MainWindow::buildCanvases() {
    container_ = std::make_unique<QtCanvas>(QString::fromUtf8("画板容器"), client_);
    header_ = std::make_unique<QtCanvas>(QString::fromUtf8("画板表头"), client_);
    data_ = std::make_unique<QtCanvas>(QString::fromUtf8("画板数据"), client_);
    hBar_ = std::make_unique<QtCanvas>(QString::fromUtf8("画板横滚"), client_);
    vBar_ = std::make_unique<QtCanvas>(QString::fromUtf8("画板纵滚"), client_);
}

// The tooltip host lives in the context and is made only if none exists yet, so a later attach
// reuses it. The canvases go to the grid in the order header, data, container, horizontal bar,
// vertical bar.
void MainWindow::attachGrid() {
    if (!context_.tooltipHost) context_.tooltipHost = std::make_unique<QtTooltipHost>();
    RecordGrid& grid = context_.grid;
    grid.attach({header_.get(), data_.get(), container_.get(), hBar_.get(), vBar_.get()},
                context_.tooltipHost.get(), context_.gridFields.get(), GridAttachOptions{});
    // The grid calls this yield during long work, so the window keeps repainting and taking input
    // meanwhile.
    grid.setUiYield([] { QCoreApplication::processEvents(); });
    CurrentList& list = context_.currentList;
    grid.setPointerHooks({
        .shell = &desktop_->shell,
        .clipboard = &desktop_->clipboard,
        .beep = &desktop_->beep,
        .keys = &desktop_->keys,
        .sortRefused =
            [this] {
                // An import or export reads and adds rows in the grid's order.
                return context_.session->workRunning() || context_.listTree->loading();
            },
        .columnResized =
            [&list](int column, int width) {
                // Grid columns are counted from 1 against list.fields: column 1 sets
                // fields[0].width, while column 0 and any column past the last field change
                // nothing.
                if (column >= 1 && column <= static_cast<int>(list.fields.size()))
                    list.fields[column - 1].width = width;
            },
        .headerReleased = [this] { context_.lists->saveListState(ListStateParts::Definition); },
        .selectedRecordChosen = [this](int32_t bookmark) { recordChosen(bookmark); },
    });

    // The data canvas gets no right-release handler, and its left press drops the modifier keys
    // that its release and moves pass on.
    data_->setPointerHandlers({
        .leftPressed = [&grid](int x, int y, int) { grid.dataCanvasPressed(x, y); },
        .leftReleased = [&grid](int x, int y, int keys) { grid.dataCanvasReleased(x, y, keys); },
        .rightPressed = [&grid](int x, int y,
                                int keys) { grid.dataCanvasRightPressed(x, y, keys); },
        .rightReleased = {},
        .moved = [&grid](int x, int y, int keys) { grid.dataPointerMoved(x, y, keys); },
    });
    // The header canvas passes no modifier keys to the grid and ignores the right button.
    header_->setPointerHandlers({
        .leftPressed = [&grid](int x, int y, int) { grid.headerCanvasPressed(x, y); },
        .leftReleased = [&grid](int x, int y, int) { grid.headerReleased(x, y); },
        .rightPressed = {},
        .rightReleased = {},
        .moved = [&grid](int x, int y, int) { grid.headerPointerMoved(x, y); },
    });
    vBar_->setPointerHandlers({
        .leftPressed =
            [this, &grid](int x, int y, int) {
                // The grid's keys are filtered on the header canvas, so a press on either scroll
                // bar moves focus there first and keys work straight after a scroll.
                header_->takeFocus();
                grid.vBarPressed(x, y);
            },
        .leftReleased = [&grid](int, int, int) { grid.vBarReleased(); },
        .rightPressed = [&grid](int x, int y, int) { grid.vBarRightPressed(x, y); },
        .rightReleased = [&grid](int, int, int) { grid.vBarRightReleased(); },
        .moved = [&grid](int x, int y, int) { grid.vBarPointerMoved(x, y); },
    });
    hBar_->setPointerHandlers({
        .leftPressed =
            [this, &grid](int x, int y, int) {
                header_->takeFocus();
                grid.hBarPressed(x, y);
            },
        .leftReleased = [&grid](int, int, int) { grid.hBarReleased(); },
        .rightPressed = [&grid](int x, int y, int) { grid.hBarRightPressed(x, y); },
        .rightReleased = [&grid](int, int, int) { grid.hBarRightReleased(); },
        .moved = [&grid](int x, int y, int) { grid.hBarPointerMoved(x, y); },
    });
}

// Reached from eventFilter for moves and releases on the client widget, so a drag that leaves the
// canvases still reaches the grid. Modifier keys always arrive as 0.
void MainWindow::forwardPointer(QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // In the data canvas's coordinates: the container's place plus the data canvas's place in it.
    const QPoint pos = mouse->position().toPoint();
    const int x = pos.x() - (container_->widget()->x() + data_->widget()->x());
    const int y = pos.y() - (container_->widget()->y() + data_->widget()->y());
    // Every move is forwarded; among releases only the left button's. Example: container at
    // (310,66), data canvas at (0,24) inside it, pointer at (400,100) gives (90,10).
    if (event->type() == QEvent::MouseMove)
        context_.grid.dataPointerMoved(x, y, 0);
    else if (mouse->button() == Qt::LeftButton)
        context_.grid.dataReleased(x, y, 0);
}
