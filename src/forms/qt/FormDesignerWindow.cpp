/*
 * Shows a FormDesigner in a fixed-size dialog and routes every user action through it. Each
 * control's signal calls one designer handler inside run(), which then redraws all controls from
 * designer_->controls() in showState(). While showState() sets the controls, showing_ makes run()
 * drop the signals those changes emit, so only real user input reaches the logic. The constructor
 * builds the controls, connects them, and only then runs designerCreated(), so the first state is
 * shown on controls that already exist. Enter in the field-name box adds a field, and Esc closes
 * the window.
 */
#include "forms/qt/FormDesignerWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/Keys.h"
#include "platform/TextCodec.h"
#include "platform/qt/ProblemMark.h"
#include "platform/qt/QtText.h"

namespace {

// Returns the control it was given, so that creating, placing and storing a control fit in one
// expression.
template <class Control>
Control* place(Control* control, int x, int y, int w, int h) {
    control->setGeometry(x, y, w, h);
    return control;
}

QStringList qtTexts(const std::vector<std::string>& texts) {
    QStringList out;
    for (const std::string& t : texts) out << toQString(t);
    return out;
}

// Replaces a list's items only where they differ, so that the user's scrolling stays.
void showItems(QListWidget* list, const std::vector<std::string>& texts, int selected) {
    const QStringList wanted = qtTexts(texts);
    while (list->count() > wanted.size()) delete list->takeItem(list->count() - 1);
    for (int i = 0; i < wanted.size(); ++i) {
        if (i < list->count()) {
            if (list->item(i)->text() != wanted[i]) list->item(i)->setText(wanted[i]);
        } else {
            list->addItem(wanted[i]);
        }
    }
    // This emits currentRowChanged, which run() ignores because it arrives while showing_ is set.
    list->setCurrentRow(selected);
}

// Shows the items whose names cannot be stored in red, with the reason as their tooltip.
void markItems(QListWidget* list, const std::vector<std::string>& problems) {
    // Only rows that exist both in the list and in problems are marked. An empty problem restores
    // the default colour and clears the tooltip.
    for (int i = 0; i < list->count() && i < static_cast<int>(problems.size()); ++i) {
        const std::string& problem = problems[static_cast<size_t>(i)];
        list->item(i)->setForeground(problem.empty() ? QBrush() : QBrush(Qt::red));
        list->item(i)->setToolTip(toQString(problem));
    }
}

// Sets a box's text where it differs (keeping the caret) and marks a name that cannot be stored.
void showText(QLineEdit* box, const std::string& text, const std::string& problem = {}) {
    const QString wanted = toQString(text);
    // setText would move the caret to the end, so it is skipped while the box already holds the
    // text. markProblem still runs, so a problem that has gone is unmarked.
    if (box->text() != wanted) box->setText(wanted);
    markProblem(box, problem);
}

}  // namespace

FormDesignerWindow::FormDesignerWindow(FormLibrary& library, SettingsStore& settings,
                                       Dialogs& dialogs, Keys& keys, std::string messageTitle,
                                       std::function<void(std::optional<int>)> fillFormSelector,
                                       QWidget* owner)
    // A dialog to the window manager: kept above its owner, whatever is clicked there.
    : QWidget(owner, Qt::Dialog),
      designer_(std::make_unique<FormDesigner>(library, settings, dialogs, std::move(messageTitle),
                                               std::move(fillFormSelector))),
      keys_(keys) {
    // Closing deletes the window, and with it the designer it owns.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(toQString(GBK("表单设计器 - 按住Ctrl新建表单可以复制当前表单")));
    // The size matches the absolute geometry given to each control in buildControls().
    setFixedSize(538, 552);
    buildControls();
    connectControls();
    // Going through run() shows the designer's first state on the new controls.
    run([this] { designer_->designerCreated(); });
}

FormDesignerWindow::~FormDesignerWindow() = default;

void FormDesignerWindow::buildControls() {
    auto* forms = place(new QGroupBox(toQString(GBK("表单库 - 设计好字段再添加到表单库")), this),
                        16, 16, 496, 216);
    formList_ = place(new QListWidget(forms), 16, 27, 176, 173);
    place(new QLabel(toQString(GBK("表单名称：")), forms), 216, 24, 104, 24);
    formName_ = place(new QLineEdit(forms), 328, 24, 145, 24);
    addForm_ = place(new QPushButton(toQString(GBK("<< 新建")), forms), 216, 64, 260, 56);
    deleteForm_ = place(new QPushButton(toQString(GBK("<< 删除")), forms), 216, 142, 260, 56);

    auto* fields = place(new QGroupBox(toQString(GBK("字段列表")), this), 16, 248, 496, 264);
    fieldList_ = place(new QListWidget(fields), 16, 27, 176, 189);
    moveUp_ = place(new QPushButton(toQString(GBK("上移")), fields), 16, 224, 80, 24);
    moveDown_ = place(new QPushButton(toQString(GBK("下移")), fields), 112, 224, 80, 24);
    place(new QLabel(toQString(GBK("字段名称：")), fields), 216, 24, 80, 24);
    fieldName_ = place(new QLineEdit(fields), 297, 24, 176, 24);
    place(new QLabel(toQString(GBK("字段类型：")), fields), 216, 64, 80, 24);
    type_ = place(new QComboBox(fields), 296, 64, 120, 23);
    type_->addItems(qtTexts(designerTypeNames()));
    key_ = place(new QCheckBox(toQString(GBK("关键")), fields), 424, 64, 56, 24);
    lengthLabel_ = place(new QLabel(toQString(GBK("字段长度：")), fields), 216, 104, 80, 24);
    length_ = place(new QLineEdit(QStringLiteral("50"), fields), 296, 104, 160, 24);
    // The link label and box take the same place as the length label and box; showState() shows
    // only one of the two pairs.
    linkLabel_ = place(new QLabel(toQString(GBK("关联字段：")), fields), 216, 104, 80, 24);
    link_ = place(new QComboBox(fields), 296, 104, 176, 23);
    addField_ = place(new QPushButton(toQString(GBK("<< 新建")), fields), 216, 144, 260, 48);
    deleteField_ = place(new QPushButton(toQString(GBK("<< 删除")), fields), 216, 200, 260, 48);
    // Lets eventFilter() catch Enter in this box before the line edit handles it.
    fieldName_->installEventFilter(this);
}

void FormDesignerWindow::connectControls() {
    FormDesigner& d = *designer_;
    // Each lambda captures d by reference; d is owned by designer_, which lives as long as this
    // window and its connections.
    connect(formList_, &QListWidget::currentRowChanged, this,
            [this, &d](int row) { run([&d, row] { d.formSelected(row); }); });
    connect(fieldList_, &QListWidget::currentRowChanged, this,
            [this, &d](int row) { run([&d, row] { d.fieldSelected(row); }); });
    connect(type_, &QComboBox::activated, this,
            [this, &d](int item) { run([&d, item] { d.typeSelected(item); }); });
    connect(link_, &QComboBox::activated, this,
            [this, &d](int item) { run([&d, item] { d.linkSelected(item); }); });
    connect(key_, &QCheckBox::clicked, this,
            [this, &d](bool on) { run([&d, on] { d.keyClicked(on); }); });
    connect(formName_, &QLineEdit::textEdited, this, [this, &d](const QString& text) {
        run([&d, text] { d.formNameEdited(toGbk(text)); });
    });
    connect(fieldName_, &QLineEdit::textEdited, this, [this, &d](const QString& text) {
        run([&d, text] { d.fieldNameEdited(toGbk(text)); });
    });
    connect(length_, &QLineEdit::textEdited, this,
            [this, &d](const QString& text) { run([&d, text] { d.lengthEdited(toGbk(text)); }); });
    connect(addForm_, &QPushButton::clicked, this, [this, &d] {
        // The Ctrl key as it is now, after the events that came with the click.
        QCoreApplication::processEvents();
        // The window title tells the user that holding Ctrl while adding a form copies the current
        // one; addForm receives that state.
        const bool ctrl = keys_.ctrlDown();
        run([&d, ctrl] { d.addForm(ctrl); });
    });
    connect(deleteForm_, &QPushButton::clicked, this,
            [this, &d] { run([&d] { d.deleteForm(); }); });
    connect(addField_, &QPushButton::clicked, this, [this, &d] { run([&d] { d.addField(); }); });
    connect(deleteField_, &QPushButton::clicked, this,
            [this, &d] { run([&d] { d.deleteField(); }); });
    connect(moveUp_, &QPushButton::clicked, this, [this, &d] { run([&d] { d.moveFieldUp(); }); });
    connect(moveDown_, &QPushButton::clicked, this,
            [this, &d] { run([&d] { d.moveFieldDown(); }); });
}

bool FormDesignerWindow::eventFilter(QObject* watched, QEvent* event) {
    // Return and keypad Enter in the field-name box add a field and are consumed, so the box never
    // sees them. All other events pass on.
    if (watched == fieldName_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            run([this] { designer_->addField(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FormDesignerWindow::keyPressEvent(QKeyEvent* event) {
    // Only a plain Esc closes; Esc with any modifier goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FormDesignerWindow::run(const std::function<void()>& handler) {
    // Setting the controls below emits their signals; those are the program's own, not the user's.
    if (showing_) return;
    // Every handled action is followed by a full redraw, even when the logic changed nothing.
    handler();
    showState();
}

void FormDesignerWindow::showState() {
    // This is set before any control changes, so the signals the changes below emit are dropped by
    // run() until the flag is cleared at the end.
    showing_ = true;
    const DesignerControls& c = designer_->controls();
    showItems(formList_, c.formNames, c.selectedForm);
    showText(formName_, c.formName, c.formNameProblem);
    formName_->setEnabled(c.formEnabled);
    deleteForm_->setEnabled(c.formEnabled);
    showItems(fieldList_, c.fieldNames, c.selectedField);
    // This runs after showItems(), so the rows being marked are the ones for the new field names.
    markItems(fieldList_, designer_->fieldNameProblems());
    showText(fieldName_, c.fieldName, c.fieldNameProblem);
    // type_ and link_ are connected to activated, which only user interaction emits, so setting
    // their index here triggers no handler.
    type_->setCurrentIndex(c.typeItem);
    key_->setChecked(c.key);
    showText(length_, c.lengthText);
    // The field name, type and delete button are enabled together; the length box also needs
    // lengthEnabled.
    for (QWidget* w : {static_cast<QWidget*>(fieldName_), static_cast<QWidget*>(type_),
                       static_cast<QWidget*>(deleteField_)})
        w->setEnabled(c.fieldEnabled);
    length_->setEnabled(c.fieldEnabled && c.lengthEnabled);
    const QStringList links = qtTexts(c.linkNames);
    // The link box is refilled only when its item count or any item text differs. Refilling resets
    // its current index, which is set again just below.
    if (link_->count() != links.size() || [&] {
            for (int i = 0; i < links.size(); ++i)
                if (link_->itemText(i) != links[i]) return true;
            return false;
        }()) {
        link_->clear();
        link_->addItems(links);
    }
    link_->setCurrentIndex(c.linkSelected);
    // Exactly one of the length pair and the link pair is visible at a time.
    lengthLabel_->setVisible(!c.linkVisible);
    length_->setVisible(!c.linkVisible);
    linkLabel_->setVisible(c.linkVisible);
    link_->setVisible(c.linkVisible);
    // Focus moves only to the box the designer names; None leaves focus where it is.
    switch (designer_->takeFocus()) {
        case DesignerFocus::FormName:
            formName_->setFocus();
            break;
        case DesignerFocus::FieldName:
            fieldName_->setFocus();
            break;
        case DesignerFocus::None:
            break;
    }
    showing_ = false;
}
