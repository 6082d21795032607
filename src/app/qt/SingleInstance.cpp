/*
 * The first start on a data folder listens on a socket in a private folder; a later start connects
 * to it and ends once it answers. Each incoming connection is checked by peer credentials, its
 * buffer is capped and a one-second timer drops it. A request of "activate\n" is answered with
 * "ok\n", and then activationRequested is emitted.
 */
#include "app/qt/SingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>

#include "app/qt/PrivateFolder.h"

namespace {

// One deadline covers the connect, the write and the read: a connect taking 300 ms leaves 700 ms
// for the answer.
constexpr int kAnswerTimeoutMs = 1000;
// A request is one short line, sent at once: anything longer or slower is dropped.
constexpr qint64 kMaxRequestBytes = 64;
constexpr int kRequestTimeoutMs = 1000;
const QByteArray kActivate = "activate\n";
const QByteArray kDone = "ok\n";

// Whether the process at the other end of a connected local socket runs as this user.
bool peerIsThisUser(qintptr descriptor) {
    // The peer's uid comes from the kernel through SO_PEERCRED. A failing call or a short answer
    // counts as another user.
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::geteuid();
}

// abort closes without flushing, and deleteLater defers the delete, since this can run from the
// socket's own slot or timer.
void drop(QLocalSocket* socket) {
    socket->abort();
    socket->deleteLater();
}

}  // namespace

SingleInstance::Answer askRunningInstance(const QString& socketPath) {
    struct stat st {};
    // lstat does not follow a symbolic link, so a link at the path gives NoSocket instead of
    // reaching a file elsewhere.
    if (::lstat(QFile::encodeName(socketPath).constData(), &st) != 0)
        return SingleInstance::Answer::NoneListening;
    if (!S_ISSOCK(st.st_mode)) return SingleInstance::Answer::NoSocket;
    if (st.st_uid != ::geteuid()) return SingleInstance::Answer::Refused;
    const QDeadlineTimer deadline(kAnswerTimeoutMs);
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        const QLocalSocket::LocalSocketError error = socket.error();
        // A listener too busy to take the connection still holds the socket: it is not replaced.
        return error == QLocalSocket::ConnectionRefusedError ||
                       error == QLocalSocket::ServerNotFoundError
                   ? SingleInstance::Answer::NoneListening
                   : SingleInstance::Answer::Silent;
    }
    if (!peerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return SingleInstance::Answer::Refused;
    }
    socket.write(kActivate);
    socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()));
    // The loop ends on a complete line, a lost connection or the deadline; each wait gets only
    // what remains of the second.
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState &&
           socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
    }
    // Anything other than exactly "ok\n", including no line at all, counts as Silent.
    return socket.canReadLine() && socket.readLine(kMaxRequestBytes) == kDone
               ? SingleInstance::Answer::Running
               : SingleInstance::Answer::Silent;
}

bool SingleInstance::guard(const QString& dataFolder, const QString& runtimeDir,
                           const QString& fallbackParent) {
    // The folder object lives until guard returns, so hold covers both probing and listening; a
    // start waiting in hold finds this listener once it gets its turn.
    PrivateFolder folder = instanceSocketFolder(runtimeDir, fallbackParent);
    // Without a private folder there is no socket: problem_ is set and the start goes on
    // unguarded.
    if (!folder.usable()) {
        problem_ = folder.problem();
    } else {
        folder.hold();
        if (!probeRunningInstance(instanceSocketPath(folder.path(), dataFolder))) return false;
    }
    if (!problem_.isEmpty())
        qWarning("Running without the single-instance guard: %s", qPrintable(problem_));
    return true;
}

bool SingleInstance::probeRunningInstance(const QString& socketPath) {
    // Both values are cleared so that each call reports only its own probe.
    problem_.clear();
    unanswered_ = false;
    switch (askRunningInstance(socketPath)) {
        case Answer::Running:
            return false;
        case Answer::Silent:
            unanswered_ = true;
            problem_ = socketPath + QStringLiteral(" is held by an instance that did not answer");
            return true;
        case Answer::Refused:
            problem_ = socketPath + QStringLiteral(" belongs to another user");
            return true;
        case Answer::NoSocket:
            problem_ = socketPath + QStringLiteral(" is no socket");
            return true;
        case Answer::NoneListening:
            break;
    }
    // What is left there is the socket of an instance of ours that ended without removing it.
    QLocalServer::removeServer(socketPath);
    // UniqueConnection keeps a repeated probe from connecting answer twice.
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::answer,
            Qt::UniqueConnection);
    if (!server_.listen(socketPath)) problem_ = server_.errorString();
    return true;
}

void SingleInstance::answer() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        // Every socket ends up deleted on disconnect, including after readRequest's
        // disconnectFromServer.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket->socketDescriptor())) {
            drop(socket);
            continue;
        }
        // The buffer cap keeps a client from making this process store more than kMaxRequestBytes.
        socket->setReadBufferSize(kMaxRequestBytes);
        // The socket is the timer's context, so the drop does not run once the socket is gone.
        QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { drop(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(*socket); });
        // Data that arrived before readyRead was connected would otherwise wait for more input
        // that may never come.
        if (socket->bytesAvailable() > 0) readRequest(*socket);
    }
}

void SingleInstance::readRequest(QLocalSocket& socket) {
    if (!socket.canReadLine()) {
        // Without a newline, a partial request waits for more input; once the cap is reached with
        // no newline, the request is dropped.
        if (socket.bytesAvailable() >= kMaxRequestBytes) drop(&socket);
        return;
    }
    const bool activate = socket.readLine(kMaxRequestBytes + 1) == kActivate;
    if (activate) socket.write(kDone);
    // The answer is written before disconnecting, so it goes out first, and the signal is emitted
    // only after the asker has been answered.
    socket.disconnectFromServer();
    if (activate) emit activationRequested();
}
