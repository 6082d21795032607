// A new user's first hour in one run of the real program: started in an empty folder, driven
// through its windows with clicks and keys, its real message boxes answered, then closed and
// started again; what the window shows and what lies on disk are checked at the end.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/AppContext.h"
#include "app/ToolbarButtons.h"
#include "app/qt/FindBox.h"
#include "app/qt/MainToolbar.h"
#include "app/qt/MainWindow.h"
#include "app/qt/Program.h"
#include "app/qt/SplitterBar.h"
#include "forms/FieldText.h"
#include "lists/ListTreeController.h"
#include "platform/RecordTable.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"
#include "support/DialogAnswers.h"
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

QStringList sorted(QStringList list) {
    list.sort();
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
             {&FirstHourTest::firstStartSeedsTheSampleForm, &FirstHourTest::twoListsFromTheToolbar,
              &FirstHourTest::recordsGoIntoTheFirstList,
              &FirstHourTest::aValueNodeFiltersTheRecords,
              &FirstHourTest::aColumnTitleSortsBothWays, &FirstHourTest::selectedRecordsAreRemoved,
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
        // An executable path of its own, so that no other run answers the single-instance probe.
        QVERIFY(program_->start(path(QStringLiteral("listaro")), toGbk(folder_.path())));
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
    int rowShowing(const QString& domain) { return gridColumn(grid(), 2).indexOf(domain) + 1; }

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

    void twoListsFromTheToolbar() {
        click(ToolbarButton::NewList);
        click(ToolbarButton::NewList);
        QCOMPARE(treeOutline(tree()), (QStringList{"示例表单", "  平台", "示例表单1", "  平台"}));
        QCOMPARE(grid().columnCount(), 12);
        for (const char* file : {"示例表单.edb", "示例表单.edt", "示例表单1.edb", "示例表单1.edt"})
            QVERIFY2(QFile::exists(path(kDataFolder + '/' + QString::fromUtf8(file))), file);
    }

    void recordsGoIntoTheFirstList() {
        clickNode({"示例表单"});
        QCOMPARE(QString::fromStdString(gbkToUtf8(program_->context()->currentList.name)),
                 QStringLiteral("示例表单"));
        // Until records can be entered through the windows, they are written to the open list's
        // table and the list is shown again from the tree.
        RecordTable& table = *program_->context()->tables;
        table.beginBatch();
        for (const auto& [platform, domain] : records_) {
            table.addBlankRecord();
            table.write(1, utf8ToGbk(platform.toStdString()));
            table.write(2, utf8ToGbk(domain.toStdString()));
        }
        QVERIFY(table.commitBatch());
        clickNode({"示例表单1"});
        clickNode({"示例表单"});
        QCOMPARE(gridColumn(grid(), 2), domainsInOrder());
        QCOMPARE(treeOutline(tree()), (QStringList{"示例表单", "  平台", "    京东", "    淘宝",
                                                   "    百度", "示例表单1", "  平台"}));
    }

    void aValueNodeFiltersTheRecords() {
        clickNode({"示例表单", "平台", "京东"});
        QCOMPARE(gridColumn(grid(), 2), (QStringList{"jd.com", "jd.hk"}));
        clickNode({"示例表单"});
        QCOMPARE(grid().rowCount(), int(records_.size()));
    }

    void aColumnTitleSortsBothWays() {
        QtCanvas* header = window().headerCanvas();
        QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, titlePoint(2));
        QCOMPARE(gridColumn(grid(), 2), sorted(domainsInOrder()));
        QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, titlePoint(2));
        QStringList descending = sorted(domainsInOrder());
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(gridColumn(grid(), 2), descending);
    }

    void selectedRecordsAreRemoved() {
        QtCanvas* data = window().dataCanvas();
        answers_.expectMessage(QStringLiteral("确定要移除选中的记录吗？"), QMessageBox::Cancel);
        QTest::mouseClick(data, Qt::LeftButton, Qt::NoModifier, rowPoint(rowShowing("jd.hk")));
        QTest::mouseClick(data, Qt::LeftButton, Qt::ControlModifier,
                          rowPoint(rowShowing("baidu.com")));
        click(ToolbarButton::RemoveRecords);
        QCOMPARE(grid().rowCount(), int(records_.size()));

        answers_.expectMessage(QStringLiteral("确定要移除选中的记录吗？"), QMessageBox::Ok);
        click(ToolbarButton::RemoveRecords);
        CHECK_BOXES();
        QCOMPARE(sorted(gridColumn(grid(), 2)), (QStringList{"jd.com", "taobao.com", "tmall.com"}));
        // The value whose last record went has no node any more.
        QCOMPARE(treeOutline(tree()), (QStringList{"示例表单", "  平台", "    京东", "    淘宝",
                                                   "示例表单1", "  平台"}));
    }

    void theSecondListIsRenamedInPlace() {
        clickNode({"示例表单1"});
        QTest::keyClick(window().treeView(), Qt::Key_F2);
        auto* editor = window().treeView()->viewport()->findChild<QLineEdit*>();
        QVERIFY2(editor, "F2 opened no editor on the list's node");
        editor->selectAll();
        typeText(editor, QStringLiteral("客户名单"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The view hands the text over once the key's event has returned.
        QTRY_COMPARE(treeOutline(tree()), (QStringList{"示例表单", "  平台", "    京东", "    淘宝",
                                                       "客户名单", "  平台"}));
        QVERIFY(QFile::exists(path(kDataFolder + QStringLiteral("/客户名单.edb"))));
        QVERIFY(!QFile::exists(path(kDataFolder + QStringLiteral("/示例表单1.edb"))));
        QCOMPARE(grid().columnCount(), 12);
    }

    void theWindowIsArrangedAndClosed() {
        clickNode({"示例表单"});
        click(ToolbarButton::AutoWidth);
        QVERIFY(!window().toolbar()->isChecked(ToolbarButton::AutoWidth));
        // The 域名 column's right border dragged 40 pixels to the right.
        const int border = grid().columnRight(2);
        domainWidth_ = grid().columnWidth(2) + 40;
        dragWithLeftButton(window().headerCanvas(), QPoint(border, 10), QPoint(border + 40, 10));
        QCOMPARE(grid().columnWidth(2), domainWidth_);

        click(ToolbarButton::FindRecords);
        QVERIFY(window().findBox()->isVisible());
        typeText(window().findBox()->findText(), QStringLiteral("jd"));

        SplitterBar* splitter = window().splitter();
        dragWithLeftButton(splitter, QPoint(3, 50), QPoint(99, 50));
        QCOMPARE(window().splitterLeft(), 400);

        clickNode({"示例表单", "平台", "淘宝"});
        QCOMPARE(gridColumn(grid(), 2), (QStringList{"taobao.com", "tmall.com"}));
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
        QVERIFY(!lists.contains("示例表单1"));
        const std::vector<ListField> fields =
            parseFieldText(utf8ToGbk(lists["示例表单"].toStdString()), 6);
        QCOMPARE(fields.size(), size_t(12));
        QCOMPARE(fields[1].width, domainWidth_);

        QCOMPARE(readTreeFileOutline(path(kTreeFile)),
                 (QStringList{"示例表单", "  平台", "    京东", "    淘宝", "客户名单", "  平台"}));
        const QString table = path(kDataFolder + QStringLiteral("/示例表单.edb"));
        QCOMPARE(readStoredColumn(table, 2), (QStringList{"jd.com", "taobao.com", "tmall.com"}));
        QCOMPARE(readStoredColumn(table, 1), (QStringList{"京东", "淘宝", "淘宝"}));
        QCOMPARE(readStoredColumn(path(kDataFolder + QStringLiteral("/客户名单.edb")), 2),
                 QStringList());
    }

    void theNextStartShowsEverythingAsItWas() {
        start();
        QCOMPARE(treeOutline(tree()),
                 (QStringList{"示例表单", "  平台", "    京东", "    淘宝", "客户名单", "  平台"}));
        QCOMPARE(program_->context()->tree.selectedIndex(), selectedNode_);
        QCOMPARE(window().treeView()->currentIndex().data().toString(), QStringLiteral("淘宝"));
        QCOMPARE(gridColumn(grid(), 2), (QStringList{"taobao.com", "tmall.com"}));
        QCOMPARE(grid().columnWidth(2), domainWidth_);
        QVERIFY(!window().toolbar()->isChecked(ToolbarButton::AutoWidth));
        QVERIFY(window().findBox()->isVisible());
        QCOMPARE(window().findBox()->findText()->text(), QStringLiteral("jd"));
        QCOMPARE(window().splitterLeft(), 400);
        QCOMPARE(window().treeView()->width(), 400);
        QVERIFY(window().close());
        program_.reset();
        CHECK_BOXES();
    }

    QStringList domainsInOrder() const {
        QStringList domains;
        for (const auto& record : records_) domains << record.second;
        return domains;
    }

    QTemporaryDir folder_;
    std::unique_ptr<Program> program_;
    DialogAnswers answers_;
    const QList<QPair<QString, QString>> records_ = {{"京东", "jd.com"},
                                                     {"淘宝", "taobao.com"},
                                                     {"京东", "jd.hk"},
                                                     {"百度", "baidu.com"},
                                                     {"淘宝", "tmall.com"}};
    int domainWidth_ = 0;
    int selectedNode_ = -1;
};

QTEST_MAIN(FirstHourTest)
#include "FirstHourTest.moc"
