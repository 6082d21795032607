/*
 * The caller's thread queues pieces under mutex_, and the worker in run takes them one at a time
 * and writes with the lock released. Both sides notify changed_ after each change of the shared
 * state. Every wait on the caller's side goes through waitUntil. open starts the worker. commit
 * drains the queue, joins the worker and commits the file on a second thread. abandon stops the
 * worker and drops the file.
 */
#include "platform/BackgroundFileWriter.h"

#include <chrono>

namespace {
// Short enough that the window answers between two slices of waiting.
constexpr std::chrono::milliseconds kWaitSlice{10};
}  // namespace

BackgroundFileWriter::BackgroundFileWriter(UiYield betweenWaits, size_t queueBytes)
    : betweenWaits_(std::move(betweenWaits)), queueBytes_(queueBytes) {}

BackgroundFileWriter::~BackgroundFileWriter() {
    abandon();
}

template <class Holds>
void BackgroundFileWriter::waitUntil(Holds holds) {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // False means the slice ran out. The lock is released before betweenWaits_ runs, so
            // the worker can go on while window events are handled.
            if (changed_.wait_for(lock, kWaitSlice, holds)) return;
        }
        if (betweenWaits_) betweenWaits_();
    }
}

bool BackgroundFileWriter::open(std::string_view gbkPath, FileAccess access) {
    // A file still open is abandoned first, so opening again without a commit drops the earlier
    // file.
    abandon();
    failed_ = false;
    ending_ = false;
    error_.clear();
    if (!file_.open(gbkPath, access)) {
        failed_ = true;
        error_ = file_.error();
        return false;
    }
    thread_ = std::thread([this] { run(); });
    return true;
}

bool BackgroundFileWriter::write(std::string& content) {
    if (!thread_.joinable()) return false;
    // A piece is taken whenever the queue is below the limit, so the queue can pass it by up to
    // one piece. Example: with 8 MB allowed and 7 MB queued, a 5 MB piece makes 12 MB.
    waitUntil([this] { return failed_ || queuedBytes_ < queueBytes_; });
    std::lock_guard lock(mutex_);
    if (failed_) return false;
    queuedBytes_ += content.size();
    queue_.emplace_back(std::move(content));
    content.clear();
    changed_.notify_all();
    return true;
}

bool BackgroundFileWriter::commit() {
    if (!thread_.joinable()) return false;
    // The queue alone is not enough: writing_ stays true while the worker writes the last piece it
    // took.
    waitUntil([this] { return failed_ || (queue_.empty() && !writing_); });
    // The worker wakes with ending_ set and returns; a failure is then checked with no thread left
    // running.
    stop();
    if (failed_) {
        file_.abandon();
        return false;
    }
    // The flush of the whole file and the rename run on a thread of their own as well.
    bool done = false, ok = false;
    std::thread committer([&] {
        const bool committed = file_.commit();
        std::lock_guard lock(mutex_);
        ok = committed;
        if (!committed) error_ = file_.error();
        done = true;
        changed_.notify_all();
    });
    // done and ok are set under the lock, and the committer is joined before ok is read.
    waitUntil([&] { return done; });
    committer.join();
    failed_ = !ok;
    return ok;
}

void BackgroundFileWriter::abandon() {
    stop();
    file_.abandon();
}

std::string BackgroundFileWriter::error() {
    std::lock_guard lock(mutex_);
    return error_;
}

void BackgroundFileWriter::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
        changed_.notify_all();
    }
    thread_.join();
    // Runs after the join, so no thread touches the queue any more; pieces not yet written are
    // dropped.
    queue_.clear();
    queuedBytes_ = 0;
}

void BackgroundFileWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return ending_ || !queue_.empty(); });
        // A commit ends the thread only once the queue is empty; an abandon drops what is left.
        if (ending_ || failed_) return;
        std::string piece = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        // Unlocked during the write, so write() can queue more and waitUntil can check its
        // condition.
        lock.unlock();
        const bool ok = file_.write(piece);
        lock.lock();
        writing_ = false;
        // The piece counts against the limit until its write has finished.
        queuedBytes_ -= piece.size();
        if (!ok) {
            failed_ = true;
            error_ = file_.error();
        }
        changed_.notify_all();
    }
}
