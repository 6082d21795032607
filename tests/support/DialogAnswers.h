#pragma once
// Answers the program's real modal dialogs as a user does: waits for each message box or file
// dialog, checks it, then clicks a button, or types the file names and accepts. A dialog nobody
// expected is noted and cancelled, so that the test goes on and reports it.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <deque>

class DialogAnswers : public QObject {
  public:
    DialogAnswers() {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] { answerShownDialogs(); });
        timer_.start();
    }

    // The next dialog is a message box with this text; button is clicked.
    void expectMessage(const QString& text, QMessageBox::StandardButton button = QMessageBox::Ok) {
        expected_.push_back({text, button, {}, {}});
    }
    // The next dialog is a file dialog: nameFilter (when given) is chosen, the files typed in and
    // the dialog accepted.
    void expectFiles(const QStringList& files, const QString& nameFilter = {}) {
        expected_.push_back({{}, QMessageBox::NoButton, files, nameFilter});
    }

    // Wrong or unexpected dialogs so far, and expected dialogs never shown.
    QStringList problems() const {
        QStringList all = problems_;
        for (const Expected& e : expected_)
            all << (e.files.isEmpty() ? "message box never shown: " + e.text
                                      : "file dialog never shown for " + e.files.join(' '));
        return all;
    }
    bool allShown() const { return expected_.empty(); }

  private:
    struct Expected {
        QString text;
        QMessageBox::StandardButton button;
        QStringList files;
        QString nameFilter;
    };

    // Clicked from the event loop, not from inside this timer's handler.
    static void clickLater(QAbstractButton* button) {
        if (button)
            QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    }

    bool nextIs(bool fileDialog, const QString& what) {
        if (!expected_.empty() && expected_.front().files.isEmpty() != fileDialog) return true;
        problems_ << "unexpected " + what;
        return false;
    }

    void answerBox(QMessageBox* box) {
        QMessageBox::StandardButton button = QMessageBox::Cancel;
        if (nextIs(false, "message box: " + box->text())) {
            const Expected e = expected_.front();
            expected_.pop_front();
            if (box->text() != e.text)
                problems_ << "message box \"" + box->text() + "\" where \"" + e.text +
                                 "\" was expected";
            button = e.button;
        }
        QAbstractButton* target = box->button(button);
        if (!target && !box->buttons().isEmpty()) target = box->buttons().first();
        clickLater(target);
    }

    void answerFileDialog(QFileDialog* dialog) {
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!buttons || !nameBox || !nextIs(true, "file dialog: " + dialog->windowTitle())) {
            dialog->reject();
            return;
        }
        const Expected e = expected_.front();
        expected_.pop_front();
        if (!e.nameFilter.isEmpty()) {
            if (!dialog->nameFilters().contains(e.nameFilter))
                problems_ << "no filter \"" + e.nameFilter + "\" among " +
                                 dialog->nameFilters().join(" ; ");
            dialog->selectNameFilter(e.nameFilter);
        }
        QStringList quoted;
        for (const QString& file : e.files) quoted << '"' + file + '"';
        // Set rather than typed: typing opens the dialog's completion list, which takes the click.
        nameBox->setText(e.files.size() == 1 ? e.files.first() : quoted.join(' '));
        QAbstractButton* accept = buttons->button(QDialogButtonBox::Save);
        if (!accept) accept = buttons->button(QDialogButtonBox::Open);
        clickLater(accept);
    }

    void answerShownDialogs() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible() || answered_.contains(widget)) continue;
            if (auto* box = qobject_cast<QMessageBox*>(widget)) {
                answered_ << widget;
                answerBox(box);
            } else if (auto* dialog = qobject_cast<QFileDialog*>(widget)) {
                answered_ << widget;
                answerFileDialog(dialog);
            }
        }
        answered_.removeIf([](const QPointer<QWidget>& widget) { return widget.isNull(); });
    }

    QTimer timer_;
    std::deque<Expected> expected_;
    QList<QPointer<QWidget>> answered_;
    QStringList problems_;
};
