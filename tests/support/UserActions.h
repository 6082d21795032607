#pragma once
// What a user does to the real windows, as widget events: clicks on toolbar buttons and tree
// nodes, drags, typed text.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>
#include <memory>

// Presses the left button at `from`, moves with it held and releases it at `to`; both are points
// of the widget where the drag starts, which may move under the pointer (a splitter does).
inline void dragWithLeftButton(QWidget* widget, QPoint from, QPoint to) {
    const QPointF start = widget->mapToGlobal(QPointF(from));
    const QPointF end = widget->mapToGlobal(QPointF(to));
    QTest::mouseEvent(QTest::MouseMove, widget, Qt::NoButton, Qt::NoModifier, from);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step) {
        const QPointF global = start + (end - start) * step / 4.0;
        QMouseEvent move(QEvent::MouseMove, widget->mapFromGlobal(global), global, Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier,
                        widget->mapFromGlobal(end).toPoint());
}

// Types text as a user does: Latin characters as key clicks, others as an input method commits
// them.
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QCoreApplication::sendEvent(widget, &commit);
        }
    }
}

inline void clickToolbarButton(QToolBar* toolbar, QAction* action) {
    QWidget* button = toolbar->widgetForAction(action);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// A click on the node, as a user clicks: the view scrolls it into sight first.
inline void clickTreeNode(QTreeView* view, const QModelIndex& node,
                          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    view->scrollTo(node);
    const QRect rect = view->visualRect(node);
    QVERIFY(rect.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
}

// The node whose path of texts from the top is `path`.
inline QModelIndex treeNode(QAbstractItemModel* model, const QStringList& path) {
    QModelIndex parent;
    for (const QString& text : path) {
        QModelIndex found;
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex child = model->index(row, 0, parent);
            if (child.data().toString() == text) found = child;
        }
        if (!found.isValid()) return {};
        parent = found;
    }
    return parent;
}

// Every node's text in depth-first order, indented by two blanks a level.
inline QStringList treeOutline(QAbstractItemModel* model, const QModelIndex& parent = {},
                               const QString& indent = {}) {
    QStringList lines;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex child = model->index(row, 0, parent);
        lines << indent + child.data().toString();
        lines << treeOutline(model, child, indent + QStringLiteral("  "));
    }
    return lines;
}

// Chooses the item `text` of the next pop-up menu with a click, once the menu shows; a menu that
// does not show within five seconds, or lacks the item, is left alone (the caller's checks fail).
inline void clickInNextPopupMenu(const QString& text) {
    auto* poll = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(5000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu && !deadline->hasExpired()) return;
        poll->deleteLater();
        if (!menu) return;
        for (QAction* action : menu->actions()) {
            if (action->text() != text) continue;
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(action).center());
            return;
        }
        menu->close();
    });
    poll->start(20);
}

// Chooses the item `text` of a closed drop-down list with the keys a user presses: Home, then Down
// until it shows.
inline void chooseWithKeys(QComboBox* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < box->count() && box->currentText() != text; ++i)
        QTest::keyClick(box, Qt::Key_Down);
}
