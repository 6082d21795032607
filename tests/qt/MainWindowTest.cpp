// The main window on real widgets: lists created, shown and deleted from the toolbar, records
// removed, and the window's state kept across a restart.
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeView>
#include <QWheelEvent>
#include <QtTest>

#include "app/MainWindowLayout.h"
#include "app/ToolbarButtons.h"
#include "app/qt/FindBox.h"
#include "app/qt/MainToolbar.h"
#include "app/qt/SplitterBar.h"
#include "platform/TextCodec.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/QtCanvas.h"
#include "session/ListSession.h"
#include "support/FileReplaceCounter.h"
#include "support/ProgramUnderTest.h"
#include "support/TableRecords.h"

namespace {
// Converts the GBK strings that the tree and grid hold into QString, so the checks below can
// compare them with QString::fromUtf8 literals.
QString text(const std::string& gbk) {
    return toQString(gbk);
}

// Appends records to the open list, field 1 (平台) and field 2 (域名) given, and shows the list
// anew from the tree's node index.
void addRecords(ProgramUnderTest& program,
                const std::vector<std::pair<std::string, std::string>>& rows, int node = 0) {
    // Writes into the table of the list that is open now, so a list must already exist and be
    // shown (the callers click NewList first). All inserts share one Transaction and are committed
    // together.
    TableFile& table = *program.context().lists->table();
    Transaction batch(table);
    for (const auto& [platform, domain] : rows)
        QVERIFY(insertChanges(table, {{1, platform}, {2, domain}}));
    QVERIFY(batch.commit());
    // The reload marker and the deselect-then-select pair make the tree treat node as newly
    // opened, so the grid is rebuilt from the records just committed rather than kept as it was
    // shown before the inserts.
    program.context().treeNavigation.lastOpenedListNode = TreeNavigation::kReloadList;
    program.tree().select(-1);
    program.tree().select(node);
}

// Reads grid column c from top to bottom; grid rows are 1-based, so r runs from 1 to rowCount, and
// an empty grid yields an empty vector.
std::vector<std::string> column(RecordGrid& grid, int c) {
    std::vector<std::string> cells;
    for (int r = 1; r <= grid.rowCount(); ++r) cells.push_back(grid.cellText(r, c));
    return cells;
}

// Starts the program with one list of n records ("p", "r1") ... ("p", "rn"), shown.
void startWithOneList(ProgramUnderTest& program, int n) {
    // Every record gets platform "p", so the list has a single value node, and the domains r1..rn
    // let a check tell rows apart by their second column.
    program.start();
    program.window().toolbar()->click(ToolbarButton::NewList);
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 1; i <= n; ++i) rows.push_back({"p", "r" + std::to_string(i)});
    addRecords(program, rows);
}

// Flattens the tree in index order with depth dropped, converted to UTF-8 so it compares with
// literal vectors; list, key-field and value nodes mix, e.g. {"示例表单", "平台", "x", "y", "z"}.
std::vector<std::string> treeTexts(ListTree& tree) {
    std::vector<std::string> texts;
    for (int i = 0; i < tree.count(); ++i) texts.push_back(gbkToUtf8(tree.item(i).text));
    return texts;
}
}  // namespace

// Fails the test if the scripted dialogs recorded any problem, printing all of them one per line;
// each test ends with it so that an expected message that did not come is caught as well.
#define CHECK_DIALOGS(program)                       \
    QVERIFY2((program).dialogs.problems().isEmpty(), \
             qPrintable((program).dialogs.problems().join('\n')))

// Each slot builds its own ProgramUnderTest; restart() closes and starts the program again within
// the same test, which is how the checks see what was stored.
class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { installFontSubstitutes(); }

    // NewList with the default form builds a depth-1 list node and one depth-2 key-field node (平台,
    // value 1); the new list is selected at once and shown with 12 columns and no rows.
    void aListFromTheSampleFormShowsItsKeyFieldAndTwelveColumns() {
        ProgramUnderTest program;
        program.start();
        MainWindow& window = program.window();
        // The selector holds two entries: the sample form at index 0 and, at index 1, the entry
        // that newListWantsAFormChosen picks.
        QCOMPARE(window.formSelectorBox()->count(), 2);
        QCOMPARE(window.formSelectorBox()->currentText(), QString::fromUtf8("示例表单"));

        window.toolbar()->click(ToolbarButton::NewList);
        ListTree& tree = program.tree();
        QCOMPARE(tree.count(), 2);
        QCOMPARE(text(tree.item(0).text), QString::fromUtf8("示例表单"));
        QCOMPARE(tree.depth(0), 1);
        QCOMPARE(text(tree.item(1).text), QString::fromUtf8("平台"));
        QCOMPARE(tree.item(1).value, 1);
        QCOMPARE(tree.depth(1), 2);
        QCOMPARE(tree.selectedIndex(), 0);
        QCOMPARE(program.grid().columnCount(), 12);
        QCOMPARE(program.grid().rowCount(), 0);
        QCOMPARE(text(program.grid().columnTitle(12)), QString::fromUtf8("备注"));
        QVERIFY(window.toolbar()->button(ToolbarButton::DeleteList)->isEnabled());
        QCOMPARE(window.treeView()->currentIndex().data().toString(),
                 QString::fromUtf8("示例表单"));

        CHECK_DIALOGS(program);
    }

    // With the selector on index 1, NewList only shows the message, puts the selector back on
    // index 0 and creates no tree node.
    void newListWantsAFormChosen() {
        ProgramUnderTest program;
        program.start();
        MainWindow& window = program.window();
        window.formSelectorBox()->setCurrentIndex(1);  // the designer's item
        program.dialogs.expectMessage(GBK("请先选择一个表单，才能根据此表单新建一个列表！"),
                                      MessageIcon::Exclamation);
        window.toolbar()->click(ToolbarButton::NewList);
        QCOMPARE(window.formSelectorBox()->currentIndex(), 0);
        QCOMPARE(program.tree().count(), 0);
        CHECK_DIALOGS(program);
    }

    // Six records over three platform values: removing rows 2 and 5 (r2 "y", r5 "z") leaves "y"
    // still used by r4 but "z" unused, so only the "z" node disappears.
    void removingRecordsKeepsTheOtherRowsAndDropsVanishedValues() {
        ProgramUnderTest program;
        program.start();
        program.window().toolbar()->click(ToolbarButton::NewList);
        addRecords(program,
                   {{"x", "r1"}, {"y", "r2"}, {"x", "r3"}, {"y", "r4"}, {"z", "r5"}, {"x", "r6"}});
        RecordGrid& grid = program.grid();
        QCOMPARE(grid.rowCount(), 6);
        QCOMPARE(treeTexts(program.tree()),
                 (std::vector<std::string>{"示例表单", "平台", "x", "y", "z"}));

        // No row is selected yet, so RemoveRecords only warns; the row count checked after the
        // cancel below is still 6.
        program.dialogs.expectMessage(GBK("请先选择要移除的记录行！"), MessageIcon::Exclamation);
        program.window().toolbar()->click(ToolbarButton::RemoveRecords);

        // Both rows end up selected, as the removal of r2 and r5 below shows, so the second
        // selectRow adds to the selection here rather than replacing it.
        grid.selectRow(2);
        grid.selectRow(5);
        // Answering Cancel to the confirmation removes nothing.
        program.dialogs.expectMessage(GBK("确定要移除选中的记录吗？"), MessageIcon::Exclamation,
                                      MessageAnswer::Cancel);
        program.window().toolbar()->click(ToolbarButton::RemoveRecords);
        QCOMPARE(grid.rowCount(), 6);

        program.dialogs.expectMessage(GBK("确定要移除选中的记录吗？"), MessageIcon::Exclamation);
        program.window().toolbar()->click(ToolbarButton::RemoveRecords);
        QCOMPARE(column(grid, 2), (std::vector<std::string>{"r1", "r3", "r4", "r6"}));
        // The table itself lost the two records, not only the grid, which is why the same rows
        // come back after the restart.
        QCOMPARE(recordCountOf(*program.context().lists->table()), 4);
        QCOMPARE(treeTexts(program.tree()),
                 (std::vector<std::string>{"示例表单", "平台", "x", "y"}));
        // The list node at index 0 stays selected while its value nodes are rebuilt.
        QCOMPARE(program.tree().selectedIndex(), 0);

        // What is left shows the same after a restart.
        program.restart();
        QCOMPARE(column(program.grid(), 2), (std::vector<std::string>{"r1", "r3", "r4", "r6"}));
        CHECK_DIALOGS(program);
    }

    // The find box, the AutoWidth state and the splitter position are each changed before the
    // restart and each is expected back afterwards.
    void findBoxAutoWidthAndSplitterSurviveARestart() {
        ProgramUnderTest program;
        program.start();
        MainWindow& window = program.window();
        QVERIFY(window.toolbar()->isChecked(ToolbarButton::AutoWidth));
        QVERIFY(!window.findBoxVisible());
        // Taken with the find box hidden: the baseline for the 40-pixel shift the box causes.
        const int gridTop = program.grid().containerTop();
        window.toolbar()->click(ToolbarButton::FindRecords);
        QVERIFY(window.findBoxVisible());
        QCOMPARE(program.grid().containerTop(), gridTop + 40);
        window.toolbar()->click(ToolbarButton::AutoWidth);
        window.splitterMoved(400);

        program.restart();
        MainWindow& again = program.window();
        QVERIFY(again.findBoxVisible());
        QVERIFY(again.toolbar()->isChecked(ToolbarButton::FindRecords));
        QVERIFY(!again.toolbar()->isChecked(ToolbarButton::AutoWidth));
        QCOMPARE(again.splitterLeft(), 400);
        QCOMPARE(again.formSelectorBox()->width(), 400);
        QCOMPARE(again.treeView()->width(), 400);
        // 406 is the 400 of the splitter plus the splitter's own 6 pixels; the find box starts at
        // the same x.
        QCOMPARE(program.grid().containerLeft(), 406);
        QCOMPARE(program.grid().containerTop(), gridTop + 40);
        QCOMPARE(again.findBox()->x(), 406);

        // Hiding the find box again returns the grid to gridTop, so the shift belongs to the box,
        // not to the stored layout.
        again.toolbar()->click(ToolbarButton::FindRecords);
        QCOMPARE(program.grid().containerTop(), gridTop);
        CHECK_DIALOGS(program);
    }

    // The tree reads list, key field, list, key field; NewList selects the new list, hence index
    // 2, and the test then selects the second list's key-field node at index 3.
    void theSelectedNodeAndTheFindTextComeBack() {
        ProgramUnderTest program;
        program.start();
        program.window().toolbar()->click(ToolbarButton::NewList);
        program.window().toolbar()->click(ToolbarButton::NewList);
        QCOMPARE(treeTexts(program.tree()),
                 (std::vector<std::string>{"示例表单", "平台", "示例表单1", "平台"}));
        QCOMPARE(program.tree().selectedIndex(), 2);
        program.tree().select(3);
        program.window().findBox()->findText()->setText(QString::fromUtf8("要找的"));

        program.restart();
        // The key-field node is selected again after the restart, and the list shown is its
        // parent, 示例表单1.
        QCOMPARE(program.tree().selectedIndex(), 3);
        QCOMPARE(gbkToUtf8(program.context().currentList.name), std::string("示例表单1"));
        QCOMPARE(program.grid().columnCount(), 12);
        QCOMPARE(program.window().findBox()->findText()->text(), QString::fromUtf8("要找的"));
        // Top-level row 1 in the view's model is the second list, whose child was selected; its
        // node is expanded again.
        QVERIFY(program.window().treeView()->isExpanded(
            program.window().treeView()->model()->index(1, 0)));
        CHECK_DIALOGS(program);
    }

    // Deletion needs two confirmations: a Cancel on the first or on the second question leaves the
    // list, its one record and its nodes in place.
    void deletingTheOnlyListAsksTwiceAndEmptiesTheGrid() {
        ProgramUnderTest program;
        program.start();
        MainWindow& window = program.window();
        window.toolbar()->click(ToolbarButton::NewList);
        addRecords(program, {{"x", "r1"}});
        const std::string first = GBK("确定要删除【示例表单】列表吗？");
        const std::string second = GBK("请再次确认，真的要删除【示例表单】列表吗？");
        program.dialogs.expectMessage(first, MessageIcon::Exclamation, MessageAnswer::Cancel);
        window.toolbar()->click(ToolbarButton::DeleteList);
        program.dialogs.expectMessage(first, MessageIcon::Exclamation)
            .expectMessage(second, MessageIcon::Exclamation, MessageAnswer::Cancel);
        window.toolbar()->click(ToolbarButton::DeleteList);
        // Three nodes: the list, its key-field node and the value node "x".
        QCOMPARE(program.tree().count(), 3);
        QCOMPARE(program.grid().rowCount(), 1);

        program.dialogs.expectMessage(first, MessageIcon::Exclamation)
            .expectMessage(second, MessageIcon::Exclamation);
        window.toolbar()->click(ToolbarButton::DeleteList);
        // Once confirmed twice, the grid loses its columns too, the current list has no name and
        // DeleteList is disabled; the empty state also survives a restart.
        QCOMPARE(program.tree().count(), 0);
        QCOMPARE(program.grid().rowCount(), 0);
        QCOMPARE(program.grid().columnCount(), 0);
        QVERIFY(program.context().currentList.name.empty());
        QVERIFY(!window.toolbar()->button(ToolbarButton::DeleteList)->isEnabled());

        program.restart();
        QCOMPARE(program.tree().count(), 0);
        QCOMPARE(program.grid().columnCount(), 0);
        CHECK_DIALOGS(program);
    }

    // deleteItem removes a tree node without going through the toolbar's delete command.
    void aRemovedSelectionLeavesNothingSelectedAndLoadsNothing() {
        ProgramUnderTest program;
        program.start();
        MainWindow& window = program.window();
        window.toolbar()->click(ToolbarButton::NewList);
        window.toolbar()->click(ToolbarButton::NewList);
        ListTree& tree = program.tree();
        tree.select(0);
        QCOMPARE(gbkToUtf8(program.context().currentList.name), std::string("示例表单"));
        // The view must not pick a neighbour of its own accord, and show that list in the middle
        // of the removal.
        tree.deleteItem(0);
        // After the removal nothing is selected and the current list is still the removed one.
        QCOMPARE(tree.selectedIndex(), -1);
        QCOMPARE(gbkToUtf8(program.context().currentList.name), std::string("示例表单"));
        QVERIFY(!window.treeView()->currentIndex().isValid());
        // Index 0 now names the second list, so the first list's key-field node went together with
        // it.
        tree.select(0);
        QCOMPARE(gbkToUtf8(program.context().currentList.name), std::string("示例表单1"));
        QCOMPARE(window.treeView()->currentIndex(), window.treeView()->model()->index(0, 0));
        CHECK_DIALOGS(program);
    }

    // While session->checkRunning is set, each of the four commands only shows the PING message:
    // no list is made, the find box stays hidden and AutoWidth stays checked.
    void commandsAreRefusedWhileACheckRuns() {
        ProgramUnderTest program;
        program.start();
        program.context().session->checkRunning = true;
        // One expected message per click, so the four clicks need four messages queued one at a
        // time.
        for (int index : {ToolbarButton::NewList, ToolbarButton::FindRecords,
                          ToolbarButton::AutoWidth, ToolbarButton::ImportExport}) {
            program.dialogs.expectMessage(GBK("正在执行PING，不允许操作！"),
                                          MessageIcon::Exclamation);
            program.window().toolbar()->click(index);
        }
        QCOMPARE(program.tree().count(), 0);
        QVERIFY(!program.window().findBoxVisible());
        QVERIFY(program.window().toolbar()->isChecked(ToolbarButton::AutoWidth));
        // The flag is cleared before the dialog check and the end of the test.
        program.context().session->checkRunning = false;
        CHECK_DIALOGS(program);
    }

    // A plain click selects one row, Shift extends from the last plain click (4 to 7 gives 4, 5,
    // 6, 7), a new plain click starts over, and Ctrl adds a row.
    void clicksOnTheGridSelectRows() {
        ProgramUnderTest program;
        startWithOneList(program, 10);
        QtCanvas* canvas = program.window().dataCanvas();
        QWidget* data = canvas->widget();
        RecordGrid& grid = program.grid();
        // Row r's band begins at (r - 1) * rowHeight in the data canvas; y is 10 pixels into it,
        // e.g. row 4 with a 20-pixel row height gives y = 70.
        auto rowPoint = [&grid](int row) { return QPoint(40, (row - 1) * grid.rowHeight() + 10); };
        auto selection = [&grid] {
            std::vector<int> s;
            // copySelection fills s with the selected row numbers in ascending order: rows clicked
            // as 3 then 1 come back as {1, 3}.
            grid.copySelection(s);
            return s;
        };
        QTest::mouseClick(data, Qt::LeftButton, Qt::NoModifier, rowPoint(4));
        QCOMPARE(selection(), std::vector<int>{4});
        QTest::mouseClick(data, Qt::LeftButton, Qt::ShiftModifier, rowPoint(7));
        QCOMPARE(selection(), (std::vector<int>{4, 5, 6, 7}));
        QTest::mouseClick(data, Qt::LeftButton, Qt::NoModifier, rowPoint(3));
        QTest::mouseClick(data, Qt::LeftButton, Qt::ControlModifier, rowPoint(1));
        QCOMPARE(selection(), (std::vector<int>{1, 3}));
        program.window().toolbar()->click(ToolbarButton::SelectAll);
        QCOMPARE(selection().size(), size_t(10));
        // The selection shows: row 2's fill is the selection colour.
        const QImage image = canvas->snapshot();
        // y = rowHeight + 3 lies inside row 2, and every row is selected by then.
        QCOMPARE(image.pixelColor(40, grid.rowHeight() + 3), QColor(70, 130, 180));
        CHECK_DIALOGS(program);
    }

    // Each wheel event goes to the window's QWindow at a point over a different child widget; each
    // notch moves topRowValue by 4, whichever widget it is over.
    void theWheelAnywhereOverTheWindowScrollsTheGrid() {
        ProgramUnderTest program;
        startWithOneList(program, 100);
        MainWindow& window = program.window();
        // The events are sent to window.windowHandle() and use global positions, so the window
        // must be shown first.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto turn = [&window](QWidget* over, int delta) {
            const QPointF local(over->width() / 2.0, over->height() / 2.0);
            // The position is the centre of over mapped into window coordinates; only the angle
            // delta is set, vertically, and pixel delta stays empty.
            QWheelEvent wheel(over->mapTo(&window, local), over->mapToGlobal(local), QPoint(),
                              QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QCoreApplication::sendEvent(window.windowHandle(), &wheel);
        };
        RecordGrid& grid = program.grid();
        turn(window.dataCanvas()->widget(), -120);  // towards the user: down by 4 rows
        QCOMPARE(grid.topRowValue(), 4);
        turn(window.treeView(), -120);  // over the tree as well
        QCOMPARE(grid.topRowValue(), 8);
        turn(window.toolbar(), 120);
        QCOMPARE(grid.topRowValue(), 4);
        CHECK_DIALOGS(program);
    }

    // Records b, a, b, c create value nodes in first-seen order b, a, c; each removal rebuilds
    // them, so value nodes are looked up by text and never by a stored index.
    void removingRecordsKeepsTheListShownAndItsValueFoundByText() {
        ProgramUnderTest program;
        program.start();
        MainWindow& window = program.window();
        window.toolbar()->click(ToolbarButton::NewList);
        window.toolbar()->click(ToolbarButton::NewList);
        ListTree& tree = program.tree();
        // childWithText(-1, ...) searches the top level; the result is above 0 because the first
        // list holds index 0.
        const int second = tree.childWithText(-1, GBK("示例表单1"));
        QVERIFY(second > 0);
        addRecords(program, {{"b", "r1"}, {"a", "r2"}, {"b", "r3"}, {"c", "r4"}}, second);
        QCOMPARE(treeTexts(tree), (std::vector<std::string>{"示例表单", "平台", "示例表单1", "平台",
                                                            "b", "a", "c"}));
        RecordGrid& grid = program.grid();
        // The list's first child is its key-field node, and value nodes hang under that node.
        auto valueNode = [&](const char* text) {
            return tree.childWithText(tree.children(second).at(0), text);
        };
        auto remove = [&] {
            program.dialogs.expectMessage(GBK("确定要移除选中的记录吗？"),
                                          MessageIcon::Exclamation);
            window.toolbar()->click(ToolbarButton::RemoveRecords);
        };

        // Part of a value whose node comes back at another place: the same value stays shown.
        tree.select(valueNode("b"));
        // Selecting a value node shows only that value's records: b has r1 and r3.
        QCOMPARE(column(grid, 2), (std::vector<std::string>{"r1", "r3"}));
        grid.selectRow(1);
        remove();
        // With r1 gone, b's first record is r3, after a's r2, so the rebuilt order is a, b, c and
        // b's node moved, yet it stays selected by its text.
        QCOMPARE(treeTexts(tree), (std::vector<std::string>{"示例表单", "平台", "示例表单1", "平台",
                                                            "a", "b", "c"}));
        QCOMPARE(tree.selectedIndex(), valueNode("b"));
        QCOMPARE(column(grid, 2), std::vector<std::string>{"r3"});

        // A whole value: its list stays shown, all of it.
        tree.select(valueNode("a"));
        // Value "a" has only r2, so removing all shown rows leaves no "a" node; selection falls
        // back to the list node and the grid shows the whole list, r3 and r4.
        window.toolbar()->click(ToolbarButton::SelectAll);
        remove();
        QCOMPARE(treeTexts(tree),
                 (std::vector<std::string>{"示例表单", "平台", "示例表单1", "平台", "b", "c"}));
        QCOMPARE(tree.selectedIndex(), second);
        QCOMPARE(column(grid, 2), (std::vector<std::string>{"r3", "r4"}));
        CHECK_DIALOGS(program);
    }

    // The wheel event is sent straight to the selector while the tree view has the focus; the
    // index stays 0 and the selector does not take the focus.
    void theWheelChangesTheFormOnlyWhenTheSelectorHasTheFocus() {
        ProgramUnderTest program;
        program.start();
        MainWindow& window = program.window();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QComboBox* selector = window.formSelectorBox();
        QCOMPARE(selector->currentIndex(), 0);
        QVERIFY(selector->count() >= 2);
        const QPointF local(selector->width() / 2.0, selector->height() / 2.0);
        QWheelEvent wheel(local, selector->mapToGlobal(local), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        window.treeView()->setFocus();
        QApplication::sendEvent(selector, &wheel);
        QCOMPARE(selector->currentIndex(), 0);
        QVERIFY(!selector->hasFocus());
        CHECK_DIALOGS(program);
    }

    // The press on row 2 starts a drag; the move is delivered to the central widget, 3 pixels left
    // of the data canvas and at row 5's height, with LeftButton held in its button state.
    void aDragGoesOnOverTheWindowsOwnSurface() {
        ProgramUnderTest program;
        startWithOneList(program, 10);
        MainWindow& window = program.window();
        RecordGrid& grid = program.grid();
        const int rowHeight = grid.rowHeight();
        QTest::mousePress(window.dataCanvas()->widget(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(40, rowHeight + 10));  // row 2
        // The pointer leaves the canvases: moves over the window's own surface reach the grid in
        // the data canvas's coordinates.
        QWidget* surface = window.centralWidget();
        const QPoint dataOrigin = window.dataCanvas()->widget()->mapTo(surface, QPoint(0, 0));
        QMouseEvent move(
            QEvent::MouseMove, QPointF(dataOrigin.x() - 3, dataOrigin.y() + 4 * rowHeight + 10),
            surface->mapToGlobal(QPointF(dataOrigin.x() - 3, dataOrigin.y() + 4 * rowHeight + 10)),
            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &move);
        std::vector<int> selected;
        grid.copySelection(selected);
        // The drag selects from the pressed row to the row under the pointer: 2, 3, 4, 5.
        QCOMPARE(selected, (std::vector<int>{2, 3, 4, 5}));
        CHECK_DIALOGS(program);
    }

    void aListIsRenamedInPlaceOtherNodesAreNot() {
        ProgramUnderTest program;
        program.start();
        program.window().toolbar()->click(ToolbarButton::NewList);
        program.window().toolbar()->click(ToolbarButton::NewList);
        QAbstractItemModel* model = program.window().treeView()->model();
        const QModelIndex firstList = model->index(0, 0);
        // The first child of the first list node in the model is its key-field node.
        const QModelIndex keyField = model->index(0, 0, firstList);
        QVERIFY(model->flags(firstList) & Qt::ItemIsEditable);
        QVERIFY(!(model->flags(keyField) & Qt::ItemIsEditable));

        program.tree().select(0);
        // Renaming the selected list through the model with EditRole also renames the current
        // list.
        QVERIFY(model->setData(firstList, QString::fromUtf8("网站清单"), Qt::EditRole));
        QCOMPARE(firstList.data().toString(), QString::fromUtf8("网站清单"));
        QCOMPARE(gbkToUtf8(program.context().currentList.name), std::string("网站清单"));
        // The name of another list is taken, and a name that would read as a settings section
        // cannot be stored: each says why and the node keeps its name.
        program.dialogs.expectMessage(GBK("已有名为【示例表单1】的列表，请换一个名称！"),
                                      MessageIcon::Exclamation);
        // setData returns false on each refusal, after its message, and the node text checked
        // below is unchanged.
        QVERIFY(!model->setData(firstList, QString::fromUtf8("示例表单1"), Qt::EditRole));
        program.dialogs.expectMessage(GBK("名称不能以“[”开头！"), MessageIcon::Exclamation);
        QVERIFY(!model->setData(firstList, QString::fromUtf8("[主界面]"), Qt::EditRole));
        QCOMPARE(firstList.data().toString(), QString::fromUtf8("网站清单"));

        // The new name is stored: it heads the tree after a restart and the list still loads its
        // 12 columns.
        program.restart();
        QCOMPARE(program.window().treeView()->model()->index(0, 0).data().toString(),
                 QString::fromUtf8("网站清单"));
        QCOMPARE(program.grid().columnCount(), 12);
        CHECK_DIALOGS(program);
    }

    // A right tray click asks whether to exit: Cancel keeps the window, Ok ends the program; a
    // left click toggles the window's visibility.
    void theTraysExitQuestionCanBeCancelled() {
        ProgramUnderTest program;
        program.start();
        program.window().toolbar()->click(ToolbarButton::NewList);
        const std::string question = GBK("确定要退出本软件《澄溪·表单录入台》吗？");
        program.dialogs.expectMessage(question, MessageIcon::Question, MessageAnswer::Cancel);
        program.window().trayEvent(TrayIcon::Click::Right);
        QVERIFY(program.window().isVisible());
        program.window().trayEvent(TrayIcon::Click::Left);  // hides
        QVERIFY(!program.window().isVisible());
        program.window().trayEvent(TrayIcon::Click::Left);  // and shows again
        QVERIFY(program.window().isVisible());

        program.dialogs.expectMessage(question, MessageIcon::Question, MessageAnswer::Ok);
        program.window().trayEvent(TrayIcon::Click::Right);
        // Saved as a close saves: the selected node is there at the next start.
        program.restart();
        QCOMPARE(program.tree().selectedIndex(), 0);
        QCOMPARE(program.grid().columnCount(), 12);
        CHECK_DIALOGS(program);
    }

    // The splitter starts at x 304; pressed at local x 3 and moved to local x 99, it moves by 96,
    // to 400.
    void draggingTheSplitterMovesBothPanesAndIsStored() {
        ProgramUnderTest program;
        program.start();
        MainWindow& window = program.window();
        SplitterBar* splitter = window.splitter();
        QCOMPARE(splitter->x(), 304);
        QTest::mousePress(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(3, 50));
        QMouseEvent move(QEvent::MouseMove, QPointF(99, 50), splitter->mapToGlobal(QPointF(99, 50)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(splitter, &move);
        QTest::mouseRelease(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(99, 50));
        QCOMPARE(window.splitterLeft(), 400);
        QCOMPARE(splitter->x(), 400);
        QCOMPARE(window.treeView()->width(), 400);
        QCOMPARE(program.grid().containerLeft(), 406);
        // The position is stored under 分隔条位置 in the 主界面 section of the settings.
        program.context().settings.selectSection(GBK("主界面"));
        QCOMPARE(program.context().settings.readNumber(GBK("分隔条位置"), 0), 400.0);
        CHECK_DIALOGS(program);
    }

    // Every move of a long drag places the panes at once, but the settings file, rewritten whole
    // by each store, is written once: when the button is released.
    void aLongDragWritesTheSettingsOnceWhenItEnds() {
        // FileReplaceCounter counts how many times the settings file is replaced; it must be
        // watching before the drag starts.
        ProgramUnderTest program;
        program.start();
        MainWindow& window = program.window();
        SplitterBar* splitter = window.splitter();
        FileReplaceCounter writes(gbkToUtf8(settingsFilePath(program.context())));
        QVERIFY(writes.watching());
        // The start is fixed in global coordinates and each move's local position recomputed with
        // mapFromGlobal, because the splitter moves under the pointer and its local coordinates
        // shift with it.
        const QPointF start = splitter->mapToGlobal(QPointF(3, 50));
        QTest::mousePress(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(3, 50));
        for (int step = 1; step <= 80; ++step) {
            const QPointF global = start + QPointF(step, 0);
            QMouseEvent move(QEvent::MouseMove, splitter->mapFromGlobal(global), global,
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(splitter, &move);
            // Each one-pixel move resizes the tree at once: step 80 gives 304 + 80 = 384.
            QCOMPARE(window.treeView()->width(), 304 + step);
        }
        QCOMPARE(program.grid().containerLeft(), 384 + SplitterBar::kWidth);
        QCOMPARE(writes.count(), 0);
        // The release point is in the splitter's local coordinates and does not place it: after
        // the restart it is still at 384.
        QTest::mouseRelease(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(3, 50));
        QCOMPARE(writes.count(), 1);
        // A second release without a drag stores nothing again.
        QTest::mouseRelease(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(3, 50));
        QCOMPARE(writes.count(), 1);

        program.restart();
        QCOMPARE(program.window().splitterLeft(), 384);
        QCOMPARE(program.window().treeView()->width(), 384);
        CHECK_DIALOGS(program);
    }

    // A drag still open when the window closes is stored by the close.
    void aDragOpenAtCloseIsStored() {
        // One move of 50 pixels and no release; the restart closes the window, and the stored
        // position is 304 + 50 = 354.
        ProgramUnderTest program;
        program.start();
        SplitterBar* splitter = program.window().splitter();
        const QPointF global = splitter->mapToGlobal(QPointF(3 + 50, 50));
        QTest::mousePress(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(3, 50));
        QMouseEvent move(QEvent::MouseMove, splitter->mapFromGlobal(global), global, Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(splitter, &move);
        program.restart();
        QCOMPARE(program.window().splitterLeft(), 354);
        CHECK_DIALOGS(program);
    }

    // Asked to be tiny, the window stops where every control is still inside it.
    void aSmallWindowKeepsEveryControlInReach() {
        // resize(300, 100) asks for less than the window allows, and it stays larger in both
        // directions.
        ProgramUnderTest program;
        program.start();
        MainWindow& window = program.window();
        window.resize(300, 100);
        QVERIFY(window.width() > 300);
        QVERIFY(window.height() > 100);
        const QRect inside(0, 0, window.centralWidget()->width(), window.centralWidget()->height());
        // Tree view, splitter, selector and grid container each lie within the central widget and
        // keep a positive width.
        for (QWidget* w :
             {static_cast<QWidget*>(window.treeView()), static_cast<QWidget*>(window.splitter()),
              static_cast<QWidget*>(window.formSelectorBox()), window.gridContainer()->widget()}) {
            QVERIFY2(inside.contains(w->geometry()), qPrintable(w->objectName()));
            QVERIFY(w->width() > 0);
        }
        QVERIFY(program.grid().containerWidth() >= kMinimumGridWidth);
        CHECK_DIALOGS(program);
    }

    // A stored position that is damaged, or that was dragged in a wider window, must not put the
    // splitter out of reach and the grid out of sight.
    void aStoredSplitterOutsideTheWindowStaysInside() {
        // Each case writes raw text under 分隔条位置 and restarts: the kept position is clamped to
        // 0..1192 - 6, and the shown one also leaves kMinimumGridWidth for the grid, e.g. "5000"
        // is kept as 1186 and shown at widest.
        struct Case {
            const char* stored;
            int left;   // where it is kept
            int shown;  // where it stands: the grid keeps its least width beside it
        };
        // The farthest right the splitter can stand in a 1192-pixel window with its 6 pixels and
        // the grid's least width beside it.
        const int widest = 1192 - 6 - kMinimumGridWidth;
        const Case cases[] = {{"1e300", 1192 - 6, widest},
                              {"5000", 1192 - 6, widest},
                              {"-40", 0, 0},
                              {"-1e300", 0, 0}};
        for (const Case& c : cases) {
            ProgramUnderTest program;
            program.start();
            program.context().settings.selectSection(GBK("主界面"));
            QVERIFY(program.context().settings.writeText(GBK("分隔条位置"), c.stored));
            program.restart();
            MainWindow& window = program.window();
            // The window stays 1192 wide in every case, so a stored position never widens it; the
            // tree is as wide as the shown position and the grid fills the rest.
            QCOMPARE(window.width(), 1192);
            QCOMPARE(window.splitterLeft(), c.left);
            QCOMPARE(window.splitter()->x(), c.shown);
            QCOMPARE(program.grid().containerLeft(), c.shown + 6);
            QCOMPARE(program.grid().containerWidth(), 1192 - c.shown - 6);
            QCOMPARE(window.treeView()->width(), c.shown);
            CHECK_DIALOGS(program);
        }
    }
};

// Creates the application and runs each private slot of MainWindowTest as a test, initTestCase
// first.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
