#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstring>

#include "app/Startup.h"
#include "app/qt/PrivateFolder.h"
#include "app/qt/Program.h"
#include "fields/FieldText.h"
#include "platform/FileLock.h"
#include "platform/TextCodec.h"
#include "platform/qt/QtText.h"

namespace {

// Reads the next message box's text into text and presses its OK.
void answerNextBox(QString& text) {
    QTimer::singleShot(10, [&text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return answerNextBox(text);
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
}

}  // namespace

class ProgramTest : public QObject {
    Q_OBJECT
  private slots:
    void firstStartShowsTheMainWindowAndSeedsTheSettings() {
        QTemporaryDir dir;
        {
            Program program;
            // A folder of its own, so that no other run answers the probe.
            QVERIFY(program.start(dir.path().toStdString()));
            MainWindow* window = program.window();
            QVERIFY(window);
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QCOMPARE(
                window->windowTitle(),
                QStringLiteral("澄溪·表单录入台 v1.1.0.0 - "
                               "点击链接打开，按住Alt键点击复制；右击复制单列，按住Alt键右击复制整"
                               "行。"));
            QCOMPARE(program.context()->formLibrary.size(), size_t(1));
            program.tearDown();
            QVERIFY(!program.window());
        }
        QFile settings(dir.path() + QStringLiteral("/澄溪·表单录入台.ini"));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const std::string expected = utf8ToGbk("[表单库]\r\n1_字段=") + sampleFieldText() +
                                     utf8ToGbk("\r\n1_名称=示例表单\r\n数量=1");
        QCOMPARE(settings.readAll().toStdString(), expected);
    }

    // A first instance that holds the folder but no longer answers (frozen, or something of the
    // same user squatting its socket) does not make a second start end unseen: it says so and
    // runs read-only, since the settings stay locked.
    void aStartMetBySilenceSaysSoAndRunsReadOnly() {
        QTemporaryDir dir, runtime;
        const std::string run = dir.path().toStdString();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        auto restore = qScopeGuard([] { qunsetenv("XDG_RUNTIME_DIR"); });
        FileLock frozen;
        QVERIFY(frozen.acquire(run + "/." + productTitle() + ".ini.lock"));
        const QByteArray socketPath =
            QFile::encodeName(instanceSocketPath(runtime.path(), dir.path()));
        const int squatter = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path - 1);
        QCOMPARE(::bind(squatter, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        QCOMPARE(::listen(squatter, 4), 0);
        auto closeSquatter = qScopeGuard([&] { ::close(squatter); });

        QString shown;
        answerNextBox(shown);
        Program program;
        QVERIFY(program.start(run));
        QVERIFY(program.window());
        QVERIFY2(shown.contains(QStringLiteral("没有应答")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("只读")), qPrintable(shown));
        QVERIFY(!program.context()->settings.writable());
        program.tearDown();
    }
};

QTEST_MAIN(ProgramTest)
#include "ProgramTest.moc"
