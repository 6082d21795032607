#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/TextCodec.h"

namespace {

bool writeAll(int fd, std::string_view content) {
    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Flushes the folder that holds path, so that a rename in it survives a crash of the machine.
// A folder that cannot be opened for reading, or a file system that cannot flush one, leaves
// nothing more to do; a failing flush is a failure.
bool syncDiskFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

bool syncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return syncDiskFolder(slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : path.substr(0, slash));
}

}  // namespace

std::string hiddenSiblingPath(std::string_view path, std::string_view suffix) {
    // "/" is below every GBK second byte, so a byte search cannot land inside a character.
    size_t slash = path.rfind('/');
    size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::string result(path.substr(0, nameStart));
    result += '.';
    result += path.substr(nameStart);
    result += suffix;
    return result;
}

std::string diskPath(std::string_view gbkPath) {
    return gbkToUtf8(gbkPath);
}

namespace {

// Opens and reads the file as readWholeFile and readFileInPieces do; a file larger than maxBytes
// is refused before its first byte is read, and when it grows past maxBytes while read.
bool readPieces(std::string_view gbkPath, uint64_t maxBytes,
                const std::function<bool(std::string_view)>& piece, std::string* refusal) {
    if (refusal) refusal->clear();
    auto refuse = [&](const char* why) {
        if (refusal) *refusal = utf8ToGbk(why);
        return false;
    };
    // A link could lead anywhere, and a FIFO would block the start for good: neither is followed
    // nor waited for.
    int fd = ::open(diskPath(gbkPath).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return false;
        return refuse(errno == ELOOP ? "是符号链接" : "无法打开");
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!ok) {
        ::close(fd);
        return refuse("不是普通文件");
    }
    if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return refuse("大于 256 MB");
    }
    char buffer[65536];
    for (uint64_t total = 0; ok;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        total += static_cast<uint64_t>(n);
        // A file that grows while it is read is held to the same limit.
        if (total > maxBytes) {
            ::close(fd);
            return refuse("大于 256 MB");
        }
        if (!piece(std::string_view(buffer, static_cast<size_t>(n)))) break;
    }
    ::close(fd);
    return ok || refuse("无法读取");
}

}  // namespace

bool readWholeFile(std::string_view gbkPath, std::string& content, std::string* refusal) {
    content.clear();
    const bool read = readPieces(
        gbkPath, kMaxDataFileBytes,
        [&](std::string_view bytes) {
            content.append(bytes);
            return true;
        },
        refusal);
    if (!read) content.clear();
    return read;
}

bool readFileInPieces(std::string_view gbkPath, const std::function<bool(std::string_view)>& piece,
                      std::string* refusal) {
    return readPieces(gbkPath, UINT64_MAX, piece, refusal);
}

AtomicFileWriter::~AtomicFileWriter() {
    abandon();
}

bool AtomicFileWriter::failWith(int error) {
    error_ = std::strerror(error);
    abandon();
    return false;
}

bool AtomicFileWriter::open(std::string_view gbkPath) {
    abandon();
    error_.clear();
    // Nothing is written through a link: a link in place of the file, or of its temporary file,
    // is replaced by a file of our own in the same folder.
    path_ = diskPath(gbkPath);
    struct stat old {};
    const bool exists = ::lstat(path_.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return failWith(EISDIR);
    temporary_ = hiddenSiblingPath(path_, ".new");
    if (::unlink(temporary_.c_str()) != 0 && errno != ENOENT) return failWith(errno);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) return failWith(errno);
    // The new file takes the old one's permissions: a file the user made private stays so.
    if (exists && S_ISREG(old.st_mode)) ::fchmod(fd_, old.st_mode & 07777);
    return true;
}

bool AtomicFileWriter::write(std::string_view content) {
    if (fd_ < 0) return false;
    return writeAll(fd_, content) || failWith(errno ? errno : EIO);
}

bool AtomicFileWriter::commit() {
    if (fd_ < 0) return false;
    // The data must be on the disk before the rename makes it the file; otherwise a crash of the
    // machine could leave the new name pointing at an empty file.
    if (::fdatasync(fd_) != 0) return failWith(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || ::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary_.c_str());
        return failWith(error);
    }
    // Until the folder is on the disk, a crash of the machine can still bring the old file back.
    return syncFolderOf(path_) || failWith(errno);
}

void AtomicFileWriter::abandon() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(temporary_.c_str());
}

bool replaceFileAtomically(std::string_view gbkPath, std::string_view content) {
    AtomicFileWriter writer;
    return writer.open(gbkPath) && writer.write(content) && writer.commit();
}

bool syncFolder(std::string_view gbkFolder) {
    return syncDiskFolder(diskPath(gbkFolder));
}

bool ensureWritableFile(std::string_view gbkPath) {
    int fd = ::open(diskPath(gbkPath).c_str(),
                    O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
}

bool isOpenableFile(std::string_view gbkPath) {
    if (gbkPath.empty() || gbkPath[0] != '/') return false;
    static constexpr std::string_view launcher = ".desktop";
    if (gbkPath.size() >= launcher.size() &&
        std::equal(launcher.begin(), launcher.end(), gbkPath.end() - launcher.size(),
                   [](char a, char b) { return a == std::tolower((unsigned char)b); }))
        return false;
    struct stat info {};
    if (stat(diskPath(gbkPath).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0;
}
