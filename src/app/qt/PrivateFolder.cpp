/*
 * Opens a directory and keeps it only when it is a real directory owned by the effective user with
 * no group or other permission bits. The descriptor stays open so that hold() can take an
 * exclusive flock on it; on failure problem_ holds the reason and no descriptor is kept.
 * instanceSocketFolder prefers the runtime directory and otherwise creates a per-user folder under
 * the fallback parent. The socket's name comes from a hash of the data folder's path, so each data
 * folder gets its own socket.
 */
#include "app/qt/PrivateFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace {

constexpr int kSocketHashLength = 32;  // hexadecimal digits of the data folder's hash

// A folder that does not exist yet has no canonical path, so its absolute path is hashed instead.
QString socketName(const QString& dataFolder) {
    QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    if (canonical.isEmpty()) canonical = QFileInfo(dataFolder).absoluteFilePath();
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha256);
    return QStringLiteral("listaro-") + QString::fromLatin1(hash.toHex().left(kSocketHashLength));
}

// Whether a socket path in folder fits the address of a local socket, with its closing zero.
bool socketPathFits(const QString& folder) {
    // Every socket name has the same length, so any data folder argument measures the worst case.
    const qsizetype length =
        QFile::encodeName(instanceSocketPath(folder, QStringLiteral("/"))).size();
    return length < static_cast<qsizetype>(sizeof(sockaddr_un::sun_path));
}

}  // namespace

PrivateFolder::PrivateFolder(const QString& path, IfMissing missing) : path_(path) {
    const QByteArray native = QFile::encodeName(path);
    // An existing path is accepted here and checked like any other below.
    if (missing == IfMissing::Create && ::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        problem_ = QStringLiteral("cannot create %1: %2")
                       .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // O_NOFOLLOW: a symbolic link planted in the folder's place is refused, not followed.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        problem_ = QStringLiteral("%1 is no directory of its own: %2")
                       .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    struct stat st {};
    // st starts zeroed, so after a failed fstat the message shows owner 0 and mode 0000.
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0) {
        problem_ = QStringLiteral("%1 is not private to this user (owner %2, mode %3)")
                       .arg(path)
                       .arg(st.st_uid)
                       .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
        ::close(fd);
        return;
    }
    fd_ = fd;
}

PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept
    : path_(std::move(other.path_)), problem_(std::move(other.problem_)), fd_(other.fd_) {
    // The moved-from object holds no descriptor, so only one destructor closes it.
    other.fd_ = -1;
}

PrivateFolder::~PrivateFolder() {
    if (fd_ >= 0) ::close(fd_);
}

void PrivateFolder::hold() {
    if (fd_ < 0) return;
    // Blocks until the lock is held and retries when a signal interrupts the wait; any other
    // failure returns without the lock.
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

PrivateFolder instanceSocketFolder(const QString& runtimeDir, const QString& fallbackParent) {
    if (!runtimeDir.isEmpty() && socketPathFits(runtimeDir)) {
        PrivateFolder folder(runtimeDir, PrivateFolder::IfMissing::Refuse);
        if (folder.usable()) return folder;
    }
    // This folder is returned without checking usable(), so the caller must check it.
    return PrivateFolder(fallbackParent + QStringLiteral("/listaro-%1").arg(::geteuid()),
                         PrivateFolder::IfMissing::Create);
}

QString instanceSocketPath(const QString& folder, const QString& dataFolder) {
    return folder + QLatin1Char('/') + socketName(dataFolder);
}
