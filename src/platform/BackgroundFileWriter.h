#pragma once
// An AtomicFileWriter driven from a thread of its own, so that a slow disk (a write the kernel
// holds back while too much is waiting to be written, the flush at the end) never holds up the
// window. The caller queues pieces of content; while the queue is full, and while the file is
// flushed and renamed, it waits in short slices and lets the window's events through between them.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/Files.h"
#include "platform/UiYield.h"

class BackgroundFileWriter {
  public:
    // At most queueBytes wait to be written; betweenWaits runs after each slice of waiting.
    explicit BackgroundFileWriter(UiYield betweenWaits, size_t queueBytes = size_t{8} << 20);
    // Abandons a file not committed.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    bool open(std::string_view gbkPath, FileAccess access);
    // Queues the content (taken, content is left empty); false once a write has failed.
    bool write(std::string& content);
    // Writes what is queued, flushes the file and renames it to its name.
    bool commit();
    // Nothing of the file stays, not even under its temporary name.
    void abandon();
    // Why the first failed step failed, in the system's words.
    std::string error();

  private:
    void run();
    void stop();
    // Waits until holds() (called with the lock held) is true.
    template <class Holds>
    void waitUntil(Holds holds);

    UiYield betweenWaits_;
    const size_t queueBytes_;
    AtomicFileWriter file_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> queue_;
    size_t queuedBytes_ = 0;
    bool writing_ = false;  // the thread is writing a piece it took off the queue
    bool failed_ = false;
    bool ending_ = false;  // no more pieces come
    std::string error_;
    std::thread thread_;
};
