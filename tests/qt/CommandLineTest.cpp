// The command line end to end: the program started as a script would start it, with no display
// at all, on a data folder that the window also opens.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "app/AppContext.h"
#include "app/ToolbarButtons.h"
#include "app/qt/MainToolbar.h"
#include "app/qt/MainWindow.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/QtText.h"
#include "support/LoopbackHttpServer.h"
#include "support/ProgramUnderTest.h"

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

// The program as a cron job starts it: no display, no platform plugin chosen.
Run runProgram(const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(LISTARO_PROGRAM), args);
    if (!process.waitForFinished(120000)) process.kill();
    Run run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeGbk(const QString& path, const std::string& utf8) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const std::string gbk = utf8ToGbk(utf8);
    file.write(gbk.data(), static_cast<qint64>(gbk.size()));
}

// A CSV file for the sample form: a title line, then per record its key (平台) and the address
// its PING field checks (IP).
QString sampleFormFile(const QTemporaryDir& dir, const QString& name,
                       const std::vector<std::pair<std::string, std::string>>& records) {
    std::string text =
        "平台,域名,IP,FTP,域名续费商,服务器续费商,域名到期,服务器到期,账号,密码,"
        "PING,备注\r\n";
    for (const auto& [key, address] : records)
        text += key + ",站.cn," + address + ",,,,,,,,,\"说明, 含\"\"引号\"\"\"\r\n";
    writeGbk(dir.filePath(name), text);
    return dir.filePath(name);
}

// The root node of the tree with that text, or -1.
int listNode(const ListTree& tree, const QString& name) {
    for (int node : tree.children(-1))
        if (tree.item(node).text == toGbk(name)) return node;
    return -1;
}

}  // namespace

#define CHECK_BOXES()                              \
    QVERIFY2(program.dialogs.problems().isEmpty(), \
             qPrintable(program.dialogs.problems().join('\n')))

class CommandLineTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { installFontSubstitutes(); }

    // An import into a new list, then exports while the window runs on the folder: each the
    // window's export of the list byte for byte; the writing commands refuse meanwhile.
    void importThenExportAsTheWindowDoes() {
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("数据"));
        const QString file = sampleFormFile(dir, QStringLiteral("站点.csv"),
                                            {{"甲站", "http://a.cn"}, {"乙站", "http://b.cn"}});

        Run imported =
            runProgram({"--data", data, "--list", "站点", "--form", "示例表单", "--import", file});
        // The importer's own summary, as the window shows it.
        QCOMPARE(imported.err, QString());
        QCOMPARE(imported.status, 0);
        QCOMPARE(imported.out, QStringLiteral("已导入 2 条记录。\n"));
        Run again = runProgram({"--data", data, "--list", "站点", "--import", file});
        QCOMPARE(again.status, 0);
        QCOMPARE(again.out, QStringLiteral("已导入 2 条记录。\n"));

        ProgramUnderTest program(toGbk(data));
        program.start();
        const int node = listNode(program.tree(), QStringLiteral("站点"));
        QVERIFY(node >= 0);
        program.tree().select(node);
        QTRY_COMPARE(program.grid().rowCount(), 4);

        struct Export {
            QString name;
            int saveFilter;  // the window's save dialog: GBK CSV, UTF-8 CSV, TXT
            QStringList options;
        };
        const std::vector<Export> exports = {
            {"gbk.csv", 0, {}}, {"utf8.csv", 1, {"--utf8"}}, {"plain.txt", 2, {}}};
        for (const Export& e : exports) {
            const QString windowFile = dir.filePath("window-" + e.name);
            program.dialogs.expectMessage(std::nullopt, MessageIcon::Question, MessageAnswer::No);
            program.dialogs.fileAnswers.push_back({toGbk(windowFile)});
            program.dialogs.saveFilter = e.saveFilter;
            program.dialogs.expectMessage(GBK("已导出：") + toGbk(windowFile),
                                          MessageIcon::Information);
            program.window().toolbar()->click(ToolbarButton::ImportExport);
            CHECK_BOXES();

            const QString commandFile = dir.filePath("command-" + e.name);
            Run exported = runProgram(
                QStringList{"--data", data, "--list", "站点", "--export", commandFile} + e.options);
            QCOMPARE(exported.err, QString());
            QCOMPARE(exported.status, 0);
            QCOMPARE(exported.out, "已导出：" + commandFile + "\n");
            const QByteArray expected = readAll(windowFile);
            QVERIFY(expected.contains(utf8ToGbk("乙站").c_str()) ||
                    expected.contains(QByteArray("乙站")));
            QCOMPARE(readAll(commandFile), expected);
        }

        // The commands that write refuse at once, saying why, and change nothing.
        for (const QStringList& args : {QStringList{"--list", "站点", "--import", file},
                                        QStringList{"--list", "站点", "--check"}}) {
            Run refused = runProgram(QStringList{"--data", data} + args);
            QCOMPARE(refused.status, 3);
            QCOMPARE(refused.out, QString());
            QVERIFY2(refused.err.contains(QStringLiteral("is in use by the program's window")),
                     qPrintable(refused.err));
        }
        program.stop();
        Run after =
            runProgram({"--data", data, "--list", "站点", "--export", dir.filePath("after.csv")});
        QCOMPARE(after.status, 0);
        QCOMPARE(readAll(dir.filePath("after.csv")), readAll(dir.filePath("window-gbk.csv")));
    }

    // The check prints a line per PING field and stores the results; its exit status says
    // whether every address answered below 400.
    void checkAgainstLoopbackServers() {
        LoopbackHttpServer server([](const std::string& target) {
            return LoopbackReply{.status = target == "/gone" ? 404 : 200};
        });
        QTemporaryDir dir;
        const QString data = dir.path();
        const std::string ok = server.url("/ok");
        struct Case {
            QString list;
            std::vector<std::pair<std::string, std::string>> records;
            int status;
        };
        const std::vector<Case> cases = {
            {"好", {{"甲", ok}, {"乙", ok}}, 0},
            {"坏", {{"甲", ok}, {"丙", server.url("/gone")}}, 1},
            {"无", {{"丁", "http://127.0.0.1:1/"}}, 1},
        };
        for (const Case& c : cases) {
            const QString file = sampleFormFile(dir, c.list + ".csv", c.records);
            QCOMPARE(runProgram(
                         {"--data", data, "--list", c.list, "--form", "示例表单", "--import", file})
                         .status,
                     0);
            Run check = runProgram({"--data", data, "--list", c.list, "--check"});
            QCOMPARE(check.err, QString());
            QCOMPARE(check.status, c.status);
            const QStringList lines = check.out.split('\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), static_cast<qsizetype>(c.records.size()));
            for (size_t i = 0; i < c.records.size(); ++i) {
                const QString expected =
                    QString::fromStdString(c.records[i].first + "\t" + c.records[i].second) +
                    "\t[0-9.]+ 毫秒\\(状态码:[0-9]+\\)";
                QVERIFY2(QRegularExpression("^" + expected + "$").match(lines[i]).hasMatch(),
                         qPrintable(lines[i]));
            }
            // The results are stored: an export carries them in the PING column.
            const QString exported = dir.filePath(c.list + "-out.csv");
            QCOMPARE(runProgram({"--data", data, "--list", c.list, "--export", exported, "--utf8"})
                         .status,
                     0);
            QCOMPARE(QString::fromUtf8(readAll(exported)).count(QStringLiteral("(状态码:")),
                     static_cast<qsizetype>(c.records.size()));
        }
    }

    // Wrong arguments, missing lists and forms: a message on the standard error, a status that
    // says so, nothing on the standard output.
    void errorsGoToStandardError() {
        QTemporaryDir dir;
        struct Case {
            QStringList args;
            int status;
            QString says;
        };
        const std::vector<Case> cases = {
            {{"--frobnicate"}, 2, "unknown argument --frobnicate"},
            {{"--data", dir.path(), "--list", "无此列表", "--check"}, 1, "no list named 无此列表"},
            {{"--data", dir.path(), "--list", "新", "--form", "无此表单", "--import", "x.csv"},
             1,
             "no form named 无此表单"},
        };
        for (const Case& c : cases) {
            Run run = runProgram(c.args);
            QCOMPARE(run.status, c.status);
            QCOMPARE(run.out, QString());
            QVERIFY2(run.err.contains(c.says), qPrintable(run.err));
        }
        Run help = runProgram({"--help"});
        QCOMPARE(help.status, 0);
        QVERIFY(help.out.contains("--list NAME --check"));
    }
};

QTEST_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
