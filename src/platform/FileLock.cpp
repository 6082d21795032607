#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Files.h"

bool FileLock::acquire(std::string_view gbkLockPath) {
    release();
    error_ = 0;
    // flock needs no write access: a lock file that became read-only still serves.
    // A link or a FIFO planted as the lock file is neither followed nor waited for.
    int fd = ::open(diskPath(gbkLockPath).c_str(),
                    O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error_ = S_ISREG(info.st_mode) ? errno : EINVAL;
        ::close(fd);
        return false;
    }
    keepPrivate(fd);
    fd_ = fd;
    return true;
}

void FileLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the last descriptor drops the lock
    fd_ = -1;
}
