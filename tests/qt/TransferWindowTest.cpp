// Import, export and find through the real main window: files dropped on the grid's data canvas,
// the find bar's button, the toolbar's 导入导出 with its question and file dialogs; what reaches
// the grid, the tree and the disk is checked.
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <set>

#include <sqlite3.h>

#include "app/AppContext.h"
#include "app/ToolbarButtons.h"
#include "app/qt/FindBox.h"
#include "app/qt/MainToolbar.h"
#include "app/qt/MainWindow.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"
#include "session/ListSession.h"
#include "support/DropFiles.h"
#include "support/ProgramUnderTest.h"
#include "support/StoredFiles.h"
#include "support/TableRecords.h"

namespace {

// Writes the bytes as they are, with no encoding step; a failed open records a test failure and
// returns from this helper only, so the calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Makes the table refuse every record after the first `kept`, as a full disk would.
void refuseRecordsAfter(const QString& tablePath, int kept) {
    // The trigger is stored in the table file itself, so a later run of the program opening that
    // file meets it; with kept 5000, an insert whose bookmark is 5001 or more aborts with 'disk
    // full'.
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(tablePath.toUtf8().constData(), &db), SQLITE_OK);
    const QByteArray sql = "CREATE TRIGGER refuse AFTER INSERT ON records WHEN NEW.bookmark > " +
                           QByteArray::number(kept) +
                           " BEGIN SELECT RAISE(ABORT, 'disk full'); END";
    QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Rows are read from 1 to rowCount, so an empty grid gives an empty list; each cell is taken as
// GBK and turned into UTF-8 so that it compares with the UTF-8 literals below.
QStringList column(RecordGrid& grid, int c) {
    QStringList cells;
    for (int r = 1; r <= grid.rowCount(); ++r)
        cells << QString::fromStdString(gbkToUtf8(grid.cellText(r, c)));
    return cells;
}

}  // namespace

// Fails the test with each reported dialog problem on its own line; it expands to use a local
// named program, so it works only inside the test functions.
#define CHECK_BOXES()                              \
    QVERIFY2(program.dialogs.problems().isEmpty(), \
             qPrintable(program.dialogs.problems().join('\n')))

class TransferWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs once, before any test function, so that every window below draws with the same
    // substitute fonts.
    void initTestCase() { installFontSubstitutes(); }

    // One list is filled by a drop, searched, exported through the toolbar, then read back into a
    // fresh list, so the export's bytes are checked by reimporting them.
    void dropFindExportAndImportBack() {
        QTemporaryDir files;
        ProgramUnderTest program;
        program.start();
        MainWindow& window = program.window();
        window.toolbar()->click(ToolbarButton::NewList);
        // The title line ends in CRLF; in the GBK file a doubled quote inside a quoted value
        // stands for one quote, giving the value 淺"東.
        const QString title = QString::fromUtf8("平台,域名\r\n");
        writeBytes(files.filePath("gbk.csv"),
                   QByteArray::fromStdString(utf8ToGbk(
                       (title + "\"东方\",\"a.cn\"\r\n\"淺\"\"東\",\"B.cn\"\r\n").toStdString())));
        writeBytes(files.filePath("utf8.csv"), (title + QString::fromUtf8("西湖,c.cn\n")).toUtf8());
        // Two files are dropped but one summary is expected: 2 records from the GBK file plus 1
        // from the UTF-8 file make 3.
        program.dialogs.expectMessage(GBK("已导入 3 条记录。"), MessageIcon::Information);
        std::string captionWithSummary;
        // The toolbar caption is captured at the moment the summary box appears, while it is still
        // open.
        program.dialogs.onShown = [&] {
            captionWithSummary = window.toolbarText(ToolbarButton::ImportExport);
        };
        dropFiles(window.dataCanvas()->widget(),
                  {files.filePath("gbk.csv"), files.filePath("utf8.csv")});
        // The drop returns before the records arrive, so the row count is polled until it reaches
        // 3.
        QTRY_COMPARE(program.grid().rowCount(), 3);
        // The import has ended while its summary is open: the button says so.
        QTRY_COMPARE(captionWithSummary, transferIdleText());
        // Cleared so that later dialogs do not overwrite the captured caption.
        program.dialogs.onShown = {};
        QCOMPARE(column(program.grid(), 1),
                 (QStringList{QString::fromUtf8("东方"), QString::fromUtf8("淺\"東"),
                              QString::fromUtf8("西湖")}));
        QCOMPARE(window.toolbarText(ToolbarButton::ImportExport), transferIdleText());

        // Find: the records, case folded, then the tree.
        window.toolbar()->click(ToolbarButton::FindRecords);
        FindBox& find = *window.findBox();
        // "b.CN" matches "B.cn" in row 2 only when case is folded.
        find.findText()->setText(QStringLiteral("b.CN"));
        QTest::mouseClick(find.findButton(), Qt::LeftButton);
        QCOMPARE(program.grid().firstSelectedRow(), 2);
        find.searchTree()->setChecked(true);
        find.findText()->setText(QString::fromUtf8("西湖"));
        QTest::mouseClick(find.findButton(), Qt::LeftButton);
        QCOMPARE(QString::fromStdString(
                     gbkToUtf8(program.tree().item(program.tree().selectedIndex()).text)),
                 QString::fromUtf8("西湖"));
        // Selecting the value node narrows the grid to the one record carrying that value.
        QCOMPARE(program.grid().rowCount(), 1);  // the value node shows its record only
        // The reimport below counts 3 records, so the export made after this selection holds all
        // three.
        program.tree().select(0);

        // Export through the toolbar: the question answered No, then the save dialog.
        const std::string exported = toGbk(files.filePath("out.csv"));
        // Expectations are queued in the order the dialogs appear: the question, answered No,
        // which here leads to the save dialog, then the completion message.
        program.dialogs.expectMessage(std::nullopt, MessageIcon::Question, MessageAnswer::No);
        program.dialogs.fileAnswers.push_back({exported});
        program.dialogs.expectMessage(GBK("已导出：") + exported, MessageIcon::Information);
        window.toolbar()->click(ToolbarButton::ImportExport);
        CHECK_BOXES();
        QFile out(files.filePath("out.csv"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray bytes = out.readAll();
        // Exporting quotes each value, doubles the inner quote and keeps the case of B.cn; the
        // file ends with CRLF.
        QVERIFY(bytes.contains(QByteArray::fromStdString(utf8ToGbk("\"淺\"\"東\",\"B.cn\""))));
        QVERIFY(bytes.endsWith("\r\n"));

        // A second list of the same form takes the export back through the open dialog.
        window.toolbar()->click(ToolbarButton::NewList);
        QCOMPARE(program.grid().rowCount(), 0);
        // The same question answered Yes leads to the open dialog and an import of the exported
        // file.
        program.dialogs.expectMessage(std::nullopt, MessageIcon::Question, MessageAnswer::Yes);
        program.dialogs.fileAnswers.push_back({exported});
        program.dialogs.expectMessage(GBK("已导入 3 条记录。"), MessageIcon::Information);
        window.toolbar()->click(ToolbarButton::ImportExport);
        CHECK_BOXES();
        QCOMPARE(column(program.grid(), 1),
                 (QStringList{QString::fromUtf8("东方"), QString::fromUtf8("淺\"東"),
                              QString::fromUtf8("西湖")}));
        QCOMPARE(
            column(program.grid(), 2),
            (QStringList{QStringLiteral("a.cn"), QStringLiteral("B.cn"), QStringLiteral("c.cn")}));
    }

    // Rows already shown whose batch a failed write rolls back leave the grid and the tree.
    void aFailedWriteLeavesOnlyWhatIsStoredShown() {
        QTemporaryDir files;
        ProgramUnderTest program;
        program.start();
        program.window().toolbar()->click(ToolbarButton::NewList);
        // The running program holds its table: the trigger goes in between two runs.
        program.stop();
        // One new list made in this run leaves exactly one .edb table in the 程序数据 folder.
        const QDir data(toQString(program.runDirectory()) + QString::fromUtf8("/程序数据"));
        const QStringList tables = data.entryList({QStringLiteral("*.edb")});
        QCOMPARE(tables.size(), 1);
        const QString table = data.filePath(tables.first());
        // Several chunks, so that rows are shown before the write that fails.
        refuseRecordsAfter(table, 5000);
        program.start();
        MainWindow& window = program.window();
        QByteArray lines = "title\n";
        for (int i = 1; i <= 6000; ++i) lines += "k" + QByteArray::number(i) + ",d.cn\n";
        writeBytes(files.filePath("many.csv"), lines);

        // The message text is left unchecked (nullopt); only an Exclamation box is required.
        program.dialogs.expectMessage(std::nullopt, MessageIcon::Exclamation);
        dropFiles(window.dataCanvas()->widget(), {files.filePath("many.csv")});
        QTRY_COMPARE(window.toolbarText(ToolbarButton::ImportExport), transferIdleText());
        // Polls until the box has been answered and no dialog problem has been noted.
        QTRY_VERIFY(program.dialogs.problems().isEmpty() && !program.dialogs.shown().empty());
        const std::string& summary = program.dialogs.shown().back().text;
        QVERIFY2(summary.find(GBK("\n导入失败，已导入的记录都已保存：")) != std::string::npos,
                 gbkToUtf8(summary).c_str());

        const QStringList stored = readStoredColumn(table, 1);
        // Fewer than 5000 stored: the failing batch is rolled back whole, including its records
        // below the limit.
        QVERIFY(stored.size() < 5000);
        // The grid must equal the stored rows exactly, and the tree's value nodes the same set.
        QCOMPARE(column(program.grid(), 1), stored);
        std::set<QString> valueNodes;
        for (int i = 0; i < program.tree().count(); ++i)
            if (program.tree().item(i).image == TreeImage::Value)
                valueNodes.insert(toQString(program.tree().item(i).text));
        QCOMPARE(valueNodes, (std::set<QString>(stored.begin(), stored.end())));
    }

    void dropsAreIgnoredWhileATransferRuns() {
        QTemporaryDir files;
        ProgramUnderTest program;
        program.start();
        MainWindow& window = program.window();
        window.toolbar()->click(ToolbarButton::NewList);
        writeBytes(files.filePath("a.csv"), "t\nx\n");
        // Setting the flag directly makes the session look busy without starting a real transfer.
        program.context().session->transferRunning = true;
        dropFiles(window.dataCanvas()->widget(), {files.filePath("a.csv")});
        // Gives a wrongly accepted drop 50 ms to add rows before the count is checked.
        QTest::qWait(50);
        QCOMPARE(program.grid().rowCount(), 0);
        CHECK_BOXES();
    }

    void closingDuringAnImportEndsItAtOnceKeepingWhatCame() {
        QTemporaryDir files;
        QByteArray lines = "t\n";
        // 400000 records, so the import is still running when the window is closed.
        for (int i = 0; i < 400000; ++i) lines += "p,r" + QByteArray::number(i) + "\n";
        writeBytes(files.filePath("big.csv"), lines);
        ProgramUnderTest program;
        program.start();
        MainWindow& window = program.window();
        window.toolbar()->click(ToolbarButton::NewList);
        QElapsedTimer sinceClose;
        int rowsAtClose = 0;
        QTimer whileImporting;
        whileImporting.setInterval(5);
        // Every 5 ms the timer checks the grid; at 1000 rows or more it stops itself, notes the
        // count and closes the window during the import.
        QObject::connect(&whileImporting, &QTimer::timeout, [&] {
            if (program.grid().rowCount() < 1000) return;
            whileImporting.stop();
            rowsAtClose = program.grid().rowCount();
            sinceClose.start();
            window.close();
        });
        whileImporting.start();
        window.filesDropped({files.filePath("big.csv")});
        // This check requires the timer to have fired before filesDropped returned, so the close
        // happened during the import.
        QVERIFY(sinceClose.isValid());
        // Closing must end the import within one second.
        QVERIFY2(sinceClose.elapsed() < 1000, qPrintable(QString::number(sinceClose.elapsed())));
        program.restart();
        // After the restart the stored count is at least the rows shown at close and fewer than
        // the 400000 in the file.
        const int kept = recordCountOf(*program.context().lists->table());
        QVERIFY2(kept >= rowsAtClose && kept < 400000, qPrintable(QString::number(kept)));
        QCOMPARE(program.grid().rowCount(), kept);
        CHECK_BOXES();
    }
};

// Builds the QApplication and runs every private slot above as a test.
QTEST_MAIN(TransferWindowTest)
#include "TransferWindowTest.moc"
