// 开始PING on the real window against a loopback server: the question, the busy button, the tree
// disabled, other commands, the entry panel's writes and dropped files refused, a stop half-way,
// and the results kept across a restart.
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include "app/ToolbarButtons.h"
#include "app/qt/MainToolbar.h"
#include "entry/qt/EntryPanelWindow.h"
#include "platform/TextCodec.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/QtCanvas.h"
#include "session/ListSession.h"
#include "support/DropFiles.h"
#include "support/LoopbackHttpServer.h"
#include "support/ProgramUnderTest.h"
#include "support/TableRecords.h"

using namespace std::chrono_literals;

namespace {

constexpr int kIpField = 3;     // the sample form's 平台, 域名, IP, ...
constexpr int kPingField = 11;  // PING, linked to IP

const std::string& pingQuestion() {
    return GBK(
        "确定要执行PING字段的检测吗？这可能需要很久而且不能有其他操作，如果需要停止可以再次"
        "点击本按钮。");
}

// The status at the end of a result text, or -1 when the cell holds none.
int cellStatus(const std::string& text) {
    const std::string marker = GBK("(状态码:");
    const size_t at = text.find(marker);
    if (at == std::string::npos) return -1;
    return std::atoi(text.c_str() + at + marker.size());
}

}  // namespace

#define CHECK_DIALOGS(program)                       \
    QVERIFY2((program).dialogs.problems().isEmpty(), \
             qPrintable((program).dialogs.problems().join('\n')))

class FieldCheckWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { installFontSubstitutes(); }

    void aRunStoppedHalfWayKeepsItsResultsAcrossARestart() {
        // Rows 1 to 3 are answered, rows 4 to 8 never: they are in flight when the stop comes.
        LoopbackHttpServer server([](const std::string& target) -> LoopbackReply {
            if (target == "/moved") return {.status = 301, .location = "/elsewhere"};
            if (target == "/2" || target == "/3") return {};
            return {.neverAnswer = true};
        });
        const std::string host = "127.0.0.1:" + std::to_string(server.port());
        ProgramUnderTest program;
        program.start();
        program.window().toolbar()->click(ToolbarButton::NewList);
        TableFile& table = *program.context().lists->table();
        {
            Transaction batch(table);
            for (int r = 1; r <= 8; ++r)
                QVERIFY(insertChanges(
                    table, {{1, std::string("p")},
                            {kIpField, host + (r == 1 ? "/moved" : "/" + std::to_string(r))}}));
            QVERIFY(batch.commit());
        }
        program.context().treeNavigation.lastOpenedListNode = TreeNavigation::kReloadList;
        program.tree().select(-1);
        program.tree().select(0);
        QCOMPARE(program.grid().rowCount(), 8);

        MainToolbar& toolbar = *program.window().toolbar();
        // The entry panel, open before the run, may not write while it goes on.
        toolbar.click(ToolbarButton::AddRecord);
        EntryPanelWindow* panel = program.window().entryPanel();
        QVERIFY(panel);
        QTemporaryDir files;
        const QString dropped = files.filePath("dropped.csv");
        {
            QFile file(dropped);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("title\nq,x\n");
        }
        bool treeEnabledDuringRun = true;
        QString pingTextDuringRun, pingTextWhileStopping;
        QElapsedTimer sinceStop;
        // Once every row was asked for, the last five waiting for their answers: another command
        // is refused, then the check's own button asks it to stop.
        QTimer whileRunning;
        whileRunning.setInterval(5);
        QObject::connect(&whileRunning, &QTimer::timeout, [&] {
            if (server.targets().size() < 8) return;
            whileRunning.stop();
            treeEnabledDuringRun = program.window().treeView()->isEnabled();
            pingTextDuringRun = toolbar.button(ToolbarButton::Ping)->text();
            toolbar.click(ToolbarButton::SelectAll);
            QTest::mouseClick(panel->enterButton(), Qt::LeftButton);
            QTest::mouseClick(panel->modifyButton(), Qt::LeftButton);
            // A drop is handled once the drag has ended: let it through before the stop.
            dropFiles(program.window().dataCanvas()->widget(), {dropped});
            QCoreApplication::processEvents();
            sinceStop.start();
            toolbar.click(ToolbarButton::Ping);
            pingTextWhileStopping = toolbar.button(ToolbarButton::Ping)->text();
        });
        whileRunning.start();
        program.dialogs.expectMessage(pingQuestion(), MessageIcon::Exclamation, MessageAnswer::Ok);
        for (int refusals = 0; refusals < 4; ++refusals)
            program.dialogs.expectMessage(GBK("正在执行PING，不允许操作！"),
                                          MessageIcon::Exclamation);
        toolbar.click(ToolbarButton::Ping);

        // The requests in flight were aborted, not waited for until their time ran out.
        QVERIFY(sinceStop.isValid());
        QVERIFY2(sinceStop.elapsed() < 1000, qPrintable(QString::number(sinceStop.elapsed())));
        QVERIFY(!treeEnabledDuringRun);
        QCOMPARE(pingTextDuringRun, toQString(GBK("停止PING")));
        QCOMPARE(pingTextWhileStopping, toQString(GBK("正在停止")));
        QCOMPARE(toolbar.button(ToolbarButton::Ping)->text(), toQString(GBK("开始PING")));
        QVERIFY(program.window().treeView()->isEnabled());
        QVERIFY(!program.context().session->checkRunning);
        QCOMPARE(program.grid().firstSelectedRow(), -1);  // 全选记录 was refused
        QCOMPARE(recordCountOf(table), 8);                // and so were 录入, 修改 and the drop
        CHECK_DIALOGS(program);

        auto statuses = [&] {
            std::vector<int> s;
            for (int r = 1; r <= program.grid().rowCount(); ++r)
                s.push_back(cellStatus(program.grid().cellText(r, kPingField)));
            return s;
        };
        const std::vector<int> expected = {301, 200, 200, -1, -1, -1, -1, -1};
        QCOMPARE(statuses(), expected);

        program.restart();
        QCOMPARE(program.grid().rowCount(), 8);
        QCOMPARE(statuses(), expected);
        CHECK_DIALOGS(program);
    }

    void closingDuringACheckEndsItAtOnceKeepingWhatCame() {
        LoopbackHttpServer server([](const std::string& target) -> LoopbackReply {
            if (target == "/1") return {};
            return {.neverAnswer = true};
        });
        const std::string host = "127.0.0.1:" + std::to_string(server.port());
        ProgramUnderTest program;
        program.start();
        MainWindow& window = program.window();
        window.toolbar()->click(ToolbarButton::NewList);
        {
            TableFile& table = *program.context().lists->table();
            Transaction batch(table);
            for (int r = 1; r <= 3; ++r)
                QVERIFY(insertChanges(
                    table, {{1, std::string("p")}, {kIpField, host + "/" + std::to_string(r)}}));
            QVERIFY(batch.commit());
        }
        program.context().treeNavigation.lastOpenedListNode = TreeNavigation::kReloadList;
        program.tree().select(-1);
        program.tree().select(0);

        QElapsedTimer sinceClose;
        bool shownAgain = false;
        QTimer whileRunning;
        whileRunning.setInterval(5);
        // Once row 1's answer is in and rows 2 and 3 wait for theirs.
        QObject::connect(&whileRunning, &QTimer::timeout, [&] {
            if (server.targets().size() < 3 ||
                cellStatus(program.grid().cellText(1, kPingField)) != 200)
                return;
            whileRunning.stop();
            sinceClose.start();
            window.close();
            // A second start asks the closing window to come back: it stays closed.
            window.bringToFront();
            shownAgain = window.isVisible();
        });
        whileRunning.start();
        program.dialogs.expectMessage(pingQuestion(), MessageIcon::Exclamation, MessageAnswer::Ok);
        window.toolbar()->click(ToolbarButton::Ping);
        QVERIFY(sinceClose.isValid());
        QVERIFY2(sinceClose.elapsed() < 1000, qPrintable(QString::number(sinceClose.elapsed())));
        QVERIFY(!shownAgain);
        QVERIFY(!window.isVisible());
        CHECK_DIALOGS(program);

        // Row 1's answer was committed; rows 2 and 3 never answered and hold nothing.
        program.restart();
        std::vector<int> statuses;
        for (int r = 1; r <= program.grid().rowCount(); ++r)
            statuses.push_back(cellStatus(program.grid().cellText(r, kPingField)));
        QCOMPARE(statuses, (std::vector<int>{200, -1, -1}));
    }
};

QTEST_MAIN(FieldCheckWindowTest)
#include "FieldCheckWindowTest.moc"
