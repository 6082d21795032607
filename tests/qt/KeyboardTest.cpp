// The keyboard on the real windows: the grid's keys, the menu of its current cell, Enter and F3 in
// the find box, Esc, Enter and Ctrl+Enter in the entry panel and the designer's focus.
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "app/ToolbarButtons.h"
#include "app/qt/FindBox.h"
#include "app/qt/MainToolbar.h"
#include "entry/qt/EntryPanelWindow.h"
#include "forms/FormLibraryStore.h"
#include "forms/qt/FormDesignerWindow.h"
#include "platform/TextCodec.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/QtCanvas.h"
#include "support/ProgramUnderTest.h"
#include "support/TableRecords.h"
#include "support/UserActions.h"

// Fails the calling test when the program's dialog recorder has noted any problems, with those
// problems one per line as the message; being a macro, its QVERIFY2 returns from the test slot
// itself, where a helper function would only return from the helper.
#define CHECK_DIALOGS(program)                       \
    QVERIFY2((program).dialogs.problems().isEmpty(), \
             qPrintable((program).dialogs.problems().join('\n')))

namespace {

// Starts the program with one list of n records: 平台 "p", 域名 "r1" … "rn", FTP "u||pw||hostN".
void startWithOneList(ProgramUnderTest& program, int n) {
    // QVERIFY inside this void helper returns only from the helper on failure, so a failed insert
    // or commit is reported while the calling test goes on.
    program.start();
    // The new list must exist before table() is read, so that the records go into its table.
    program.window().toolbar()->click(ToolbarButton::NewList);
    TableFile& table = *program.context().lists->table();
    // The inserts share one transaction that is committed only after all n have gone in; fields 1,
    // 2 and 4 are set and field 3 is left empty.
    Transaction batch(table);
    for (int i = 1; i <= n; ++i)
        QVERIFY(insertChanges(table, {{1, std::string("p")},
                                      {2, "r" + std::to_string(i)},
                                      {4, "u||pw||host" + std::to_string(i)}}));
    QVERIFY(batch.commit());
    // With the navigation marker set, selecting away from the tree (-1) and back to node 0 shows
    // the list anew, so the grid holds the n rows just committed, which every test below reads
    // from the grid.
    program.context().treeNavigation.lastOpenedListNode = TreeNavigation::kReloadList;
    program.tree().select(-1);
    program.tree().select(0);
}

// Gives the selected rows as copySelection fills them, counted from 1: after Shift+Home from rows
// 3 and 4 it is {1, 2, 3}.
std::vector<int> selection(RecordGrid& grid) {
    std::vector<int> rows;
    grid.copySelection(rows);
    return rows;
}

// A row as the copy gestures give it: the cells as shown, separated by commas.
std::string shownRow(RecordGrid& grid, int row) {
    // An empty string for a grid without columns; otherwise no comma before the first cell.
    std::string text;
    for (int c = 1; c <= grid.columnCount(); ++c)
        text += (c > 1 ? "," : "") + grid.cellText(row, c);
    return text;
}

// A point 10 pixels inside the cell's top-left corner, in the data canvas's own coordinates;
// topRowValue is how many rows are scrolled off the top, so with a row height of 30 and nothing
// scrolled, row 3 gives y = 2 * 30 + 10 = 70.
QPoint cellPoint(RecordGrid& grid, int row, int column) {
    return QPoint(grid.columnLeft(column) + 10,
                  (row - 1 - grid.topRowValue()) * grid.rowHeight() + 10);
}

// Pops up the current cell's menu with the keys given, notes its items and chooses `choose`; a
// menu that does not show within five seconds is noted as no items.
QStringList chooseInCellMenu(QWidget* grid, QKeyCombination keys, const QString& choose) {
    // The lambda holds shared pointers because it may outlive this call until its own deadline
    // passes; seen is read as soon as keyClick returns, so the timer has to fire while the key's
    // menu is still open inside that call.
    auto seen = std::make_shared<QStringList>();
    // The timer has no parent; deleteLater frees it once a menu was found or the deadline passed,
    // and until then it keeps polling every 20 milliseconds.
    auto* poll = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(5000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, seen, choose] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu && !deadline->hasExpired()) return;
        poll->deleteLater();
        if (!menu) return;
        // The items are noted before the menu closes, and the action is triggered only after
        // closing, so its effect does not happen with the menu still up; the first item with the
        // matching text wins, and when none matches nothing is triggered but the items are still
        // returned.
        for (QAction* action : menu->actions()) *seen << action->text();
        menu->close();
        for (QAction* action : menu->actions())
            if (action->text() == choose) return action->trigger();
    });
    // Started before the key press, so polling already runs when the menu appears.
    poll->start(20);
    QTest::keyClick(grid, keys.key(), keys.keyboardModifiers());
    return *seen;
}

}  // namespace

// Each test starts its own program, so no list, selection or window state carries over from one
// test to the next.
class KeyboardTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs once, before the first test, so all windows draw with the same fonts.
    void initTestCase() { installFontSubstitutes(); }

    void theGridTakesTheFocusAndMovesWithTheKeys() {
        ProgramUnderTest program;
        startWithOneList(program, 60);
        MainWindow& window = program.window();
        RecordGrid& grid = program.grid();
        QWidget* data = window.dataCanvas()->widget();
        QWidget* keys = window.headerCanvas()->widget();
        // Key events only reach the focus widget once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The find box takes the focus first, so the click has to move it to the grid.
        window.findBox()->setVisible(true);
        window.findBox()->findText()->setFocus();
        QTest::mouseClick(data, Qt::LeftButton, Qt::NoModifier, cellPoint(grid, 3, 2));
        // The keys go to the header canvas's widget, not to the data canvas that was clicked, so
        // every key below is sent there.
        QCOMPARE(QApplication::focusWidget(), keys);
        QCOMPARE(selection(grid), std::vector<int>{3});
        const int visible = grid.visibleRowCount();
        // Fewer than 40 visible rows out of 60 means the steps have to page and scroll; more than
        // 3 keeps the first steps from scrolling.
        QVERIFY(visible > 3 && visible < 40);

        struct Step {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            std::vector<int> selected;
        };
        // Page Down and Page Up move by one row less than fit: with 20 visible rows, page is 19,
        // so the steps reach rows 20, 39 and back to 20.
        const int page = visible - 1;
        const Step steps[] = {
            {Qt::Key_Down, Qt::NoModifier, {4}},
            {Qt::Key_Up, Qt::NoModifier, {3}},
            {Qt::Key_Down, Qt::ShiftModifier, {3, 4}},
            {Qt::Key_Down, Qt::ShiftModifier, {3, 4, 5}},
            {Qt::Key_Up, Qt::ShiftModifier, {3, 4}},
            {Qt::Key_Home, Qt::ShiftModifier, {1, 2, 3}},
            {Qt::Key_PageDown, Qt::NoModifier, {1 + page}},
            {Qt::Key_PageDown, Qt::NoModifier, {1 + 2 * page}},
            {Qt::Key_PageUp, Qt::NoModifier, {1 + page}},
            {Qt::Key_End, Qt::NoModifier, {60}},
            {Qt::Key_Down, Qt::NoModifier, {60}},
            {Qt::Key_Home, Qt::NoModifier, {1}},
            {Qt::Key_Up, Qt::NoModifier, {1}},
        };
        // After each key the whole selection is checked, then that the current row is in view,
        // that is, in (top, top + visible].
        for (const Step& step : steps) {
            QTest::keyClick(keys, step.key, step.mods);
            QCOMPARE(selection(grid), step.selected);
            // The row the keys moved to is in view.
            const int current = grid.currentRow();
            QVERIFY2(current > grid.topRowValue() && current <= grid.topRowValue() + visible,
                     qPrintable(QString::number(current)));
        }
        // Home has left the view at the top again.
        QCOMPARE(grid.topRowValue(), 0);
        QTest::keyClick(keys, Qt::Key_End);
        // End scrolls the last row to the bottom: with 20 visible rows the top value is 40.
        QCOMPARE(grid.topRowValue(), 60 - visible);

        // Ctrl+A is 全选记录, Delete is 移除记录 with its question.
        QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(selection(grid).size(), size_t(60));
        // With the view at the end, row 59 is on screen; the click leaves it alone selected in
        // place of all 60.
        QTest::mouseClick(data, Qt::LeftButton, Qt::NoModifier, cellPoint(grid, 59, 2));
        // The first question is answered Cancel and nothing goes; the second uses the default
        // answer and removes the one row.
        program.dialogs.expectMessage(GBK("确定要移除选中的记录吗？"), MessageIcon::Exclamation,
                                      MessageAnswer::Cancel);
        QTest::keyClick(keys, Qt::Key_Delete);
        QCOMPARE(grid.rowCount(), 60);
        program.dialogs.expectMessage(GBK("确定要移除选中的记录吗？"), MessageIcon::Exclamation);
        QTest::keyClick(keys, Qt::Key_Delete);
        QCOMPARE(grid.rowCount(), 59);
        // The removal reaches the stored table, not just the grid.
        QCOMPARE(recordCountOf(*program.context().lists->table()), 59);
        CHECK_DIALOGS(program);
    }

    void theGridIsInTheTabOrder() {
        ProgramUnderTest program;
        startWithOneList(program, 3);
        MainWindow& window = program.window();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget* keys = window.headerCanvas()->widget();
        QWidget* start = QApplication::focusWidget();
        QVERIFY(start);
        bool reached = false;
        // Each Tab is sent to whatever has the focus at the time; 40 presses bound the search so
        // that a grid outside the tab order fails rather than loops.
        for (int i = 0; i < 40 && !reached; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached = QApplication::focusWidget() == keys;
        }
        QVERIFY(reached);
    }

    void ctrlCAndTheCellMenuCopyAsTheAltGesturesDo() {
        ProgramUnderTest program;
        startWithOneList(program, 5);
        MainWindow& window = program.window();
        RecordGrid& grid = program.grid();
        QWidget* data = window.dataCanvas()->widget();
        QWidget* keys = window.headerCanvas()->widget();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QClipboard* clipboard = QApplication::clipboard();

        // A click on row 2 and Shift+Down select rows 2 and 3; the clipboard is cleared so only
        // this copy is compared.
        QTest::mouseClick(data, Qt::LeftButton, Qt::NoModifier, cellPoint(grid, 2, 2));
        QTest::keyClick(keys, Qt::Key_Down, Qt::ShiftModifier);
        clipboard->clear();
        QTest::keyClick(keys, Qt::Key_C, Qt::ControlModifier);
        // Copied rows are joined by CR LF, each in the comma form of shownRow.
        const QString twoRows = toQString(shownRow(grid, 2) + "\r\n" + shownRow(grid, 3));
        QCOMPARE(clipboard->text(), twoRows);
        // Alt+right-click on the selection copies the same.
        clipboard->clear();
        QTest::mouseClick(data, Qt::RightButton, Qt::AltModifier, cellPoint(grid, 2, 2));
        QCOMPARE(clipboard->text(), twoRows);

        const QString copyCell = toQString(GBK("复制单元格"));
        const QString copyRow = toQString(GBK("复制整行"));
        const QString copyLink = toQString(GBK("复制链接"));
        const QString openLink = toQString(GBK("打开链接"));
        // Column 4 holds the FTP field set in startWithOneList, so only there are the two link
        // items offered, and its link copy is not the stored text.
        struct Case {
            int row, column;
            QKeyCombination keys;
            QString choose;
            QStringList offered;
            QString copied;
        };
        const Case cases[] = {
            {4, 2, Qt::Key_Menu, copyCell, {copyCell, copyRow}, QStringLiteral("r4")},
            {4,
             2,
             Qt::SHIFT | Qt::Key_F10,
             copyRow,
             {copyCell, copyRow},
             toQString(shownRow(grid, 4))},
            {5,
             4,
             Qt::Key_Menu,
             copyLink,
             {copyCell, copyRow, copyLink, openLink},
             QStringLiteral("FTP://u:pw@host5")},
        };
        for (const Case& c : cases) {
            // The left click on column 2 selects the row before any right click.
            QTest::mouseClick(data, Qt::LeftButton, Qt::NoModifier, cellPoint(grid, c.row, 2));
            if (c.column != 2) {
                // The cell clicked last is current: a right click makes column 4's cell current.
                QTest::mouseClick(data, Qt::RightButton, Qt::NoModifier,
                                  cellPoint(grid, c.row, c.column));
            }
            clipboard->clear();
            // The keys go to the header canvas's widget, which holds the focus after the clicks.
            QCOMPARE(chooseInCellMenu(keys, c.keys, c.choose), c.offered);
            QCOMPARE(clipboard->text(), c.copied);
        }
        CHECK_DIALOGS(program);
    }

    void enterInTheFindBoxFindsAndF3FindsAgain() {
        ProgramUnderTest program;
        startWithOneList(program, 30);
        MainWindow& window = program.window();
        RecordGrid& grid = program.grid();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.toolbar()->click(ToolbarButton::FindRecords);
        QLineEdit* box = window.findBox()->findText();
        box->setFocus();
        // Rows r3 to r19 do not contain "r2", so Enter finds row 2 and F3 goes on to r20, then
        // r21.
        QTest::keyClicks(box, "r2");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(selection(grid), std::vector<int>{2});
        QTest::keyClick(box, Qt::Key_F3);
        QCOMPARE(selection(grid), std::vector<int>{20});
        // F3 finds again from the grid too, not only from the find box.
        QTest::keyClick(window.headerCanvas()->widget(), Qt::Key_F3);
        QCOMPARE(selection(grid), std::vector<int>{21});
        CHECK_DIALOGS(program);
    }

    void notFoundShowsForASecondWhileTheWindowAnswers() {
        ProgramUnderTest program;
        startWithOneList(program, 3);
        MainWindow& window = program.window();
        window.toolbar()->click(ToolbarButton::FindRecords);
        QLineEdit* box = window.findBox()->findText();
        QPushButton* button = window.findBox()->findButton();
        QTest::keyClicks(box, "zz");
        QStringList captions;
        // Both timers fire while the Return key is still being handled, so that handling keeps the
        // window answering events, and text typed then reaches the box.
        QTimer::singleShot(300, [&] {
            captions << button->text();
            QTest::keyClicks(box, "y");
        });
        QTimer::singleShot(900, [&] { captions << button->text(); });
        QElapsedTimer shown;
        shown.start();
        QTest::keyClick(box, Qt::Key_Return);
        const qint64 elapsed = shown.elapsed();
        const QString notFound = toQString(GBK("找不到！"));
        QCOMPARE(captions, (QStringList{notFound, notFound}));
        QCOMPARE(box->text(), QStringLiteral("zzy"));  // typed while the caption showed
        // Enter returns only after the caption has been shown for about a second.
        QVERIFY2(elapsed >= 1000 && elapsed < 1500, qPrintable(QString::number(elapsed)));
        QCOMPARE(button->text(), toQString(GBK("查找")));
        CHECK_DIALOGS(program);
    }

    void escEnterAndCtrlEnterInTheEntryPanel() {
        ProgramUnderTest program;
        program.start();
        AppContext& app = program.context();
        // One form with three fields; the third, LongText, gets the multi-line box read below as
        // input 2.
        app.formLibrary = {{"F",
                            {{"a", FieldType::Text, 10, 0, false},
                             {"b", FieldType::Text, 10, 0, false},
                             {"c", FieldType::LongText, 100, 0, false}}}};
        // Saved, then the program restarted, so the library is loaded as at start.
        saveLibrary(app.formLibrary, app.settings, 0);
        program.restart();
        MainToolbar* toolbar = program.window().toolbar();
        toolbar->click(ToolbarButton::NewList);
        toolbar->click(ToolbarButton::AddRecord);
        EntryPanelWindow* panel = program.window().entryPanel();
        QVERIFY(panel);
        QVERIFY(QTest::qWaitForWindowActive(panel));
        auto* lines = qobject_cast<QPlainTextEdit*>(panel->input(2));
        QVERIFY(lines);
        // Enter in a one-line box goes on to the next box.
        panel->input(0)->setFocus();
        QTest::keyClicks(panel->input(0), "x1");
        QTest::keyClick(panel->input(0), Qt::Key_Return);
        QCOMPARE(panel->focusWidget(), panel->input(1));
        QTest::keyClicks(panel->input(1), "y1");
        // Keypad Enter moves on as Return does; neither records.
        QTest::keyClick(panel->input(1), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(panel->focusWidget(), lines);
        QCOMPARE(recordCountOf(*program.context().lists->table()), 0);
        // Ctrl+Enter is 录入 from a multi-line box and from a one-line one alike.
        QTest::keyClicks(lines, "z1");
        // Ctrl+Return records from the multi-line box, and grid row 1 shows the three values in
        // field order.
        QTest::keyClick(lines, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(recordCountOf(*program.context().lists->table()), 1);
        QCOMPARE(program.grid().cellText(1, 1), std::string("x1"));
        QCOMPARE(program.grid().cellText(1, 2), std::string("y1"));
        QCOMPARE(program.grid().cellText(1, 3), std::string("z1"));
        panel->input(0)->setFocus();
        QTest::keyClicks(panel->input(0), "x2");
        QTest::keyClick(panel->input(0), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(recordCountOf(*program.context().lists->table()), 2);
        // Esc closes the panel.
        QTest::keyClick(panel->input(0), Qt::Key_Escape);
        // QTRY_VERIFY polls until the panel is gone, as the close need not be finished when the
        // key returns.
        QTRY_VERIFY(!program.window().entryPanel());
        CHECK_DIALOGS(program);
    }

    void anAddedFieldIsNamedAtOnceAndEscClosesTheDesigner() {
        ProgramUnderTest program;
        program.start();
        program.window().toolbar()->click(ToolbarButton::FormDesigner);
        FormDesignerWindow* designer = program.window().formDesigner();
        QVERIFY(designer);
        QVERIFY(QTest::qWaitForWindowActive(designer));
        // The count before the click, so the new field is found at that index.
        const int fields = designer->fieldList()->count();
        QTest::mouseClick(designer->addFieldButton(), Qt::LeftButton);
        QCOMPARE(designer->focusWidget(), designer->fieldNameBox());
        // The name typed shows in the field list at once, without a confirming key.
        QTest::keyClicks(designer->focusWidget(), "P");
        QCOMPARE(designer->fieldList()->count(), fields + 1);
        QCOMPARE(designer->fieldList()->item(fields)->text(), QStringLiteral("P"));
        // Enter in the name box adds the next one, named next as well.
        QTest::keyClick(designer->fieldNameBox(), Qt::Key_Return);
        QCOMPARE(designer->focusWidget(), designer->fieldNameBox());
        QTest::keyClick(designer->focusWidget(), Qt::Key_Escape);
        // The designer is likewise polled until it is gone.
        QTRY_VERIFY(!program.window().formDesigner());
        CHECK_DIALOGS(program);
    }
};

// Creates the application and runs each private slot as a test, initTestCase first.
QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
