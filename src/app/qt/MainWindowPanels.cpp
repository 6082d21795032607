// The windows the main window owns beside itself: the form designer and the entry panel. Each is
// opened once; a second request brings the open one to the front.
#include "app/AppContext.h"
#include "app/FormSelector.h"
#include "app/qt/ComboDropDown.h"
#include "app/qt/MainWindow.h"
#include "entry/qt/EntryPanelWindow.h"
#include "forms/qt/FormDesignerWindow.h"
#include "platform/qt/QtDesktopServices.h"

namespace {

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
            [this](int index, bool select) {
                fillFormSelector(*formSelectorList_, context_.formLibrary, index, select);
            },
            this);
    }
    bringUp(designer_);
}

void MainWindow::openEntryPanel() {
    // An open panel keeps what the user has typed into it.
    if (!entryPanel_) entryPanel_ = new EntryPanelWindow(context_, dialogs_, this);
    bringUp(entryPanel_);
}

bool MainWindow::entryPanelOpen() const {
    return entryPanel_ && entryPanel_->isVisible();
}

void MainWindow::recordChosen(int32_t bookmark) {
    if (entryPanelOpen()) entryPanel_->panel().recordChosen(bookmark);
}
