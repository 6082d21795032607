// A new user's first hour in one run of the real program: started in an empty folder, driven
// through its windows with clicks and keys, its real message boxes answered, then closed and
// started again; what the window shows and what lies on disk are checked at the end.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "app/AppContext.h"
#include "app/ToolbarButtons.h"
#include "app/qt/FindBox.h"
#include "app/qt/MainToolbar.h"
#include "app/qt/MainWindow.h"
#include "app/qt/Program.h"
#include "app/qt/SplitterBar.h"
#include "entry/qt/EntryPanelWindow.h"
#include "fields/FieldText.h"
#include "forms/qt/FormDesignerWindow.h"
#include "lists/ListTreeController.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"
#include "support/DialogAnswers.h"
#include "support/DropFiles.h"
#include "support/LoopbackHttpServer.h"
#include "support/StoredFiles.h"
#include "support/UserActions.h"

namespace {
const QString kSettingsFile = QStringLiteral("澄溪·表单录入台.ini");
const QString kDataFolder = QStringLiteral("程序数据");
const QString kTreeFile = QStringLiteral("程序数据/树型框数据.AI");

QStringList gridColumn(RecordGrid& grid, int column) {
    QStringList cells;
    for (int row = 1; row <= grid.rowCount(); ++row)
        cells << QString::fromStdString(gbkToUtf8(grid.cellText(row, column)));
    return cells;
}

// A field of the form the user designs: its name, its type as the designer lists it, and whether it
// is a key.
struct DesignedField {
    QString name;
    QString type;
    bool key = false;
};

// What the user types into the panel for one record, by the panel's boxes in order; the 名称 box
// empty means it is picked from its "▼" menu, as `pickedName`.
struct TypedRecord {
    QStringList boxes;
    QString pickedName;  // empty: the name is typed, not picked from the key-value menu
};

// The HTTP status at the end of a field check's result text, or -1 when the cell holds none.
int checkedStatus(const QString& cell) {
    const QString marker = QStringLiteral("(状态码:");
    const qsizetype at = cell.indexOf(marker);
    return at < 0 ? -1 : cell.mid(at + marker.size()).section(')', 0, 0).toInt();
}

QStringList reversed(QStringList list) {
    std::reverse(list.begin(), list.end());
    return list;
}
}  // namespace

#define CHECK_BOXES() \
    QVERIFY2(answers_.problems().isEmpty(), qPrintable(answers_.problems().join('\n')))

class FirstHourTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { installFontSubstitutes(); }

    void aNewUsersFirstHour() {
        QVERIFY(folder_.isValid());
        for (auto step :
             {&FirstHourTest::firstStartSeedsTheSampleForm,
              &FirstHourTest::aFormWithEveryTypeIsDesigned, &FirstHourTest::twoListsFromTheNewForm,
              &FirstHourTest::recordsGoInThroughThePanel,
              &FirstHourTest::theFieldCheckAsksTheLocalServer,
              &FirstHourTest::aValueNodeFiltersTheRecords,
              &FirstHourTest::aColumnTitleSortsBothWays, &FirstHourTest::selectedRecordsAreRemoved,
              &FirstHourTest::theListIsExportedToCsv,
              &FirstHourTest::theFindBarFindsInTheRecordsAndInTheTree,
              &FirstHourTest::theExportIsImportedIntoTheOtherList,
              &FirstHourTest::aUtf8FileIsDroppedOnTheGrid,
              &FirstHourTest::theSecondListIsRenamedInPlace,
              &FirstHourTest::theWindowIsArrangedAndClosed,
              &FirstHourTest::theFilesOnDiskHoldEverything,
              &FirstHourTest::theNextStartShowsEverythingAsItWas}) {
            (this->*step)();
            if (QTest::currentTestFailed()) return;
        }
    }

  private:
    QString path(const QString& name) const { return folder_.filePath(name); }
    MainWindow& window() { return *program_->window(); }
    RecordGrid& grid() { return program_->context()->grid; }
    QAbstractItemModel* tree() { return window().treeView()->model(); }

    void start() {
        program_ = std::make_unique<Program>();
        // A folder of its own, so that no other run answers the single-instance probe.
        QVERIFY(program_->start(toGbk(folder_.path())));
        QVERIFY(QTest::qWaitForWindowExposed(program_->window()));
    }

    void click(int button) {
        clickToolbarButton(window().toolbar(), window().toolbar()->button(button));
    }
    void clickNode(const QStringList& nodePath) {
        const QModelIndex node = treeNode(tree(), nodePath);
        QVERIFY2(node.isValid(), qPrintable("no node " + nodePath.join('/')));
        clickTreeNode(window().treeView(), node);
    }
    QPoint rowPoint(int row) { return QPoint(30, (row - 1) * grid().rowHeight() + 10); }
    QPoint titlePoint(int column) {
        return QPoint((grid().columnLeft(column) + grid().columnRight(column)) / 2,
                      grid().headerHeight() / 2);
    }
    // A typed text with the local server's address in place of "SERVER".
    QString address(const QString& text) const {
        return QString(text).replace(QStringLiteral("SERVER"),
                                     QString::fromStdString(server_.url("")));
    }
    QList<int> checkedStatuses() {
        QList<int> statuses;
        for (const QString& cell : gridColumn(grid(), 12)) statuses << checkedStatus(cell);
        return statuses;
    }
    int rowShowing(int column, const QString& text) {
        return gridColumn(grid(), column).indexOf(text) + 1;
    }

    void firstStartSeedsTheSampleForm() {
        QVERIFY(QDir(folder_.path()).isEmpty());
        start();
        QComboBox* selector = window().formSelectorBox();
        QCOMPARE(selector->currentText(), QStringLiteral("示例表单"));
        QCOMPARE(tree()->rowCount(), 0);
        const StoredSections settings = readSettingsFile(path(kSettingsFile));
        QCOMPARE(settings["表单库"]["1_名称"], QStringLiteral("示例表单"));
        QCOMPARE(settings["表单库"]["数量"], QStringLiteral("1"));
        QCOMPARE(settings["表单库"]["1_字段"].toStdString(), gbkToUtf8(sampleFieldText()));
        QVERIFY(!settings.contains("(bad line ends)"));
    }

    void aFormWithEveryTypeIsDesigned() {
        click(ToolbarButton::FormDesigner);
        FormDesignerWindow* designer = window().formDesigner();
        QVERIFY(designer);
        QVERIFY(QTest::qWaitForWindowExposed(designer));
        QTest::mouseClick(designer->addFormButton(), Qt::LeftButton);
        typeText(designer->formNameBox(), kForm);
        for (const DesignedField& field : kFields) {
            QTest::mouseClick(designer->addFieldButton(), Qt::LeftButton);
            typeText(designer->fieldNameBox(), field.name);
            chooseWithKeys(designer->typeBox(), field.type);
            QCOMPARE(designer->typeBox()->currentText(), field.type);
            if (field.key) QTest::mouseClick(designer->keyBox(), Qt::LeftButton);
        }
        // The PING field checks the addresses of the 地址 field.
        QVERIFY(designer->linkBox()->isVisible());
        chooseWithKeys(designer->linkBox(), QStringLiteral("地址"));
        QCOMPARE(designer->fieldList()->count(), int(kFields.size()));
        designer->close();

        const StoredSections settings = readSettingsFile(path(kSettingsFile));
        QCOMPARE(settings["表单库"]["数量"], QStringLiteral("2"));
        QCOMPARE(settings["表单库"]["2_名称"], kForm);
        const std::vector<FieldSpec> stored =
            parseFormFieldText(utf8ToGbk(settings["表单库"]["2_字段"].toStdString()));
        QCOMPARE(stored.size(), kFields.size());
        const int32_t types[] = {FieldType::Text,     FieldType::Text,         FieldType::DateTime,
                                 FieldType::Integer,  FieldType::Decimal,      FieldType::Logical,
                                 FieldType::LongText, FieldType::FreeDateTime, FieldType::Link,
                                 FieldType::FtpLink,  FieldType::QqLink,       FieldType::Ping};
        for (size_t i = 0; i < stored.size(); ++i) {
            QCOMPARE(QString::fromStdString(gbkToUtf8(stored[i].name)), kFields[i].name);
            QCOMPARE(stored[i].type, types[i]);
            QCOMPARE(stored[i].key, kFields[i].key);
        }
        QCOMPARE(stored.back().link, 2);
        QCOMPARE(window().formSelectorBox()->itemText(1), kForm);
    }

    void twoListsFromTheNewForm() {
        chooseWithKeys(window().formSelectorBox(), kForm);
        QVERIFY(!window().formDesigner());
        click(ToolbarButton::NewList);
        click(ToolbarButton::NewList);
        QCOMPARE(treeOutline(tree()),
                 (QStringList{"全类型", "  名称", "  网站", "全类型1", "  名称", "  网站"}));
        QCOMPARE(grid().columnCount(), int(kFields.size()));
        for (const char* file : {"全类型.edb", "全类型.edt", "全类型1.edb", "全类型1.edt"})
            QVERIFY2(QFile::exists(path(kDataFolder + '/' + QString::fromUtf8(file))), file);
    }

    void recordsGoInThroughThePanel() {
        clickNode({kForm});
        click(ToolbarButton::AddRecord);
        EntryPanelWindow* panel = window().entryPanel();
        QVERIFY(panel);
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        // One box a part of each field; the PING field is the check's to fill.
        QCOMPARE(panel->inputCount(), 15);
        for (const TypedRecord& record : kRecords) {
            if (!record.pickedName.isEmpty()) {
                clickInNextPopupMenu(record.pickedName);
                QTest::mouseClick(panel->keyButton(0), Qt::LeftButton);
            }
            for (int i = 0; i < record.boxes.size(); ++i) {
                QWidget* box = panel->input(i);
                if (auto* check = qobject_cast<QCheckBox*>(box)) {
                    if (record.boxes[i] == "真") QTest::mouseClick(check, Qt::LeftButton);
                } else if (!record.boxes[i].isEmpty()) {
                    typeText(box, address(record.boxes[i]));
                }
            }
            QTest::mouseClick(panel->enterButton(), Qt::LeftButton);
        }
        QCOMPARE(gridColumn(grid(), 1), (QStringList{"京东", "淘宝", "京东", "百度"}));
        QCOMPARE(gridColumn(grid(), 4), (QStringList{"3", "12", "7", "100"}));
        QCOMPARE(gridColumn(grid(), 9),
                 (QStringList{"京东首页", "淘宝首页", "京东手机", "百度首页"}));
        QCOMPARE(gridColumn(grid(), 11), (QStringList{"客服", "", "", ""}));
        QCOMPARE(treeOutline(tree()),
                 (QStringList{"全类型", "  名称", "    京东", "    淘宝", "    百度", "  网站",
                              "    京东首页", "    淘宝首页", "    京东手机", "    百度首页",
                              "全类型1", "  名称", "  网站"}));
        panel->close();
    }

    // Every address is asked once; each row shows the status its address answered with.
    void theFieldCheckAsksTheLocalServer() {
        answers_.expectMessage(
            QStringLiteral("确定要执行PING字段的检测吗？这可能需要很久而且不能有其"
                           "他操作，如果需要停止可以再次点击本按钮。"),
            QMessageBox::Ok);
        click(ToolbarButton::Ping);
        QTRY_COMPARE(checkedStatuses(), (QList<int>{200, 404, 200, 200}));
        CHECK_BOXES();
        std::vector<std::string> asked = server_.targets();
        std::sort(asked.begin(), asked.end());
        QCOMPARE(asked, (std::vector<std::string>{"/bd", "/jd", "/jdm", "/tb"}));
    }

    void aValueNodeFiltersTheRecords() {
        clickNode({kForm, "名称", "京东"});
        QCOMPARE(gridColumn(grid(), 9), (QStringList{"京东首页", "京东手机"}));
        clickNode({kForm});
        QCOMPARE(grid().rowCount(), int(kRecords.size()));
    }

    // Numbers sort as numbers: 7 before 12 before 100.
    void aColumnTitleSortsBothWays() {
        QWidget* header = window().headerCanvas()->widget();
        QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, titlePoint(4));
        QCOMPARE(gridColumn(grid(), 4), (QStringList{"3", "7", "12", "100"}));
        QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, titlePoint(4));
        QCOMPARE(gridColumn(grid(), 4), reversed({"3", "7", "12", "100"}));
    }

    void selectedRecordsAreRemoved() {
        QWidget* data = window().dataCanvas()->widget();
        answers_.expectMessage(QStringLiteral("确定要移除选中的记录吗？"), QMessageBox::Cancel);
        QTest::mouseClick(data, Qt::LeftButton, Qt::NoModifier,
                          rowPoint(rowShowing(9, "京东手机")));
        QTest::mouseClick(data, Qt::LeftButton, Qt::ControlModifier,
                          rowPoint(rowShowing(9, "百度首页")));
        click(ToolbarButton::RemoveRecords);
        QCOMPARE(grid().rowCount(), int(kRecords.size()));

        answers_.expectMessage(QStringLiteral("确定要移除选中的记录吗？"), QMessageBox::Ok);
        click(ToolbarButton::RemoveRecords);
        CHECK_BOXES();
        QCOMPARE(gridColumn(grid(), 9), (QStringList{"淘宝首页", "京东首页"}));
        // Values whose last record went have no node any more.
        QCOMPARE(treeOutline(tree()), kFirstListOutline + kEmptySecondList);
    }

    // 导入导出, No for export, a file name typed into the real save dialog.
    void theListIsExportedToCsv() {
        const QString exported = path(QStringLiteral("导出.csv"));
        answers_.expectMessage(QStringLiteral("导入选[是]或直接拖放，导出选[否]，否则选[取消]"),
                               QMessageBox::No);
        answers_.expectFiles({exported});
        answers_.expectMessage(QStringLiteral("已导出：") + exported);
        click(ToolbarButton::ImportExport);
        CHECK_BOXES();
        const QByteArray bytes = fileBytes(exported);
        const QStringList lines =
            QString::fromStdString(gbkToUtf8(std::string_view(bytes.constData(), bytes.size())))
                .split(QStringLiteral("\r\n"));
        // A title line, one line a record shown, each ended by CR LF.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].startsWith(QStringLiteral("\"名称\",\"地址\"")));
        QVERIFY2(lines[1].startsWith(QStringLiteral("\"淘宝\",")), qPrintable(lines[1]));
        QVERIFY2(lines[2].startsWith(QStringLiteral("\"京东\",")), qPrintable(lines[2]));
        QCOMPARE(lines[3], QString());
    }

    // 查找记录 shows the find bar; 查找 selects the next matching record, then, with 查树 ticked,
    // the next matching tree item, whose records the grid then shows.
    void theFindBarFindsInTheRecordsAndInTheTree() {
        click(ToolbarButton::FindRecords);
        FindBox& find = *window().findBox();
        QVERIFY(find.isVisible());
        // Letters of another case, in the 地址 text of 京东 only.
        typeText(find.findText(), QStringLiteral("/JD"));
        QTest::mouseClick(find.findButton(), Qt::LeftButton);
        QCOMPARE(grid().firstSelectedRow(), rowShowing(1, "京东"));
        // Rows below the selection first, then from the top: the only match is found again.
        QTest::mouseClick(find.findButton(), Qt::LeftButton);
        QCOMPARE(grid().firstSelectedRow(), rowShowing(1, "京东"));
        // A link's address is not what the grid shows: no match, and the button says so for a
        // second while the window goes on.
        find.findText()->selectAll();
        typeText(find.findText(), QStringLiteral("127.0.0.1/tb"));
        QString captionDuringTheWait;
        QTimer::singleShot(300, [&] { captionDuringTheWait = find.findButton()->text(); });
        QTest::mouseClick(find.findButton(), Qt::LeftButton);
        QCOMPARE(captionDuringTheWait, QStringLiteral("找不到！"));
        QCOMPARE(find.findButton()->text(), QStringLiteral("查找"));
        QCOMPARE(grid().firstSelectedRow(), rowShowing(1, "京东"));

        QTest::mouseClick(find.searchTree(), Qt::LeftButton);
        QVERIFY(find.searchTree()->isChecked());
        find.findText()->selectAll();
        typeText(find.findText(), QStringLiteral("淘宝"));
        QTest::mouseClick(find.findButton(), Qt::LeftButton);
        QCOMPARE(window().treeView()->currentIndex(), treeNode(tree(), {kForm, "名称", "淘宝"}));
        QCOMPARE(gridColumn(grid(), 9), QStringList{"淘宝首页"});
        QTest::mouseClick(find.findButton(), Qt::LeftButton);
        QCOMPARE(window().treeView()->currentIndex(),
                 treeNode(tree(), {kForm, "网站", "淘宝首页"}));
        QCOMPARE(gridColumn(grid(), 1), QStringList{"淘宝"});

        // The bar as it was: empty, 查树 off, hidden; the whole list shown again.
        QTest::mouseClick(find.searchTree(), Qt::LeftButton);
        find.findText()->selectAll();
        QTest::keyClick(find.findText(), Qt::Key_Delete);
        click(ToolbarButton::FindRecords);
        QVERIFY(!find.isVisible());
        clickNode({kForm});
        QCOMPARE(gridColumn(grid(), 9), (QStringList{"京东首页", "淘宝首页"}));
    }

    // 导入导出, Yes for import, the export typed into the real open dialog: the other list of the
    // same form gets every value back, typed fields included.
    void theExportIsImportedIntoTheOtherList() {
        clickNode({"全类型1"});
        QCOMPARE(grid().rowCount(), 0);
        answers_.expectMessage(QStringLiteral("导入选[是]或直接拖放，导出选[否]，否则选[取消]"),
                               QMessageBox::Yes);
        answers_.expectFiles({path(QStringLiteral("导出.csv"))});
        answers_.expectMessage(QStringLiteral("已导入 2 条记录。"));
        click(ToolbarButton::ImportExport);
        CHECK_BOXES();
        QCOMPARE(gridColumn(grid(), 1), (QStringList{"淘宝", "京东"}));
        QCOMPARE(gridColumn(grid(), 4), (QStringList{"12", "3"}));
        QCOMPARE(gridColumn(grid(), 9), (QStringList{"淘宝首页", "京东首页"}));
        QCOMPARE(gridColumn(grid(), 10), (QStringList{"", "127.0.0.1(u)"}));
        QCOMPARE(treeOutline(tree()).mid(kFirstListOutline.size()),
                 (QStringList{"全类型1", "  名称", "    淘宝", "    京东", "  网站", "    淘宝首页",
                              "    京东首页"}));
        // On disk, the same stored values as the exported list's, record by record.
        const QString from = path(kDataFolder + QStringLiteral("/全类型.edb"));
        const QString to = path(kDataFolder + QStringLiteral("/全类型1.edb"));
        for (int column = 1; column <= int(kFields.size()); ++column)
            QCOMPARE(readStoredColumn(to, column), reversed(readStoredColumn(from, column)));
    }

    // A UTF-8 file, as most Linux programs write them, dropped from a file manager onto the grid.
    void aUtf8FileIsDroppedOnTheGrid() {
        const QString file = path(QStringLiteral("新客户.csv"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("名称,地址,时间,数量,价格,有效,说明,自由时间,网站\n"
                                 "阿里巴巴,127.0.0.1/al,,42,,,,,阿里首页||http://127.0.0.1/al\n")
                      .toUtf8());
        out.close();
        // Its title line names nine of the ten fields: each value goes to the field it names.
        answers_.expectMessage(QStringLiteral("已导入 1 条记录。"));
        dropFiles(window().dataCanvas()->widget(), {file});
        QTRY_COMPARE(gridColumn(grid(), 1), (QStringList{"淘宝", "京东", "阿里巴巴"}));
        QCOMPARE(gridColumn(grid(), 4).last(), QStringLiteral("42"));
        QCOMPARE(gridColumn(grid(), 9).last(), QStringLiteral("阿里首页"));
        const QString table = path(kDataFolder + QStringLiteral("/全类型1.edb"));
        QCOMPARE(readStoredColumn(table, 1), (QStringList{"淘宝", "京东", "阿里巴巴"}));
        QCOMPARE(readStoredColumn(table, 9).last(),
                 QStringLiteral("阿里首页||http://127.0.0.1/al"));
        QCOMPARE(treeOutline(tree()).mid(kFirstListOutline.size()),
                 (QStringList{"全类型1", "  名称", "    淘宝", "    京东", "    阿里巴巴", "  网站",
                              "    淘宝首页", "    京东首页", "    阿里首页"}));
    }

    void theSecondListIsRenamedInPlace() {
        // A click on the node already selected would open its editor by itself.
        clickNode({kForm});
        clickNode({"全类型1"});
        QTest::keyClick(window().treeView(), Qt::Key_F2);
        auto* editor = window().treeView()->viewport()->findChild<QLineEdit*>();
        QVERIFY2(editor, "F2 opened no editor on the list's node");
        editor->selectAll();
        typeText(editor, QStringLiteral("客户名单"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The view hands the text over once the key's event has returned.
        QTRY_COMPARE(treeOutline(tree()), kOutlineAtTheEnd);
        QVERIFY(QFile::exists(path(kDataFolder + QStringLiteral("/客户名单.edb"))));
        QVERIFY(!QFile::exists(path(kDataFolder + QStringLiteral("/全类型1.edb"))));
        QCOMPARE(grid().columnCount(), int(kFields.size()));
    }

    void theWindowIsArrangedAndClosed() {
        clickNode({kForm});
        click(ToolbarButton::AutoWidth);
        QVERIFY(!window().toolbar()->isChecked(ToolbarButton::AutoWidth));
        // The 名称 column's right border dragged 40 pixels to the right.
        const int border = grid().columnRight(1);
        nameWidth_ = grid().columnWidth(1) + 40;
        dragWithLeftButton(window().headerCanvas()->widget(), QPoint(border, 10),
                           QPoint(border + 40, 10));
        QCOMPARE(grid().columnWidth(1), nameWidth_);

        click(ToolbarButton::FindRecords);
        QVERIFY(window().findBox()->isVisible());
        typeText(window().findBox()->findText(), QStringLiteral("jd"));

        SplitterBar* splitter = window().splitter();
        dragWithLeftButton(splitter, QPoint(3, 50), QPoint(99, 50));
        QCOMPARE(window().splitterLeft(), 400);

        clickNode({kForm, "名称", "淘宝"});
        QCOMPARE(gridColumn(grid(), 9), QStringList{"淘宝首页"});
        selectedNode_ = program_->context()->tree.selectedIndex();

        QVERIFY(window().close());
        program_.reset();
        CHECK_BOXES();
    }

    void theFilesOnDiskHoldEverything() {
        const StoredSections settings = readSettingsFile(path(kSettingsFile));
        QVERIFY(!settings.contains("(bad line ends)"));
        const QMap<QString, QString> main = settings["主界面"];
        QCOMPARE(main["分隔条位置"], QStringLiteral("400"));
        QCOMPARE(main["显示查找框"], QStringLiteral("真"));
        QCOMPARE(main["自动列宽"], QStringLiteral("假"));
        QCOMPARE(main["树型框.索引"], QString::number(selectedNode_));

        const QMap<QString, QString> lists = settings["使用表单库"];
        QVERIFY(lists.contains("客户名单"));
        QVERIFY(!lists.contains("全类型1"));
        const std::vector<ListField> fields =
            parseFieldText(utf8ToGbk(lists[kForm].toStdString()), 6);
        QCOMPARE(fields.size(), kFields.size());
        QCOMPARE(fields[0].width, nameWidth_);

        QCOMPARE(readTreeFileOutline(path(kTreeFile)), kOutlineAtTheEnd);
        const QString table = path(kDataFolder + QStringLiteral("/全类型.edb"));
        QCOMPARE(readStoredColumn(table, 1), (QStringList{"京东", "淘宝"}));
        QCOMPARE(readStoredColumn(table, 4), (QStringList{"3", "12"}));
        QCOMPARE(readStoredColumn(table, 2),
                 (QStringList{address("SERVER/jd"), address("SERVER/tb")}));
        QCOMPARE(readStoredColumn(table, 9),
                 (QStringList{"京东首页||http://127.0.0.1/jd", "淘宝首页||http://127.0.0.1/tb"}));
        const QStringList results = readStoredColumn(table, 12);
        QCOMPARE(results.size(), 2);
        QCOMPARE(checkedStatus(results[0]), 200);
        QCOMPARE(checkedStatus(results[1]), 404);
        QCOMPARE(readStoredColumn(table, 10), (QStringList{"u||p||127.0.0.1", "||||"}));
        QCOMPARE(readStoredColumn(path(kDataFolder + QStringLiteral("/客户名单.edb")), 1),
                 (QStringList{"淘宝", "京东", "阿里巴巴"}));
    }

    void theNextStartShowsEverythingAsItWas() {
        start();
        QCOMPARE(treeOutline(tree()), kOutlineAtTheEnd);
        QCOMPARE(program_->context()->tree.selectedIndex(), selectedNode_);
        QCOMPARE(window().treeView()->currentIndex().data().toString(), QStringLiteral("淘宝"));
        QCOMPARE(gridColumn(grid(), 9), QStringList{"淘宝首页"});
        QCOMPARE(checkedStatuses(), QList<int>{404});
        QCOMPARE(grid().columnWidth(1), nameWidth_);
        QVERIFY(!window().toolbar()->isChecked(ToolbarButton::AutoWidth));
        QVERIFY(window().findBox()->isVisible());
        QCOMPARE(window().findBox()->findText()->text(), QStringLiteral("jd"));
        QCOMPARE(window().splitterLeft(), 400);
        QCOMPARE(window().treeView()->width(), 400);
        QCOMPARE(window().formSelectorBox()->currentText(), kForm);
        QVERIFY(window().close());
        program_.reset();
        CHECK_BOXES();
    }

    const QString kForm = QStringLiteral("全类型");
    const std::vector<DesignedField> kFields = {
        {"名称", "文本型", true}, {"地址", "文本型"},         {"时间", "时间型"},
        {"数量", "整数型"},       {"价格", "小数型"},         {"有效", "逻辑型"},
        {"说明", "长文本型"},     {"自由时间", "自由时间型"}, {"网站", "链接型", true},
        {"FTP", "FTP链接型"},     {"QQ", "QQ链接型"},         {"延迟", "PING型"}};
    // Boxes: 名称, 地址, 时间, 数量, 价格, 有效, 说明, 自由时间, 网站 (title, address),
    // FTP (user, password, server), QQ (title, number).
    const std::vector<TypedRecord> kRecords = {
        {{"京东", "SERVER/jd", "2026-12-12 10:00:00", "3", "9.5", "真", "第一行", "明天",
          "京东首页", "http://127.0.0.1/jd", "u", "p", "127.0.0.1", "客服", "10001"},
         ""},
        {{"淘宝", "SERVER/tb", "", "12", "", "", "", "", "淘宝首页", "http://127.0.0.1/tb"}, ""},
        {{"", "SERVER/jdm", "", "7", "", "", "", "", "京东手机", "http://127.0.0.1/jdm"}, "京东"},
        {{"百度", "SERVER/bd", "", "100", "", "", "", "", "百度首页", "http://127.0.0.1/bd"}, ""}};
    const QStringList kFirstListOutline = {"全类型", "  名称",       "    京东",    "    淘宝",
                                           "  网站", "    京东首页", "    淘宝首页"};
    const QStringList kEmptySecondList = {"全类型1", "  名称", "  网站"};
    const QStringList kOutlineAtTheEnd =
        kFirstListOutline + QStringList{"客户名单",     "  名称",       "    淘宝",
                                        "    京东",     "    阿里巴巴", "  网站",
                                        "    淘宝首页", "    京东首页", "    阿里首页"};

    // The addresses the field check asks: loopback only; /tb answers 404.
    LoopbackHttpServer server_{[](const std::string& target) {
        return LoopbackReply{.status = target == "/tb" ? 404 : 200};
    }};
    QTemporaryDir folder_;
    std::unique_ptr<Program> program_;
    DialogAnswers answers_;
    int nameWidth_ = 0;
    int selectedNode_ = -1;
};

QTEST_MAIN(FirstHourTest)
#include "FirstHourTest.moc"
