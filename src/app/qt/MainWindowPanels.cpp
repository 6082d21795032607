// The windows the main window owns beside itself: the form designer and the entry panel. Each is
// opened once, over the main window and wholly on its screen; a second request brings the open one
// to the front.
#include <QScreen>

#include "app/AppContext.h"
#include "app/FormSelector.h"
#include "app/MainWindowLayout.h"
#include "app/qt/ComboDropDown.h"
#include "app/qt/MainWindow.h"
#include "entry/qt/EntryPanelWindow.h"
#include "forms/qt/FormDesignerWindow.h"
#include "platform/qt/QtDesktopServices.h"

namespace {

ControlRect controlRect(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

// Before it is shown a window's frame is not known: the owner's decorations stand in for its own,
// both coming from the same window manager.
void placeOver(QWidget* owned, QWidget* owner) {
    QScreen* screen = owner->screen();
    if (!screen) return;
    const QRect ownerFrame = owner->frameGeometry();
    const QSize decorations = ownerFrame.size() - owner->geometry().size();
    const QSize frame = owned->size() + decorations;
    const ControlRect place =
        ownedWindowFrame(controlRect(ownerFrame), frame.width(), frame.height(),
                         controlRect(screen->availableGeometry()));
    owned->move(place.left, place.top);
}

void bringUp(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

FormDesignerWindow* MainWindow::formDesigner() const {
    return designer_;
}

EntryPanelWindow* MainWindow::entryPanel() const {
    return entryPanel_;
}

void MainWindow::openFormDesigner() {
    if (!designer_) {
        designer_ = new FormDesignerWindow(
            context_.formLibrary, context_.settings, dialogs_, desktop_->keys,
            context_.productTitle,
            [this](std::optional<int> selected) {
                fillFormSelector(*formSelectorList_, context_.formLibrary, selected);
            },
            this);
        placeOver(designer_, this);
    }
    bringUp(designer_);
}

void MainWindow::openEntryPanel() {
    // An open panel keeps what the user has typed into it.
    if (!entryPanel_) {
        entryPanel_ = new EntryPanelWindow(*context_.session, this);
        placeOver(entryPanel_, this);
    }
    bringUp(entryPanel_);
}

bool MainWindow::entryPanelOpen() const {
    return entryPanel_ && entryPanel_->isVisible();
}

void MainWindow::recordChosen(int32_t bookmark) {
    if (entryPanelOpen()) entryPanel_->panel().recordChosen(bookmark);
}
