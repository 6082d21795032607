#pragma once
// One running instance per data folder and user. The first start listens on a local socket in a
// folder private to the user, named after the data folder; a later start on the same folder (the
// same executable, a hard link or a copy beside it) finds it, asks it to come to the front and
// ends. Only processes of the same user are heard, and each may send one short request.
#include <QLocalServer>
#include <QObject>
#include <QString>

class QLocalSocket;

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // What a start learns from the socket of a running instance.
    enum class Answer {
        NoneListening,  // no socket, or one nobody listens on any more
        Running,        // an instance of this user took the request
        Silent,         // something of this user holds the socket but gave no answer in time
        Refused,        // the socket or its listener belongs to another user: it is not asked
        NoSocket,       // something else than a socket stands at the path
    };

    // The guard for dataFolder with its socket in instanceSocketFolder(runtimeDir, fallbackParent).
    // True when this start goes on: it then listens for later starts, or, when no private folder
    // can be had, runs without the guard and says why on the standard error (also when the
    // instance there did not answer: unanswered() then tells). False when an instance of this user
    // runs on the folder: it has been asked to come to the front.
    bool guard(const QString& dataFolder, const QString& runtimeDir,
               const QString& fallbackParent = QStringLiteral("/tmp"));
    // The same on a socket path in a private folder: true when nothing answers there (this one
    // then listens) or what answers is refused (this one then runs without listening).
    bool probeRunningInstance(const QString& socketPath);
    // Why this start runs without the guard; empty while it listens.
    const QString& problem() const { return problem_; }
    // Whether an instance holds the folder's socket but did not answer within the second: a frozen
    // first instance, or a squatter of this user.
    bool unanswered() const { return unanswered_; }

  signals:
    // A later start asked this instance to show its main window.
    void activationRequested();

  private:
    void answer();
    void readRequest(QLocalSocket& socket);

    QLocalServer server_;
    QString problem_;
    bool unanswered_ = false;
};

// Asks the instance listening at socketPath to come to the front, waiting at most a second in all
// for the connection and its answer.
SingleInstance::Answer askRunningInstance(const QString& socketPath);
