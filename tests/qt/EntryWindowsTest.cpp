// The form designer and the entry panel on real widgets, driven by clicks and typing: forms and
// fields edited and saved, records entered, taken from the grid and modified.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include "app/ToolbarButtons.h"
#include "app/qt/MainToolbar.h"
#include "entry/qt/EntryPanelWindow.h"
#include "forms/FormLibraryStore.h"
#include "forms/qt/FormDesignerWindow.h"
#include "lists/ListTreeController.h"
#include "platform/TextCodec.h"
#include "platform/qt/QtCanvas.h"
#include "support/ProgramUnderTest.h"
#include "support/TableRecords.h"

// Fails the test unless the dialog stub in `program` reports no problems, printing each reported
// problem on its own line; each test runs it as its last check, so problems collected during the
// whole test are reported.
#define CHECK_DIALOGS(program)                       \
    QVERIFY2((program).dialogs.problems().isEmpty(), \
             qPrintable((program).dialogs.problems().join('\n')))

namespace {

// The source literals are UTF-8, while the stored form and record text is GBK, so every expected
// widget text passes through here.
QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The name is converted to GBK, as the library stores it; the fourth value is left at 0.
FieldSpec field(const char* name, int32_t type, int32_t length, bool key = false) {
    return {utf8ToGbk(name), type, length, 0, key};
}

// Starts the program with the given forms in its library, the form `selected` chosen.
void startWithForms(ProgramUnderTest& program, const FormLibrary& forms, int selected) {
    // A first start creates the context; the library is then replaced and saved with `selected`
    // remembered, and the restart makes the windows read both back from the settings.
    program.start();
    AppContext& app = program.context();
    app.formLibrary = forms;
    saveLibrary(app.formLibrary, app.settings, selected);
    program.restart();
}

// A new list from the chosen form, and the panel opened on it.
EntryPanelWindow* newListWithPanel(ProgramUnderTest& program) {
    // NewList must come first: AddRecord with no list selected shows a message and opens no panel,
    // as the last test shows.
    MainToolbar* toolbar = program.window().toolbar();
    toolbar->click(ToolbarButton::NewList);
    toolbar->click(ToolbarButton::AddRecord);
    return program.window().entryPanel();
}

// Types any text into the widget as the keyboard (or an input method) delivers it.
void typeText(QWidget* widget, const QString& text) {
    // Each QChar goes as a press and release with Qt::Key_unknown and the character as the event's
    // text, so the widget gets text with no key code. A character outside the BMP arrives as two
    // UTF-16 halves.
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

QRect rect(int x, int y, int w, int h) {
    return QRect(x, y, w, h);
}

// Reads the stored text of `field` in the `record`-th record, counted from 1 in bookmark order;
// stored(program, 3, 3) reads bookmarks[2].
std::string stored(ProgramUnderTest& program, int record, int field) {
    const std::vector<int32_t> bookmarks = bookmarksOf(*program.context().lists->table());
    // A record number past the last one gives an empty string instead of reading past the vector.
    if (record > static_cast<int>(bookmarks.size())) return {};
    return program.context().lists->fieldValueText(bookmarks[record - 1], field);
}

}  // namespace

// Each slot builds its own ProgramUnderTest, so no settings, forms or lists carry over from one
// test to the next.
class EntryWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    // Form C sits at index 2, so the designer, its field list (on c1) and the main window's form
    // selector must all open on it.
    void designerOpensOnTheRememberedFormAndClampsTheLength() {
        ProgramUnderTest program;
        startWithForms(
            program,
            {{"A", {field("a", FieldType::Text, 10)}},
             {"B", {}},
             {"C", {field("c1", FieldType::Text, 20), field("c2", FieldType::Integer, 0)}}},
            2);
        program.window().toolbar()->click(ToolbarButton::FormDesigner);
        FormDesignerWindow* designer = program.window().formDesigner();
        QVERIFY(designer);
        QCOMPARE(designer->windowTitle(), q("表单设计器 - 按住Ctrl新建表单可以复制当前表单"));
        QCOMPARE(designer->formList()->currentRow(), 2);
        QCOMPARE(designer->formNameBox()->text(), q("C"));
        QCOMPARE(designer->fieldList()->count(), 2);
        QCOMPARE(designer->fieldList()->currentRow(), 0);
        QCOMPARE(designer->fieldNameBox()->text(), q("c1"));
        QCOMPARE(program.window().formSelectorBox()->currentIndex(), 2);

        QLineEdit* length = designer->lengthBox();
        length->selectAll();
        // The expectation must be registered before the keys: typing "600" goes over 512, which
        // raises the warning and clamps both the box and the stored length to 512.
        program.dialogs.expectMessage(GBK("文本型最大长度512，如需要更长请选择超长文本型"),
                                      MessageIcon::Warning);
        QTest::keyClicks(length, "600");
        QCOMPARE(length->text(), q("512"));
        QCOMPARE(program.context().formLibrary[2].fields[0].length, 512);
        length->selectAll();
        QTest::keyClick(length, Qt::Key_Backspace);
        // A box emptied by Backspace shows 50 rather than staying blank.
        QCOMPARE(length->text(), q("50"));

        // Enter in the name box adds a field; PING then offers the other fields as its link.
        QTest::keyClick(designer->fieldNameBox(), Qt::Key_Return);
        // The new field is appended after c1 and c2, so there are 3 rows and row 2 is current.
        QCOMPARE(designer->fieldList()->count(), 3);
        QCOMPARE(designer->fieldList()->currentRow(), 2);
        QTest::keyClicks(designer->fieldNameBox(), "p");
        designer->typeBox()->setFocus();
        // Key_End picks the last type in the list, PING型, which swaps the length box for the link
        // box.
        QTest::keyClick(designer->typeBox(), Qt::Key_End);
        QCOMPARE(designer->typeBox()->currentText(), q("PING型"));
        QVERIFY(designer->linkBox()->isVisible());
        QVERIFY(!designer->lengthBox()->isVisible());
        // The link box lists the form's other fields, c1 and c2; Key_End picks c2, stored as link
        // 2, its 1-based place in the form.
        QCOMPARE(designer->linkBox()->count(), 2);
        QCOMPARE(designer->linkBox()->itemText(1), q("c2"));
        designer->linkBox()->setFocus();
        QTest::keyClick(designer->linkBox(), Qt::Key_End);
        const FieldSpec ping = program.context().formLibrary[2].fields[2];
        QCOMPARE(ping.type, FieldType::Ping);
        QCOMPARE(ping.link, 2);

        // A name that cannot be stored is marked while the last good one stays stored.
        QTest::keyClicks(designer->fieldNameBox(), "|");
        // "p|" is refused: the box gets a tooltip, while the stored name stays "p".
        QVERIFY(!designer->fieldNameBox()->toolTip().isEmpty());
        QCOMPARE(program.context().formLibrary[2].fields[2].name, std::string("p"));
        CHECK_DIALOGS(program);
    }

    void aNameClashMarksBothFieldsInTheListAtOnce() {
        ProgramUnderTest program;
        startWithForms(
            program, {{"C", {field("c1", FieldType::Text, 20), field("c2", FieldType::Text, 20)}}},
            0);
        program.window().toolbar()->click(ToolbarButton::FormDesigner);
        FormDesignerWindow* designer = program.window().formDesigner();
        QVERIFY(designer);
        QListWidget* fields = designer->fieldList();
        fields->setCurrentRow(1);
        // A row counts as marked when its item's foreground is red.
        auto marked = [&](int row) { return fields->item(row)->foreground().color() == Qt::red; };
        designer->fieldNameBox()->selectAll();
        // Renaming row 1 to "c1" clashes with row 0, and both rows turn red at once; one Backspace
        // leaves "c" and clears both.
        QTest::keyClicks(designer->fieldNameBox(), "c1");
        QVERIFY(marked(0));
        QVERIFY(marked(1));
        QCOMPARE(fields->item(0)->toolTip(), q("已有同名的字段，字段名不能重复！"));
        QTest::keyClick(designer->fieldNameBox(), Qt::Key_Backspace);
        QVERIFY(!marked(0));
        QVERIFY(!marked(1));
        CHECK_DIALOGS(program);
    }

    void deletingEveryFormLeavesNothingToEdit() {
        ProgramUnderTest program;
        program.start();
        program.window().toolbar()->click(ToolbarButton::FormDesigner);
        FormDesignerWindow* designer = program.window().formDesigner();
        // A single delete empties the library of a fresh start, and every editing control goes
        // disabled.
        QTest::mouseClick(designer->deleteFormButton(), Qt::LeftButton);
        QCOMPARE(designer->formList()->count(), 0);
        QVERIFY(!designer->formNameBox()->isEnabled());
        QVERIFY(!designer->deleteFormButton()->isEnabled());
        QVERIFY(!designer->fieldNameBox()->isEnabled());
        QVERIFY(program.context().formLibrary.empty());
        // The selector holds only the designer's own item.
        QCOMPARE(program.window().formSelectorBox()->count(), 1);
        // A new form gets a name typed into it.
        QTest::mouseClick(designer->addFormButton(), Qt::LeftButton);
        // The name is typed rather than set, and the restart proves that typing alone saved it.
        typeText(designer->formNameBox(), q("新表"));
        program.restart();
        QCOMPARE(program.context().formLibrary.size(), size_t(1));
        QCOMPARE(program.context().formLibrary[0].name, utf8ToGbk("新表"));
        CHECK_DIALOGS(program);
    }

    void panelRowsFollowTheFieldsAndRecordsGoBothWays() {
        ProgramUnderTest program;
        startWithForms(program,
                       {{"L",
                         {field("平台", FieldType::Text, 10, true),
                          field("PING", FieldType::Ping, 0), field("备注", FieldType::Text, 100)}}},
                       0);
        EntryPanelWindow* panel = newListWithPanel(program);
        QVERIFY(panel);
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QCOMPARE(panel->windowTitle(), q("数据录入面板 - 点击主界面记录可以传值到本面板"));
        // The PING field gets no box, so three fields give two inputs.
        QCOMPARE(panel->inputCount(), 2);
        QCOMPARE(panel->label(0)->geometry(), rect(10, 10, 48, 32));
        QCOMPARE(panel->label(1)->geometry(), rect(10, 40, 48, 32));
        // The key field's label is drawn red.
        QCOMPARE(panel->label(0)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(panel->input(0)->geometry(), rect(58, 14, 90, 24));
        QCOMPARE(panel->keyButton(0)->geometry(), rect(150, 14, 16, 24));
        QCOMPARE(panel->input(1)->geometry().right() + 1, panel->width() - 10);
        // The two rows sit 30 pixels apart, from y 10 and 40, and the buttons sit below them at y
        // 80.
        QCOMPARE(panel->enterButton()->y(), 80);
        QCOMPARE(panel->modifyButton()->y(), 80);
        // "录入" makes the boxes anew, empty.
        auto box = [panel](int i) { return qobject_cast<QLineEdit*>(panel->input(i)); };
        QCOMPARE(box(0)->placeholderText(), q("输入.."));
        // "pc" is entered twice: the grid gets three rows, but the key-value menu holds only the
        // two distinct values.
        for (const char* name : {"pc", "mac", "pc"}) {
            QTest::keyClicks(box(0), q(name));
            typeText(box(1), q("备注") + q(name));
            QTest::mouseClick(panel->enterButton(), Qt::LeftButton);
            QVERIFY(box(0)->text().isEmpty());
            QVERIFY(box(1)->text().isEmpty());
        }
        RecordGrid& grid = program.grid();
        QCOMPARE(grid.rowCount(), 3);
        QCOMPARE(grid.cellText(2, 1), std::string("mac"));
        QCOMPARE(stored(program, 3, 3), utf8ToGbk("备注pc"));
        // Two value nodes under 平台, in the order they came.
        QCOMPARE(panel->keyValueMenu(0)->actions().size(), 2);

        // A click on row 2 fills the panel; 修改 writes it back into that record.
        QWidget* data = program.window().dataCanvas()->widget();
        // One row height plus 10 pixels down lands inside the second row, which holds "mac".
        QTest::mouseClick(data, Qt::LeftButton, Qt::NoModifier, QPoint(40, grid.rowHeight() + 10));
        // The boxes are fetched after the click, because 录入 rebuilds them.
        QLineEdit* box1 = box(0);
        QLineEdit* box2 = box(1);
        QCOMPARE(box1->text(), q("mac"));
        QCOMPARE(box2->text(), q("备注mac"));
        box2->setText(q("改了"));
        QTest::mouseClick(panel->modifyButton(), Qt::LeftButton);
        QCOMPARE(stored(program, 2, 3), utf8ToGbk("改了"));
        QCOMPARE(grid.cellText(2, 3), utf8ToGbk("改了"));
        QCOMPARE(box2->text(), q("改了"));

        // The key-value menu's choice fills the key box.
        box1->clear();
        // The menu is returned as an owning pointer and deleted at the end of scope; action 1 is
        // "mac", the second value to arrive.
        std::unique_ptr<QMenu> menu = panel->keyValueMenu(0);
        menu->actions().at(1)->trigger();
        QCOMPARE(box1->text(), q("mac"));
        CHECK_DIALOGS(program);
    }

    void boxesTakeOnlyWhatTheirFieldsCanStore() {
        ProgramUnderTest program;
        startWithForms(
            program,
            {{"V",
              {field("名", FieldType::Text, 6), field("数", FieldType::Integer, 0),
               field("价", FieldType::Decimal, 0), field("日", FieldType::DateTime, 0)}}},
            0);
        EntryPanelWindow* panel = newListWithPanel(program);
        QVERIFY(panel);
        auto box = [panel](int i) { return qobject_cast<QLineEdit*>(panel->input(i)); };
        // Typing stops at the field's length in GBK bytes; a paste is cut at a character.
        typeText(box(0), q("ab一二三"));
        QCOMPARE(box(0)->text(), q("ab一二"));
        box(0)->setText(q("一二三"));
        // "一二三" already fills all 6 bytes, so the "a" typed after 一 is refused.
        box(0)->setCursorPosition(1);
        typeText(box(0), q("a"));
        QCOMPARE(box(0)->text(), q("一二三"));
        box(0)->clear();
        QApplication::clipboard()->setText(q("x一二三"));
        // "x一二三" would take 7 bytes, so the paste is cut to "x一二", 5 bytes, because 三 would need 2
        // more.
        box(0)->paste();
        QCOMPARE(box(0)->text(), q("x一二"));

        // In every case the text stays as typed; `red` means the box carries both a tooltip and a
        // style sheet. Twenty nines are beyond even a 64-bit integer, "." alone is no number,
        // month 13 is no date, and an empty date is not marked.
        struct Case {
            int box;
            const char* text;
            bool red;
        } cases[] = {
            {1, "99999999999999999999", true},
            {1, "-12", false},
            {2, ".", true},
            {2, "1.5", false},
            {3, "f", true},
            {3, "2024-13-45", true},
            {3, "2024-3-13", false},
            {3, "", false},
        };
        for (const Case& c : cases) {
            box(c.box)->clear();
            QTest::keyClicks(box(c.box), q(c.text));
            QCOMPARE(box(c.box)->text(), q(c.text));
            QCOMPARE(!box(c.box)->toolTip().isEmpty(), c.red);
            QCOMPARE(!box(c.box)->styleSheet().isEmpty(), c.red);
        }
        // An invalid date at 录入 shows the message, adds no record and keeps every box's text for
        // correction. Once the date is corrected, the record stores the date rewritten as
        // 2024年3月13日.
        box(3)->setText(q("2024-13-45"));
        program.dialogs.expectMessage(
            GBK("【日】不是有效的日期时间（例如 2024-3-13 或 2024-3-13 10:05），请改正后再试！"),
            MessageIcon::Exclamation);
        QTest::mouseClick(panel->enterButton(), Qt::LeftButton);
        QCOMPARE(recordCountOf(*program.context().lists->table()), 0);
        QCOMPARE(box(0)->text(), q("x一二"));
        QCOMPARE(box(3)->text(), q("2024-13-45"));
        box(3)->setText(q("2024-3-13"));
        QTest::mouseClick(panel->enterButton(), Qt::LeftButton);
        QCOMPARE(recordCountOf(*program.context().lists->table()), 1);
        QCOMPARE(stored(program, 1, 1), utf8ToGbk("x一二"));
        QCOMPARE(stored(program, 1, 4), utf8ToGbk("2024年3月13日"));
        CHECK_DIALOGS(program);
    }

    void linkValuesAndAListSwitchRebuildThePanel() {
        ProgramUnderTest program;
        startWithForms(
            program,
            {{"K", {field("链接", FieldType::Link, 0, true), field("数", FieldType::Integer, 0)}},
             {"M", {field("a", FieldType::Text, 5)}}},
            0);
        EntryPanelWindow* panel = newListWithPanel(program);
        // The key link field gets two boxes, a title and an address, so two fields give three
        // inputs.
        QCOMPARE(panel->inputCount(), 3);
        QCOMPARE(qobject_cast<QLineEdit*>(panel->input(1))->placeholderText(),
                 q("输入链接的网址.."));
        QTest::keyClicks(panel->input(1), "http://127.0.0.1/a");
        QTest::keyClicks(panel->input(2), "x12");  // the integer box takes digits only
        QTest::mouseClick(panel->enterButton(), Qt::LeftButton);
        // Only the address was typed, so the stored title||address pair takes the host as its
        // title.
        QCOMPARE(stored(program, 1, 1), std::string("127.0.0.1||http://127.0.0.1/a"));
        QCOMPARE(stored(program, 1, 2), std::string("12"));
        std::unique_ptr<QMenu> menu = panel->keyValueMenu(0);
        QCOMPARE(menu->actions().size(), 1);
        // Picking the single key value fills both link boxes, splitting the stored pair.
        menu->actions().at(0)->trigger();
        QCOMPARE(qobject_cast<QLineEdit*>(panel->input(0))->text(), q("127.0.0.1"));
        QCOMPARE(qobject_cast<QLineEdit*>(panel->input(1))->text(), q("http://127.0.0.1/a"));

        // A list of the other form: the panel shows its one field.
        program.window().formSelectorBox()->setCurrentIndex(1);
        program.window().toolbar()->click(ToolbarButton::NewList);
        QCOMPARE(panel->inputCount(), 1);
        QCOMPARE(panel->input(0)->geometry().width(), 45);
        // No list shown: the panel closes.
        program.tree().select(-1);
        QTRY_VERIFY(!program.window().entryPanel());
        program.dialogs.expectMessage(GBK("请先在左侧选中一个列表再录入！"),
                                      MessageIcon::Exclamation);
        program.window().toolbar()->click(ToolbarButton::AddRecord);
        QVERIFY(!program.window().entryPanel());
        CHECK_DIALOGS(program);
    }
};

// QTEST_MAIN runs every private slot in turn. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(EntryWindowsTest)
#include "EntryWindowsTest.moc"
