#pragma once
// What a user does to the real windows, as widget events: clicks on toolbar buttons, tree nodes,
// grid rows and column titles, drags of borders, typed keys, and answers to the program's real
// message boxes.
#include <QAbstractItemView>
#include <QApplication>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>
#include <deque>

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

// Answers the program's real message boxes as a user does: waits for each box, checks its text and
// clicks the button. A box nobody expected is noted and closed with Cancel (or its only button), so
// that the test goes on and reports it.
class MessageBoxAnswers : public QObject {
  public:
    MessageBoxAnswers() {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] { answerShownBoxes(); });
        timer_.start();
    }

    void expect(const QString& text, QMessageBox::StandardButton button = QMessageBox::Ok) {
        expected_.push_back({text, button});
    }

    // Wrong or unexpected boxes so far, and expected boxes never shown.
    QStringList problems() const {
        QStringList all = problems_;
        for (const Expected& e : expected_) all << "message box never shown: " + e.text;
        return all;
    }
    bool allShown() const { return expected_.empty(); }

  private:
    struct Expected {
        QString text;
        QMessageBox::StandardButton button;
    };

    void answerShownBoxes() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible() || answered_.contains(box)) continue;
            answered_ << box;
            QMessageBox::StandardButton button = QMessageBox::Cancel;
            if (expected_.empty()) {
                problems_ << "unexpected message box: " + box->text();
            } else {
                const Expected e = expected_.front();
                expected_.pop_front();
                if (box->text() != e.text)
                    problems_ << "message box \"" + box->text() + "\" where \"" + e.text +
                                     "\" was expected";
                button = e.button;
            }
            QAbstractButton* target = box->button(button);
            if (!target && !box->buttons().isEmpty()) target = box->buttons().first();
            // Clicked from the event loop, not from inside this timer's handler.
            QTimer::singleShot(0, target, [target] { QTest::mouseClick(target, Qt::LeftButton); });
        }
        answered_.removeIf([](const QPointer<QMessageBox>& box) { return box.isNull(); });
    }

    QTimer timer_;
    std::deque<Expected> expected_;
    QList<QPointer<QMessageBox>> answered_;
    QStringList problems_;
};
