// The main window's keyboard: the grid's keys (its focus is the header canvas, as a click on any
// of its canvases gives it), Enter and F3 in the find box, and the menu of the current cell that
// stands in for the Alt gestures window managers take for themselves.
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>

#include "app/AppContext.h"
#include "app/ToolbarButtons.h"
#include "app/qt/FindBox.h"
#include "app/qt/MainWindow.h"
#include "platform/TextCodec.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"
#include "search/RecordFinder.h"

namespace {

const std::string& cellCommandText(CellCommand command) {
    switch (command) {
        case CellCommand::CopyCell:
            return GBK("复制单元格");
        case CellCommand::CopyRow:
            return GBK("复制整行");
        case CellCommand::CopyLink:
            return GBK("复制链接");
        case CellCommand::OpenLink:
            break;
    }
    return GBK("打开链接");
}

std::optional<GridKey> movingKey(int key) {
    switch (key) {
        case Qt::Key_Up:
            return GridKey::Up;
        case Qt::Key_Down:
            return GridKey::Down;
        case Qt::Key_PageUp:
            return GridKey::PageUp;
        case Qt::Key_PageDown:
            return GridKey::PageDown;
        case Qt::Key_Home:
            return GridKey::Home;
        case Qt::Key_End:
            return GridKey::End;
        default:
            return std::nullopt;
    }
}

}  // namespace

void MainWindow::bindKeys() {
    header_->widget()->setFocusPolicy(Qt::StrongFocus);
    header_->widget()->installEventFilter(this);
    connect(findBox_->findText(), &QLineEdit::returnPressed, findBox_->findButton(),
            &QPushButton::click);
    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, this,
            [this] { finder_->findClicked(); });
}

bool MainWindow::gridKeyPressed(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    RecordGrid& grid = context_.grid;
    if (const auto move = movingKey(key); move && (mods & ~Qt::ShiftModifier) == 0) {
        grid.keyPressed(*move, mods == Qt::ShiftModifier);
        return true;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_A) {
        toolbarClicked(ToolbarButton::SelectAll);
        return true;
    }
    if (mods == Qt::NoModifier && key == Qt::Key_Delete) {
        toolbarClicked(ToolbarButton::RemoveRecords);
        return true;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_C) {
        grid.copySelectedRows();
        return true;
    }
    if ((mods == Qt::NoModifier && key == Qt::Key_Menu) ||
        (mods == Qt::ShiftModifier && key == Qt::Key_F10)) {
        showCellMenu();
        return true;
    }
    return false;
}

std::unique_ptr<QMenu> MainWindow::cellMenu() {
    // Owned by the caller alone: the window may go while its menu is still held.
    auto menu = std::make_unique<QMenu>();
    for (CellCommand command : context_.grid.cellCommands()) {
        QAction* action = menu->addAction(toQString(cellCommandText(command)));
        connect(action, &QAction::triggered, this,
                [this, command] { context_.grid.runCellCommand(command); });
    }
    return menu;
}

void MainWindow::showCellMenu() {
    std::unique_ptr<QMenu> menu = cellMenu();
    if (menu->isEmpty()) return;
    const CellPlace place = context_.grid.currentCellPlace();
    menu->exec(data_->widget()->mapToGlobal(QPoint(place.x, place.y)));
}
