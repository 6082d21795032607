// A run that could not take the settings (another process holds the folder) changes nothing on
// the disk: every command that would write records says why it refuses, and the folder's files
// keep their bytes.
#include <QDirIterator>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/ToolbarButtons.h"
#include "app/qt/MainToolbar.h"
#include "entry/qt/EntryPanelWindow.h"
#include "platform/FileLock.h"
#include "platform/qt/QtCanvas.h"
#include "support/DropFiles.h"
#include "support/ProgramUnderTest.h"
#include "support/StoredFiles.h"
#include "support/TableRecords.h"

// Fails with every problem the scripted dialogs recorded, joined one per line as the failure
// message.
#define CHECK_DIALOGS(program)                       \
    QVERIFY2((program).dialogs.problems().isEmpty(), \
             qPrintable((program).dialogs.problems().join('\n')))

namespace {

constexpr int kIpField = 3;  // the sample form's 平台, 域名, IP, ...

// The refusal every record-writing command must show, in the GBK bytes the program shows.
const std::string& readOnlyRefusal() {
    return GBK("本次运行为只读，不能录入、修改、移除或导入记录，也不能执行PING！");
}

// Every file under the folder with its bytes.
QMap<QString, QByteArray> folderSnapshot(const QString& folder) {
    // Includes hidden and system files in all subfolders, so any file that is created, removed or
    // rewritten changes the map.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path] = fileBytes(path);
    }
    return files;
}

// A list of the sample form with three records, left by an earlier run.
void makeListOfThree(ProgramUnderTest& program) {
    // Builds the list in a normal writable run, then stops it, so the test's own start is a fresh
    // run on the same folder.
    program.start();
    program.window().toolbar()->click(ToolbarButton::NewList);
    TableFile& table = *program.context().lists->table();
    {
        // All three inserts are committed together; field 1 takes the platform and kIpField takes
        // the address.
        Transaction batch(table);
        for (const char* platform : {"a", "b", "c"})
            QVERIFY(insertChanges(
                table, {{1, std::string(platform)}, {kIpField, std::string("127.0.0.1")}}));
        QVERIFY(batch.commit());
    }
    program.stop();
}

}  // namespace

class ReadOnlyRunTest : public QObject {
    Q_OBJECT
  private slots:
    // One row for each command that would write records, named by its Chinese label.
    void everyRecordWriteIsRefusedAndTheFilesKeepTheirBytes_data() {
        QTest::addColumn<QString>("command");
        for (const char* command : {"录入", "修改", "移除记录", "拖放导入", "导入", "开始PING"})
            QTest::newRow(command) << QString::fromUtf8(command);
    }

    void everyRecordWriteIsRefusedAndTheFilesKeepTheirBytes() {
        QFETCH(QString, command);
        ProgramUnderTest program;
        makeListOfThree(program);
        const QString folder = toQString(program.runDirectory());
        QTemporaryDir files;
        const QString csv = files.filePath("more.csv");
        {
            QFile file(csv);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("title\nd,x\ne,y\n");
        }

        FileLock otherProcess;
        // Holding the lock on the settings file makes the next start find the settings taken. The
        // lock is taken before the snapshot, so whatever it leaves in the folder counts as the
        // starting state.
        QVERIFY(otherProcess.acquire(program.runDirectory() + "/." + productTitle() + ".ini.lock"));
        const QMap<QString, QByteArray> before = folderSnapshot(folder);
        QVERIFY(before.size() >= 4);  // settings, tree file, table, companion
        program.start();
        QVERIFY(!program.context().settings.writable());
        program.tree().select(0);
        // Reading still works: the grid shows the three records from the earlier run.
        QCOMPARE(program.grid().rowCount(), 3);

        MainToolbar& toolbar = *program.window().toolbar();
        if (command == "录入" || command == "修改") {
            toolbar.click(ToolbarButton::AddRecord);
            EntryPanelWindow* panel = program.window().entryPanel();
            QVERIFY(panel);
            // For modify, all rows are selected first, so that the Modify button has records to
            // act on.
            if (command == "修改") toolbar.click(ToolbarButton::SelectAll);
            qobject_cast<QLineEdit*>(panel->input(0))->setText(QStringLiteral("z"));
            // The expectation is registered before the click, because the message is shown while
            // the click is being handled.
            program.dialogs.expectMessage(readOnlyRefusal(), MessageIcon::Exclamation);
            QTest::mouseClick(command == "录入" ? panel->enterButton() : panel->modifyButton(),
                              Qt::LeftButton);
        } else if (command == "移除记录") {
            toolbar.click(ToolbarButton::SelectAll);
            program.dialogs.expectMessage(readOnlyRefusal(), MessageIcon::Exclamation);
            toolbar.click(ToolbarButton::RemoveRecords);
        } else if (command == "拖放导入") {
            program.dialogs.expectMessage(readOnlyRefusal(), MessageIcon::Exclamation);
            dropFiles(program.window().dataCanvas()->widget(), {csv});
            // The import of a drop runs once the drag has ended.
            QTRY_COMPARE(program.dialogs.shown().size(), size_t{1});
        } else if (command == "导入") {
            // Import first asks a question whose text is not checked; it is answered Yes, and only
            // then comes the refusal.
            program.dialogs.expectMessage(std::nullopt, MessageIcon::Question, MessageAnswer::Yes);
            program.dialogs.expectMessage(readOnlyRefusal(), MessageIcon::Exclamation);
            toolbar.click(ToolbarButton::ImportExport);
        } else {
            program.dialogs.expectMessage(readOnlyRefusal(), MessageIcon::Exclamation);
            toolbar.click(ToolbarButton::Ping);
        }
        CHECK_DIALOGS(program);
        // No row was added or removed in the grid either.
        QCOMPARE(program.grid().rowCount(), 3);
        program.stop();
        // After the program has stopped, every file must match its earlier bytes and no file may
        // have appeared or vanished.
        QCOMPARE(folderSnapshot(folder), before);
    }
};

QTEST_MAIN(ReadOnlyRunTest)
#include "ReadOnlyRunTest.moc"
