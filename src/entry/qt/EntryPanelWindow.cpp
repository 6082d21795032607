/*
 * Shows the entry panel with Qt. The window builds one widget per input of the layout EntryPanel
 * gives it, and answers EntryPanel's calls to read and set their texts by layout index. The 录入 and
 * 修改 buttons and Ctrl+Enter call into the panel. Each key field's "▼" opens a menu of the values
 * keyValues returns, and the choice goes back through keyValueChosen. The window filters the text
 * boxes' keys for Enter and Ctrl+Enter, and the widget lists are rebuilt whole each time
 * showLayout runs.
 */
#include "entry/qt/EntryPanelWindow.h"

#include <QCheckBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <algorithm>

#include "entry/EntryChecks.h"
#include "entry/qt/GbkLengthValidator.h"
#include "platform/LogicalText.h"
#include "platform/TextCodec.h"
#include "platform/qt/ProblemMark.h"
#include "platform/qt/QtText.h"

namespace {

// The grey of the hints and the red of key fields' labels.
const QColor kHintColour(128, 128, 128);
const QColor kKeyColour(255, 0, 0);

QRect rectOf(const EntryRect& r) {
    return QRect(r.left, r.top, r.width, r.height);
}

}  // namespace

EntryPanelWindow::EntryPanelWindow(ListSession& session, QWidget* owner)
    // A dialog to the window manager: kept above its owner, whatever is clicked there.
    : QWidget(owner, Qt::Dialog) {
    // Closing the window deletes it, and with it the panel it owns.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(toQString(GBK("数据录入面板 - 点击主界面记录可以传值到本面板")));
    // The width stays fixed at the designed 756 pixels; the height is set by each layout.
    setFixedWidth(EntryMetrics::kDesignedWidth);
    resize(EntryMetrics::kDesignedWidth, EntryMetrics::kDesignedHeight);
    QPalette hints = palette();
    hints.setColor(QPalette::PlaceholderText, kHintColour);
    setPalette(hints);
    // The buttons must exist before buildEntryControls runs, since showLayout, called back through
    // it, places them.
    enter_ = new QPushButton(toQString(GBK("录入")), this);
    modify_ = new QPushButton(toQString(GBK("修改")), this);
    panel_ = std::make_unique<EntryPanel>(session, static_cast<EntryPanelView&>(*this));
    connect(enter_, &QPushButton::clicked, this, [this] { panel_->enterRecord(); });
    connect(modify_, &QPushButton::clicked, this, [this] { panel_->modifyRecord(); });
    panel_->buildEntryControls();
}

EntryPanelWindow::~EntryPanelWindow() = default;

int EntryPanelWindow::clientWidth() const {
    return width();
}

QWidget* EntryPanelWindow::makeInput(const EntryInput& wanted) {
    // A check box is not filtered, so Ctrl+Enter on it reaches keyPressEvent instead.
    if (wanted.checkBox) return new QCheckBox(QStringLiteral("OK"), this);
    if (wanted.multiLine) {
        auto* box = new QPlainTextEdit(this);
        // Before the box's own handling, which would take Ctrl+Enter for a line break.
        box->installEventFilter(this);
        box->setPlaceholderText(toQString(wanted.hint));
        // Tab moves the focus rather than being typed, as in the one-line boxes.
        box->setTabChangesFocus(true);
        return box;
    }
    auto* box = new QLineEdit(this);
    box->installEventFilter(this);
    box->setPlaceholderText(toQString(wanted.hint));
    // The patterns also accept an empty box and a lone "-" or ".", so typing can pass through
    // them; enteredTextProblem then marks what does not read.
    if (wanted.mode == EntryInputMode::IntegerOnly)
        box->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9]*"), box));
    else if (wanted.mode == EntryInputMode::DecimalOnly)
        box->setValidator(
            new QRegularExpressionValidator(QRegularExpression("-?[0-9]*\\.?[0-9]*"), box));
    else if (wanted.maxBytes > 0)
        box->setValidator(new GbkLengthValidator(wanted.maxBytes, box));
    // What its type cannot store shows red, with the reason, as it is typed.
    const int32_t type = wanted.type;
    if (type == FieldType::Integer || type == FieldType::Decimal || type == FieldType::DateTime)
        connect(box, &QLineEdit::textChanged, box, [box, type](const QString& text) {
            markProblem(box, enteredTextProblem(type, toGbk(text)));
        });
    return box;
}

void EntryPanelWindow::showLayout(const EntryLayout& layout) {
    // The old widgets are children of the window, and deleting them removes them from it before
    // the new set is made.
    for (QWidget* w : inputs_) delete w;
    for (QLabel* w : labels_) delete w;
    for (QToolButton* w : keyButtons_) delete w;
    inputs_.clear();
    labels_.clear();
    keyButtons_.clear();
    for (const EntryLabel& wanted : layout.labels) {
        auto* label = new QLabel(toQString(wanted.text), this);
        label->setGeometry(rectOf(wanted.rect));
        if (wanted.key) {
            QPalette red = label->palette();
            red.setColor(QPalette::WindowText, kKeyColour);
            label->setPalette(red);
        }
        label->show();
        labels_.push_back(label);
    }
    for (const EntryInput& wanted : layout.inputs) {
        QWidget* input = makeInput(wanted);
        input->setGeometry(rectOf(wanted.rect));
        input->show();
        inputs_.push_back(input);
    }
    for (size_t i = 0; i < layout.keyButtons.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setText(toQString(GBK("▼")));
        button->setGeometry(rectOf(layout.keyButtons[i].rect));
        // i is the key button's index in the layout, which keyValues takes as its button argument.
        connect(button, &QToolButton::clicked, this,
                [this, i] { showKeyValueMenu(static_cast<int>(i)); });
        button->show();
        keyButtons_.push_back(button);
    }
    enter_->setGeometry(rectOf(layout.enterButton));
    modify_->setGeometry(rectOf(layout.modifyButton));
    setFixedHeight(layout.windowHeight);
    // The first box takes the typing, as the user expects of a fresh form.
    if (!inputs_.empty()) inputs_.front()->setFocus();
    activateWindow();
}

namespace {

bool isEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

bool isCtrlEnter(const QKeyEvent& key) {
    // The keypad modifier is masked off, so keypad Enter counts too. Any other modifier besides
    // Ctrl, such as Shift, makes it no Ctrl+Enter.
    return isEnter(key) && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

}  // namespace

void EntryPanelWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // From the controls that leave Ctrl+Enter to their window: buttons, check boxes.
    if (isCtrlEnter(*event)) {
        panel_->enterRecord();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool EntryPanelWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (isCtrlEnter(key)) {
        panel_->enterRecord();
        return true;
    }
    // Enter in a one-line box goes on to the next box, as Tab does, and from the last to 录入.
    const auto at = std::find(inputs_.begin(), inputs_.end(), watched);
    // A multi-line box is excluded, so Enter keeps breaking its lines. Shift+Enter in a one-line
    // box moves on as well.
    if (isEnter(key) && !(key.modifiers() & Qt::ControlModifier) && at != inputs_.end() &&
        qobject_cast<QLineEdit*>(*at)) {
        // The last box hands the focus to 录入 without clicking it.
        QWidget* next = at + 1 == inputs_.end() ? enter_ : *(at + 1);
        next->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

std::string EntryPanelWindow::inputText(int input) const {
    QWidget* w = inputs_.at(static_cast<size_t>(input));
    if (auto* check = qobject_cast<QCheckBox*>(w)) return logicalText(check->isChecked());
    if (auto* lines = qobject_cast<QPlainTextEdit*>(w)) return toGbk(lines->toPlainText());
    // Anything that is neither a check box nor a multi-line box is a QLineEdit, the only other
    // kind makeInput makes.
    return toGbk(static_cast<QLineEdit*>(w)->text());
}

void EntryPanelWindow::setInputText(int input, const std::string& text) {
    QWidget* w = inputs_.at(static_cast<size_t>(input));
    if (auto* check = qobject_cast<QCheckBox*>(w))
        check->setChecked(isTrueText(text));
    else if (auto* lines = qobject_cast<QPlainTextEdit*>(w))
        lines->setPlainText(toQString(text));
    else
        static_cast<QLineEdit*>(w)->setText(toQString(text));
}

std::unique_ptr<QMenu> EntryPanelWindow::keyValueMenu(int button) {
    // Owned by the caller alone: the panel may close while its menu is still held.
    auto menu = std::make_unique<QMenu>();
    for (const KeyValueItem& item : panel_->keyValues(button)) {
        QAction* action = menu->addAction(toQString(item.text));
        // item is copied into the lambda, and this window is the connection's context, so an
        // action triggered after the window is gone reaches no panel.
        connect(action, &QAction::triggered, this, [this, item] { panel_->keyValueChosen(item); });
    }
    return menu;
}

void EntryPanelWindow::showKeyValueMenu(int button) {
    std::unique_ptr<QMenu> menu = keyValueMenu(button);
    // A key field without values offers nothing.
    if (!menu->isEmpty()) menu->exec(QCursor::pos());
}
