#pragma once
// Counts how often a file is written from now on: each replace (a rename onto its name) and each
// direct write that is closed, as the folder's inotify events report them.
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class FileReplaceCounter {
  public:
    explicit FileReplaceCounter(const std::filesystem::path& file)
        : name_(file.filename().string()), fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0)
            watching_ = ::inotify_add_watch(fd_, file.parent_path().c_str(),
                                            IN_MOVED_TO | IN_CLOSE_WRITE) >= 0;
    }
    ~FileReplaceCounter() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileReplaceCounter(const FileReplaceCounter&) = delete;
    FileReplaceCounter& operator=(const FileReplaceCounter&) = delete;

    bool watching() const { return watching_; }

    int count() {
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && name_ == event->name) ++count_;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count_;
    }

  private:
    std::string name_;
    int fd_;
    bool watching_ = false;
    int count_ = 0;
};
