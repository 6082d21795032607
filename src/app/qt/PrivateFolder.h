#pragma once
// A folder that only this user may enter, for the single-instance socket: used only when it is a
// real directory (no symbolic link) owned by this user with no permission for group or others, so
// that no other user can plant, take over or flood what lives in it.
#include <QString>

class PrivateFolder {
  public:
    enum class IfMissing { Refuse, Create };

    // Opens path, creating it with mode 0700 where it is missing and asked to. A folder that fails
    // the check is left as it is.
    PrivateFolder(const QString& path, IfMissing missing);
    PrivateFolder(PrivateFolder&& other) noexcept;
    PrivateFolder& operator=(PrivateFolder&&) = delete;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();

    bool usable() const { return fd_ >= 0; }
    const QString& path() const { return path_; }
    // Why the folder is not used; empty when it is.
    const QString& problem() const { return problem_; }

    // Waits until no other start of this user holds the folder, then holds it until destruction:
    // what a start does between asking for a running instance and listening is done by one start
    // at a time.
    void hold();

  private:
    QString path_;
    QString problem_;
    int fd_ = -1;
};

// The folder of this user's single-instance sockets: runtimeDir ($XDG_RUNTIME_DIR) when it is set
// and private (and short enough for a socket address), else <fallbackParent>/listaro-<uid>, made
// when missing.
PrivateFolder instanceSocketFolder(const QString& runtimeDir, const QString& fallbackParent);

// The socket of the instance running on dataFolder, in folder: named after a hash of the data
// folder's canonical path, so that every path to the same folder meets the same instance.
QString instanceSocketPath(const QString& folder, const QString& dataFolder);
