/*
 * Builds one action per button spec, separators included, so that index n in actions_ is button n
 * of toolbarButtons and of the ToolbarButton enum. A trigger hands its index to the click handler.
 * Checkable actions never change their own checked state on a click; only setChecked does, with
 * signals blocked, so the command decides what the button shows.
 */
#include "app/qt/MainToolbar.h"

#include <QAction>
#include <QIcon>
#include <QSignalBlocker>

#include "app/ToolbarButtons.h"
#include "platform/qt/QtText.h"

MainToolbar::MainToolbar(QWidget* parent) : QToolBar(parent) {
    setObjectName(QString::fromUtf8("工具条"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(20, 20));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const auto& images = toolbarImageNames();
    const auto& buttons = toolbarButtons();
    for (int index = 0; index < static_cast<int>(buttons.size()); ++index) {
        const ToolbarButtonSpec& button = buttons[index];
        if (button.separator) {
            // Separators are kept in actions_ so that later indexes stay aligned with the table.
            actions_.push_back(addSeparator());
            continue;
        }
        // at() throws when a spec's image number is outside the image names.
        QAction* action = addAction(QIcon(QString::fromStdString(images.at(button.image))),
                                    toQString(button.text));
        action->setToolTip(toQString(button.tooltip));
        action->setCheckable(button.toggle);
        // The index is captured by value, one per action.
        connect(action, &QAction::triggered, this, [this, action, index] {
            // Qt flips a checkable action on its own; the command decides the checked state.
            if (action->isCheckable()) {
                const QSignalBlocker block(action);
                // Undoes Qt's own flip without emitting signals for the change.
                action->setChecked(!action->isChecked());
            }
            // Without a handler a click does nothing beyond that undo.
            if (clicked_) clicked_(index);
        });
        actions_.push_back(action);
    }
}

bool MainToolbar::isChecked(int index) const {
    return actions_.at(index)->isChecked();
}

void MainToolbar::setChecked(int index, bool checked) {
    // Blocked so that a programmatic change emits no signals.
    const QSignalBlocker block(actions_.at(index));
    actions_.at(index)->setChecked(checked);
}

QString MainToolbar::text(int index) const {
    return actions_.at(index)->text();
}

void MainToolbar::setText(int index, const QString& text) {
    actions_.at(index)->setText(text);
}

void MainToolbar::setEnabled(int index, bool enabled) {
    actions_.at(index)->setEnabled(enabled);
}

void MainToolbar::click(int index) {
    // Runs the same path as a user click, including undoing the checked flip.
    actions_.at(index)->trigger();
}
