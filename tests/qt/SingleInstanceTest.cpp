#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/AppContext.h"
#include "app/qt/MainWindow.h"
#include "app/qt/PrivateFolder.h"
#include "app/qt/SingleInstance.h"
#include "fields/FieldText.h"
#include "platform/TextCodec.h"
#include "platform/sqlite/SqliteRecordTables.h"
#include "support/QtScriptedDialogs.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

namespace {

const QString kSettingsName = QStringLiteral("澄溪·表单录入台.ini");

QProcessEnvironment offscreen() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// A copy of the program in its own folder, so that each test has its own instance name.
QString copyProgramTo(const QString& folder) {
    QDir().mkpath(folder);
    QString target = folder + QStringLiteral("/listaro");
    QFile::copy(QStringLiteral(LISTARO_PROGRAM), target);
    return target;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the first start in an empty folder leaves: the sample form, four lines.
QByteArray seededSettings() {
    std::string bytes = utf8ToGbk("[表单库]\r\n1_字段=") + sampleFieldText() +
                        utf8ToGbk("\r\n1_名称=示例表单\r\n数量=1");
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Ends the started programs however the test ends.
void stopAll(std::initializer_list<QProcess*> processes) {
    for (QProcess* p : processes) {
        if (p->state() == QProcess::NotRunning) continue;
        p->terminate();
        if (!p->waitForFinished(5000)) p->kill();
    }
}

// The program started with its private socket folder in runtimeDir.
QProcessEnvironment programEnvironment(const QString& runtimeDir) {
    QProcessEnvironment env = offscreen();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    return env;
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

sockaddr_un socketAddress(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    return address;
}

// A stream connection to the local socket at path (a native path), made with system calls only;
// -1 when refused.
int connectTo(const QByteArray& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = socketAddress(path);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A socket bound at path (a native path) and listening; -1 when it cannot be.
int listenAt(const QByteArray& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = socketAddress(path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Waits for what the other end sends until it closes: the bytes, or nullopt when it is still open
// after timeoutMs.
std::optional<QByteArray> readUntilClosed(int fd, int timeoutMs) {
    QByteArray got;
    char buffer[256];
    pollfd wait{fd, POLLIN, 0};
    while (::poll(&wait, 1, timeoutMs) > 0) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return got;
        got.append(buffer, n);
    }
    return std::nullopt;
}

// The account another user's processes run under, when this test may become it (as root).
struct OtherUser {
    uid_t uid;
    gid_t gid;
};
std::optional<OtherUser> otherUser() {
    const passwd* account = ::getpwnam("nobody");
    if (::geteuid() != 0 || !account) return std::nullopt;
    return OtherUser{account->pw_uid, account->pw_gid};
}

// Runs body in a child process of the other user and returns the child's id. The child uses system
// calls only (this process has threads).
pid_t runAs(const OtherUser& user, const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0)
            ::_exit(100);
        ::_exit(body());
    }
    return child;
}

// The child's exit code, the window loop running meanwhile; -1 when it is still running after
// timeoutMs (it is then killed).
int waitForChild(pid_t child, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (clock.elapsed() > timeoutMs) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        QTest::qWait(10);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A temporary folder any user may enter, for sockets another user must reach.
QString openToAll(const QTemporaryDir& dir) {
    ::chmod(native(dir.path()).constData(), 0777);
    return dir.path();
}

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
  private slots:
    void laterStartBringsTheWindowToTheFront_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("minimised") << "minimised";
        QTest::newRow("hidden") << "hidden";
        QTest::newRow("behind") << "behind";
    }

    void laterStartBringsTheWindowToTheFront() {
        QFETCH(QString, state);
        QTemporaryDir sockets;
        const QString path = sockets.filePath(QStringLiteral("instance"));
        SingleInstance instance;
        QVERIFY(instance.probeRunningInstance(path));
        QVERIFY(instance.problem().isEmpty());
        AppContext context("/nonexistent");
        QtScriptedDialogs dialogs;
        connectLists(context, std::make_unique<SqliteRecordTables>(), dialogs, {});
        MainWindow window(context, dialogs);
        QWidget other;
        connect(&instance, &SingleInstance::activationRequested, &window,
                &MainWindow::bringToFront);
        if (state == "minimised") window.showMinimized();
        if (state == "behind") {
            window.show();
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
        QSignalSpy requested(&instance, &SingleInstance::activationRequested);

        QProcess second;
        second.start(QStringLiteral(LISTARO_TEST_HELPERS_DIR "/instance_probe"), {path});
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 5000);
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE(requested.count(), 1);
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
        QTRY_VERIFY(window.isActiveWindow());
    }

    void firstStartListensWhenNothingAnswers() {
        QTemporaryDir sockets;
        const QString path = sockets.filePath(QStringLiteral("instance"));
        // A socket left by an instance that was killed answers nothing and is replaced.
        const int killed = listenAt(native(path));
        QVERIFY(killed >= 0);
        ::close(killed);
        QCOMPARE(connectTo(native(path)), -1);
        QProcess probe;
        probe.start(QStringLiteral(LISTARO_TEST_HELPERS_DIR "/instance_probe"), {path});
        QVERIFY(probe.waitForFinished(5000));
        QCOMPARE(probe.exitCode(), 1);
    }

    // Something of this user that takes the connection but never answers (a frozen first
    // instance, a squatter) is no running instance to hand over to: the ask gives up after about
    // a second and the start goes on without listening, saying why.
    void aListenerThatNeverAnswersIsNoRunningInstance() {
        QTemporaryDir sockets;
        const QString path = sockets.filePath(QStringLiteral("instance"));
        const int squatter = listenAt(native(path));
        QVERIFY(squatter >= 0);
        auto closeSquatter = qScopeGuard([&] { ::close(squatter); });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(askRunningInstance(path), SingleInstance::Answer::Silent);
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        SingleInstance instance;
        QVERIFY(instance.probeRunningInstance(path));
        QVERIFY(instance.unanswered());
        QVERIFY(!instance.problem().isEmpty());
    }

    // A file of this user's own at the socket path is named for what it is, not another user's.
    void aFileOfOursAtTheSocketPathIsNotCalledAnotherUsers() {
        QTemporaryDir sockets;
        const QString path = sockets.filePath(QStringLiteral("instance"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        SingleInstance instance;
        QVERIFY(instance.probeRunningInstance(path));
        QVERIFY2(!instance.problem().contains(QStringLiteral("another user")),
                 qPrintable(instance.problem()));
        QVERIFY2(instance.problem().contains(QStringLiteral("no socket")),
                 qPrintable(instance.problem()));
        QVERIFY(!instance.unanswered());
    }

    // Every way to start the program on a folder where it runs meets the running one: the second
    // start ends at once without touching the settings.
    void secondStartOnTheSameFolderEndsWithoutTouchingTheSettings_data() {
        QTest::addColumn<QString>("way");
        for (const char* way : {"same file", "hard link", "copy beside", "linked folder"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }

    void secondStartOnTheSameFolderEndsWithoutTouchingTheSettings() {
        QFETCH(QString, way);
        QTemporaryDir dir, runtime;
        const QString run = dir.path() + QStringLiteral("/run");
        const QString program = copyProgramTo(run);
        const QString settings = run + QLatin1Char('/') + kSettingsName;
        QString secondProgram = program;
        if (way == "hard link") {
            secondProgram = run + QStringLiteral("/linked");
            QCOMPARE(::link(native(program).constData(), native(secondProgram).constData()), 0);
        } else if (way == "copy beside") {
            secondProgram = run + QStringLiteral("/copied");
            QVERIFY(QFile::copy(program, secondProgram));
        } else if (way == "linked folder") {
            QVERIFY(QFile::link(run, dir.path() + QStringLiteral("/alias")));
            secondProgram = dir.path() + QStringLiteral("/alias/listaro");
        }
        QProcess first, second;
        auto cleanup = qScopeGuard([&] { stopAll({&first, &second}); });
        first.setProcessEnvironment(programEnvironment(runtime.path()));
        first.start(program);
        QTRY_COMPARE_WITH_TIMEOUT(readAll(settings), seededSettings(), 10000);
        const QByteArray before = readAll(settings);
        const QDateTime modified = QFileInfo(settings).lastModified();

        second.setProcessEnvironment(programEnvironment(runtime.path()));
        second.start(secondProgram);
        QVERIFY(second.waitForFinished(5000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(readAll(settings), before);
        QCOMPARE(QFileInfo(settings).lastModified(), modified);
        QCOMPARE(first.state(), QProcess::Running);
    }

    void aCopyInAnotherFolderRunsBeside() {
        QTemporaryDir dir, runtime;
        const QString program = copyProgramTo(dir.path() + QStringLiteral("/run"));
        QProcess first, beside;
        auto cleanup = qScopeGuard([&] { stopAll({&first, &beside}); });
        first.setProcessEnvironment(programEnvironment(runtime.path()));
        first.start(program);
        QTRY_COMPARE_WITH_TIMEOUT(readAll(dir.path() + QStringLiteral("/run/") + kSettingsName),
                                  seededSettings(), 10000);
        // Here differing only in letter case.
        const QString copy = copyProgramTo(dir.path() + QStringLiteral("/RUN"));
        beside.setProcessEnvironment(programEnvironment(runtime.path()));
        beside.start(copy);
        QTRY_COMPARE_WITH_TIMEOUT(readAll(dir.path() + QStringLiteral("/RUN/") + kSettingsName),
                                  seededSettings(), 10000);
        QCOMPARE(beside.state(), QProcess::Running);
        QCOMPARE(first.state(), QProcess::Running);
    }

    // The socket folder is used only when no other user can enter it; one planted in its place is
    // left as it is and the program runs without the guard.
    void aFolderAnotherUserCouldEnterIsNotUsed_data() {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<bool>("usable");
        QTest::newRow("nothing") << "nothing" << true;
        QTest::newRow("our own, private") << "private" << true;
        QTest::newRow("mode 0777") << "0777" << false;
        QTest::newRow("mode 0750") << "0750" << false;
        QTest::newRow("mode 0701") << "0701" << false;
        QTest::newRow("another user's") << "another user's" << false;
        QTest::newRow("a symbolic link to a private folder") << "link" << false;
        QTest::newRow("a file") << "file" << false;
    }

    void aFolderAnotherUserCouldEnterIsNotUsed() {
        QFETCH(QString, planted);
        QFETCH(bool, usable);
        QTemporaryDir parent, data;
        const QString own = parent.path() + QStringLiteral("/listaro-%1").arg(::geteuid());
        const QByteArray path = native(own);
        if (planted == "file") {
            QFile file(own);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (planted == "link") {
            const QString target = parent.path() + QStringLiteral("/elsewhere");
            QCOMPARE(::mkdir(native(target).constData(), 0700), 0);
            QVERIFY(QFile::link(target, own));
        } else if (planted != "nothing") {
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
            if (planted == "another user's") {
                const std::optional<OtherUser> other = otherUser();
                if (!other) QSKIP("only root can give a folder to another user");
                QCOMPARE(::chown(path.constData(), other->uid, other->gid), 0);
            } else if (planted != "private") {
                QCOMPARE(::chmod(path.constData(), planted.toUInt(nullptr, 8)), 0);
            }
        }
        struct stat before {};
        ::lstat(path.constData(), &before);

        SingleInstance instance;
        QVERIFY(instance.guard(data.path(), QString(), parent.path()));
        QCOMPARE(instance.problem().isEmpty(), usable);
        struct stat after {};
        QCOMPARE(::lstat(path.constData(), &after), 0);
        if (usable) {
            QVERIFY(S_ISDIR(after.st_mode));
            QCOMPARE(after.st_mode & 07777, 0700u);
            QCOMPARE(QDir(own)
                         .entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                    QDir::NoDotAndDotDot)
                         .size(),
                     1);  // the socket
        } else {
            QCOMPARE(after.st_mode, before.st_mode);
            QCOMPARE(after.st_uid, before.st_uid);
            if (S_ISDIR(after.st_mode))
                QCOMPARE(QDir(own).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                             QDir::NoDotAndDotDot),
                         QStringList());
        }
    }

    void aRuntimeFolderOthersCouldEnterGivesWayToOurOwn() {
        QTemporaryDir parent, runtime;
        const QString own = parent.path() + QStringLiteral("/listaro-%1").arg(::geteuid());
        QCOMPARE(instanceSocketFolder(runtime.path(), parent.path()).path(), runtime.path());
        QCOMPARE(::chmod(native(runtime.path()).constData(), 0777), 0);
        const PrivateFolder folder = instanceSocketFolder(runtime.path(), parent.path());
        QVERIFY(folder.usable());
        QCOMPARE(folder.path(), own);
        // A runtime folder too deep for a socket address gives way as well.
        const QString deep = runtime.path() + QLatin1Char('/') + QString(100, QLatin1Char('d'));
        QCOMPARE(::chmod(native(runtime.path()).constData(), 0700), 0);
        QCOMPARE(::mkdir(native(deep).constData(), 0700), 0);
        QCOMPARE(instanceSocketFolder(deep, parent.path()).path(), own);
    }

    // A sender that never ends its line and one that says nothing are dropped, while a start that
    // asks properly is answered at once.
    void endlessAndSilentSendersAreDroppedAndTheNextStartIsAnswered() {
        QTemporaryDir sockets;
        const QString path = sockets.filePath(QStringLiteral("instance"));
        SingleInstance instance;
        QVERIFY(instance.probeRunningInstance(path));
        QSignalSpy requested(&instance, &SingleInstance::activationRequested);

        std::atomic<int> endlessFd = connectTo(native(path));
        QVERIFY(endlessFd >= 0);
        std::atomic<bool> endlessDropped = false;
        std::atomic<long long> endlessSent = 0;
        std::thread endless([&] {
            const QByteArray chunk(4096, 'x');
            for (;;) {
                const ssize_t n = ::send(endlessFd, chunk.constData(), chunk.size(), MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                endlessSent += n;
            }
            endlessDropped = true;
        });
        auto stopSender = qScopeGuard([&] {
            ::shutdown(endlessFd, SHUT_RDWR);
            endless.join();
            ::close(endlessFd);
        });
        const int silent = connectTo(native(path));
        QVERIFY(silent >= 0);
        auto closeSilent = qScopeGuard([&] { ::close(silent); });

        QProcess second;
        second.start(QStringLiteral(LISTARO_TEST_HELPERS_DIR "/instance_probe"), {path});
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 5000);
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE(requested.count(), 1);

        QTRY_VERIFY_WITH_TIMEOUT(endlessDropped, 5000);
        QVERIFY2(endlessSent < 16 * 1024 * 1024, qPrintable(QString::number(endlessSent)));
        // The silent one is closed without an answer once its time is up.
        std::optional<QByteArray> answer;
        QTRY_VERIFY_WITH_TIMEOUT((answer = readUntilClosed(silent, 0)).has_value(), 5000);
        QCOMPARE(*answer, QByteArray());
        QCOMPARE(requested.count(), 1);
    }

    // A process of another user that reaches the socket is dropped unheard.
    void anotherUsersRequestIsNotHeard() {
        const std::optional<OtherUser> other = otherUser();
        if (!other) QSKIP("only root can run a process as another user");
        QTemporaryDir sockets;
        const QString path = openToAll(sockets) + QStringLiteral("/instance");
        SingleInstance instance;
        QVERIFY(instance.probeRunningInstance(path));
        QCOMPARE(::chmod(native(path).constData(), 0777), 0);
        QSignalSpy requested(&instance, &SingleInstance::activationRequested);

        // 0: closed without an answer; 1: answered; 2: no connection; 3: left open.
        const QByteArray address = native(path);
        const pid_t child = runAs(*other, [&] {
            const int fd = connectTo(address);
            if (fd < 0) return 2;
            static const char request[] = "activate\n";
            ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
            const std::optional<QByteArray> answer = readUntilClosed(fd, 3000);
            return !answer ? 3 : answer->isEmpty() ? 0 : 1;
        });
        QCOMPARE(waitForChild(child, 10000), 0);
        QCOMPARE(requested.count(), 0);

        QProcess ours;
        ours.start(QStringLiteral(LISTARO_TEST_HELPERS_DIR "/instance_probe"), {path});
        QTRY_COMPARE_WITH_TIMEOUT(ours.state(), QProcess::NotRunning, 5000);
        QCOMPARE(ours.exitCode(), 0);
        QTRY_COMPARE(requested.count(), 1);
    }

    // A socket that another user listens on is never asked: the start neither ends for it nor
    // sends it anything, whether the socket file is theirs or was given to us.
    void anotherUsersListenerIsNotAsked_data() {
        QTest::addColumn<bool>("fileGivenToUs");
        QTest::newRow("their socket file") << false;
        QTest::newRow("socket file given to us") << true;
    }

    void anotherUsersListenerIsNotAsked() {
        QFETCH(bool, fileGivenToUs);
        const std::optional<OtherUser> other = otherUser();
        if (!other) QSKIP("only root can run a process as another user");
        QTemporaryDir sockets;
        const QString path = openToAll(sockets) + QStringLiteral("/instance");
        int ready[2], heard[2], done[2];
        QCOMPARE(::pipe(ready), 0);
        QCOMPARE(::pipe(heard), 0);
        QCOMPARE(::pipe(done), 0);
        const QByteArray address = native(path);
        // Listens until the test is done, so that each ask meets a listener (one that ended after
        // the first connection would leave a stale socket the second ask may rightly take over),
        // then writes how many bytes it was sent in all (-1: nobody connected).
        const pid_t child = runAs(*other, [&] {
            const int fd = listenAt(address);
            if (fd < 0) return 1;
            ::write(ready[1], "r", 1);
            int bytes = -1;
            for (;;) {
                pollfd waits[2] = {{fd, POLLIN, 0}, {done[0], POLLIN, 0}};
                if (::poll(waits, 2, 10000) <= 0 || waits[1].revents != 0) break;
                const int peer = ::accept(fd, nullptr, nullptr);
                const std::optional<QByteArray> got = readUntilClosed(peer, 2000);
                bytes = std::max(bytes, 0) + (got ? static_cast<int>(got->size()) : 0);
                ::close(peer);
            }
            ::write(heard[1], &bytes, sizeof bytes);
            return 0;
        });
        ::close(ready[1]);
        ::close(heard[1]);
        ::close(done[0]);
        char signal = 0;
        QCOMPARE(::read(ready[0], &signal, 1), ssize_t{1});
        if (fileGivenToUs) QCOMPARE(::chown(address.constData(), ::geteuid(), ::getegid()), 0);

        QCOMPARE(askRunningInstance(path), SingleInstance::Answer::Refused);
        SingleInstance instance;
        QVERIFY(instance.probeRunningInstance(path));
        QVERIFY(!instance.problem().isEmpty());

        QCOMPARE(::write(done[1], "d", 1), ssize_t{1});
        ::close(done[1]);
        QCOMPARE(waitForChild(child, 10000), 0);
        int bytes = 0;
        QCOMPARE(::read(heard[0], &bytes, sizeof bytes), ssize_t{sizeof bytes});
        QVERIFY2(bytes <= 0, qPrintable(QString::number(bytes)));
        ::close(ready[0]);
        ::close(heard[0]);
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
