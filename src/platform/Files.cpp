#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/TextCodec.h"

namespace {

// A temporary file's name: the prefix, that many of the letters, the suffix.
constexpr std::string_view kTemporaryPrefix = ".~";
constexpr std::string_view kTemporaryLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kTemporaryLetterCount = 10;
constexpr std::string_view kTemporarySuffix = ".tmp";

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

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool syncFolderOf(const std::string& path) {
    return syncDiskFolder(folderOf(path));
}

// Creates a new file of a name no file has in the folder of path, so that nothing of the user's
// is replaced; the name is short, so a file whose own name takes all the file system allows still
// gets one. The descriptor, or -1 with errno set.
int createTemporaryBeside(const std::string& path, mode_t mode, std::string& temporary) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name(kTemporaryPrefix);
        for (size_t i = 0; i < kTemporaryLetterCount; ++i)
            name += kTemporaryLetters[random() % kTemporaryLetters.size()];
        temporary = folderOf(path) + "/" + name + std::string(kTemporarySuffix);
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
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

std::string notWritableKind(unsigned mode) {
    if (S_ISDIR(mode)) return "是文件夹";
    if (S_ISCHR(mode)) return "是字符设备";
    if (S_ISBLK(mode)) return "是块设备";
    if (S_ISFIFO(mode)) return "是命名管道（FIFO）";
    if (S_ISSOCK(mode)) return "是套接字";
    if (S_ISREG(mode) || S_ISLNK(mode)) return {};
    return "不是普通文件";
}

bool keepPrivate(int fd) {
    return ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
}

bool makePrivateFolder(std::string_view gbkFolder, std::string* error) {
    const std::string folder = diskPath(gbkFolder);
    auto fail = [&](int code) {
        if (error) *error = std::strerror(code);
        return false;
    };
    std::error_code ignored;  // a missing parent shows as the folder's own failure below
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ignored);
    if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST) return fail(errno);
    // A link in the folder's place is refused, not followed.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    const bool ok = ::fchmod(fd, S_IRWXU) == 0;
    const int code = errno;
    ::close(fd);
    return ok || fail(code);
}

void tightenFilesIn(std::string_view gbkFolder) {
    const std::string folder = diskPath(gbkFolder);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string path = folder + "/" + entry->d_name;
        struct stat seen {};
        // Only regular files are opened: opening a device may do something.
        if (::lstat(path.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode)) continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            (info.st_mode & 07777) != (S_IRUSR | S_IWUSR))
            keepPrivate(fd);
        ::close(fd);
    }
    ::closedir(dir);
}

bool isTemporaryFileName(std::string_view name) {
    if (name.size() != kTemporaryPrefix.size() + kTemporaryLetterCount + kTemporarySuffix.size() ||
        name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix ||
        name.substr(name.size() - kTemporarySuffix.size()) != kTemporarySuffix)
        return false;
    const std::string_view letters = name.substr(kTemporaryPrefix.size(), kTemporaryLetterCount);
    return letters.find_first_not_of(kTemporaryLetters) == std::string_view::npos;
}

void removeLeftoverTemporaries(std::string_view gbkFolder) {
    const std::string folder = diskPath(gbkFolder);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryFileName(entry->d_name)) continue;
        const std::string path = folder + "/" + entry->d_name;
        // Ours are regular files: a link or a folder of that name was made by someone else.
        struct stat seen {};
        if (::lstat(path.c_str(), &seen) == 0 && S_ISREG(seen.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(dir);
}

AtomicFileWriter::~AtomicFileWriter() {
    abandon();
}

bool AtomicFileWriter::failWith(int error) {
    return failWith(std::string(std::strerror(error)));
}

bool AtomicFileWriter::failWith(std::string error) {
    error_ = std::move(error);
    abandon();
    return false;
}

bool AtomicFileWriter::open(std::string_view gbkPath, FileAccess access) {
    abandon();
    error_.clear();
    // Nothing is written through a link: a link in place of the file is replaced by a file of our
    // own in the same folder. A device or a FIFO would be replaced by a regular file, and the
    // system's node lost: it is refused.
    path_ = diskPath(gbkPath);
    struct stat old {};
    const bool exists = ::lstat(path_.c_str(), &old) == 0;
    if (exists && !notWritableKind(old.st_mode).empty())
        return failWith(path_ + " " + notWritableKind(old.st_mode));
    const bool ownData = access == FileAccess::Private;
    fd_ = createTemporaryBeside(path_, ownData ? S_IRUSR | S_IWUSR : 0666, temporary_);
    if (fd_ < 0) return failWith(errno);
    // An export takes the old file's permissions: a file the user made private stays so.
    if (ownData)
        keepPrivate(fd_);
    else if (exists && S_ISREG(old.st_mode))
        ::fchmod(fd_, old.st_mode & 07777);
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
    return writer.open(gbkPath, FileAccess::Private) && writer.write(content) && writer.commit();
}

bool syncFolder(std::string_view gbkFolder) {
    return syncDiskFolder(diskPath(gbkFolder));
}

bool ensureWritableFile(std::string_view gbkPath) {
    int fd = ::open(diskPath(gbkPath).c_str(),
                    O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // A file of another user's may stay as it is: writing it is what matters here.
    if (regular) keepPrivate(fd);
    ::close(fd);
    if (!regular) errno = EINVAL;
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
