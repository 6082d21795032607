/*
 * Lets the shared control-state sync read and restore any Qt widget. Each child of a window is
 * wrapped in a WidgetControl, whose getters and setters find the widget's kind by qobject_cast and
 * act only where that kind applies; elsewhere they give empty text, false, -1 or 0 and change
 * nothing. Item lists cross the interface as GBK item texts, each ended by CR LF.
 * syncWindowControlStates builds the wrappers, hands the sync plain pointers to them and frees
 * them when it returns, so no wrapper outlives the call.
 */
#include "settings/qt/QtControlStates.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

#include "platform/qt/QtText.h"

namespace {

// Item lists as GBK item texts, each ended by CR LF.
std::string itemsToBytes(const QStringList& items) {
    std::string bytes;
    for (const QString& item : items) bytes += toGbk(item) + "\r\n";
    return bytes;
}
// Splits at each CR LF, and a last item without one is still taken. An empty text gives no items,
// and "a\r\n\r\nb" gives "a", "" and "b".
QStringList itemsFromBytes(const std::string& bytes) {
    QStringList items;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        items << toQString(bytes.substr(start, end - start));
        start = end + 2;
    }
    return items;
}

class WidgetControl : public StatefulControl {
  public:
    explicit WidgetControl(QWidget* w) : w_(w) {}

    // Name and tag read as empty text when the widget is gone and w_ has become null, and also
    // when the widget simply has none.
    std::string name() const override { return w_ ? toGbk(w_->objectName()) : std::string(); }
    std::string tag() const override {
        return w_ ? toGbk(w_->property("tag").toString()) : std::string();
    }
    void setTag(const std::string& tag) override {
        if (w_) w_->setProperty("tag", toQString(tag));
    }

    // Only the first matching kind answers. A widget of none of these kinds gives empty text.
    std::string text() const override {
        if (auto* e = qobject_cast<QLineEdit*>(w_)) return toGbk(e->text());
        if (auto* e = qobject_cast<QPlainTextEdit*>(w_)) return toGbk(e->toPlainText());
        if (auto* e = qobject_cast<QTextEdit*>(w_)) return toGbk(e->toPlainText());
        if (auto* c = qobject_cast<QComboBox*>(w_)) return toGbk(c->currentText());
        return {};
    }
    void setText(const std::string& text) override {
        if (auto* e = qobject_cast<QLineEdit*>(w_)) e->setText(toQString(text));
        if (auto* e = qobject_cast<QPlainTextEdit*>(w_)) e->setPlainText(toQString(text));
        if (auto* e = qobject_cast<QTextEdit*>(w_)) e->setPlainText(toQString(text));
        // A combo box that cannot be edited is left as it is, because its shown text cannot be set
        // freely.
        if (auto* c = qobject_cast<QComboBox*>(w_); c && c->isEditable())
            c->setEditText(toQString(text));
    }
    bool checked() const override {
        auto* b = qobject_cast<QAbstractButton*>(w_);
        return b && b->isChecked();
    }
    void setChecked(bool on) override {
        if (auto* b = qobject_cast<QAbstractButton*>(w_)) b->setChecked(on);
    }
    int currentIndex() const override {
        if (auto* c = qobject_cast<QComboBox*>(w_)) return c->currentIndex();
        if (auto* l = qobject_cast<QListWidget*>(w_)) return l->currentRow();
        // The -1 that Qt uses for "no current item" also stands for widgets that hold no items at
        // all.
        return -1;
    }
    void setCurrentIndex(int index) override {
        // Selecting by program does not run the selection handlers.
        const QSignalBlocker block(w_);
        if (auto* c = qobject_cast<QComboBox*>(w_)) c->setCurrentIndex(index);
        if (auto* l = qobject_cast<QListWidget*>(w_)) l->setCurrentRow(index);
    }
    std::string itemBytes() const override {
        QStringList items;
        if (auto* c = qobject_cast<QComboBox*>(w_))
            for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
        if (auto* l = qobject_cast<QListWidget*>(w_))
            for (int i = 0; i < l->count(); ++i) items << l->item(i)->text();
        return itemsToBytes(items);
    }
    void setItemBytes(const std::string& bytes) override {
        // Signals stay blocked while the items are replaced, so clearing and refilling the widget
        // runs no selection handlers for each step.
        const QSignalBlocker block(w_);
        const QStringList items = itemsFromBytes(bytes);
        if (auto* c = qobject_cast<QComboBox*>(w_)) {
            c->clear();
            c->addItems(items);
        }
        if (auto* l = qobject_cast<QListWidget*>(w_)) {
            // Whether the list shows check boxes comes from the control's name, not from the
            // widget. Items fresh from addItems have no check state, so each item of a
            // CheckListBox is set to unchecked, which makes Qt show its check box.
            const bool checkable = controlKindOf(name()) == ControlKind::CheckListBox;
            l->clear();
            l->addItems(items);
            if (checkable)
                for (int i = 0; i < l->count(); ++i) l->item(i)->setCheckState(Qt::Unchecked);
        }
    }
    int itemCount() const override {
        if (auto* c = qobject_cast<QComboBox*>(w_)) return c->count();
        if (auto* l = qobject_cast<QListWidget*>(w_)) return l->count();
        return 0;
    }
    bool itemSelected(int i) const override {
        auto* l = qobject_cast<QListWidget*>(w_);
        // An index out of range finds no item and reads as false, just as a widget that is not a
        // list does.
        return l && l->item(i) && l->item(i)->isSelected();
    }
    void selectItem(int i) override {
        auto* l = qobject_cast<QListWidget*>(w_);
        if (l && l->item(i)) l->item(i)->setSelected(true);
    }
    bool itemChecked(int i) const override {
        auto* l = qobject_cast<QListWidget*>(w_);
        return l && l->item(i) && l->item(i)->checkState() == Qt::Checked;
    }
    void checkItem(int i) override {
        auto* l = qobject_cast<QListWidget*>(w_);
        if (l && l->item(i)) l->item(i)->setCheckState(Qt::Checked);
    }
    // The colour is kept in a dynamic property. A widget that never had that property gives an
    // invalid QVariant, which reads as 0.
    int64_t colour() const override { return w_ ? w_->property("colour").toLongLong() : 0; }
    void setColour(int64_t colour) override {
        if (w_) w_->setProperty("colour", QVariant::fromValue<qlonglong>(colour));
    }

  private:
    QPointer<QWidget> w_;  // a restore yields, and a control may go away meanwhile
};

}  // namespace

// findChildren searches recursively by default, so every descendant is wrapped, not only the
// direct children. The window must not be null, since it is dereferenced here.
std::vector<std::unique_ptr<StatefulControl>> statefulControlsOf(QWidget* window) {
    std::vector<std::unique_ptr<StatefulControl>> controls;
    for (QWidget* w : window->findChildren<QWidget*>())
        controls.push_back(std::make_unique<WidgetControl>(w));
    return controls;
}

void syncWindowControlStates(SettingsStore& store, QWidget* window, StateSync direction,
                             const std::string& section, const ControlStateOptions& options,
                             const UiYield& yield) {
    // owned keeps the wrappers alive for the whole sync, and they are freed when this function
    // returns.
    auto owned = statefulControlsOf(window);
    std::vector<StatefulControl*> controls;
    for (auto& c : owned) controls.push_back(c.get());
    syncControlStates(store, controls, direction, section, options, yield);
}
