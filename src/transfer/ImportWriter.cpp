/*
 * Runs the writer thread behind the import: the importing thread fills an ImportChunk and hands it
 * over, and run, on the writer's thread, takes it, opens a Transaction on the table when none is
 * open, inserts each record through writeChunk, and commits the batch through commit once it is
 * large, old or idle. Every piece of state both threads touch sits behind mutex_, and each change
 * to it is announced on changed_, which every wait uses. batch_ is used only on the writer thread,
 * and the lock is released around opening, writing and committing, so the polling methods never
 * wait on the disk.
 */
#include "transfer/ImportWriter.h"

#include "transfer/ImportedValue.h"

using Clock = std::chrono::steady_clock;

void ImportChunk::add(std::vector<std::string>& recordValues, int line) {
    // The record starts after the last value of the records already added, over values left from
    // earlier use of the chunk: with valueEnds {3, 5}, the next record's values go to slots 5 and
    // on.
    size_t at = valueBegin(records());
    for (std::string& value : recordValues) {
        // Swapping keeps both sides' storage in use: no allocation per value once warmed up.
        if (at < values.size())
            values[at].swap(value);
        else
            values.push_back(std::move(value));
        ++at;
    }
    // A record's end is the slot after its last value, so an empty recordValues adds a record
    // holding no values.
    valueEnds.push_back(at);
    lines.push_back(line);
}

ImportWriter::ImportWriter(TableFile& table, std::vector<int32_t> columnTypes, ImportLimits limits)
    : table_(table), columnTypes_(std::move(columnTypes)), limits_(limits) {
    // Started in the constructor's body, once every member is initialized, since run reads them
    // from its first line.
    thread_ = std::thread([this] { run(); });
}

ImportWriter::~ImportWriter() {
    // finish lets run commit an open batch and reach Done before join returns; after a failure run
    // has ended by itself.
    finish();
    thread_.join();
}

bool ImportWriter::ready() {
    std::lock_guard lock(mutex_);
    // A chunk handed over and not yet taken by run keeps this false as well.
    return state_ == State::Idle && !chunk_;
}

void ImportWriter::hand(ImportChunk& chunk) {
    std::unique_lock lock(mutex_);
    chunk_ = &chunk;
    // Reset here so that written() turns true for this chunk, not for the one before it.
    chunkWritten_ = false;
    changed_.notify_all();
    // A writer waiting with its batch open holds the table already, and keeps it for this chunk:
    // it commits only when it was not handed one.
    accepted_ = batchOpen_ && state_ == State::Idle;
    // Done also ends the wait, so a writer that failed or finished never leaves this thread
    // waiting.
    changed_.wait(lock, [this] { return accepted_ || state_ == State::Done; });
}

bool ImportWriter::written() {
    std::lock_guard lock(mutex_);
    return chunkWritten_ || state_ == State::Done;
}

bool ImportWriter::waitUntilReady(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] {
        return (state_ == State::Idle && !chunk_) || state_ == State::Done;
    });
}

bool ImportWriter::waitUntilWritten(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout,
                             [this] { return chunkWritten_ || state_ == State::Done; });
}

void ImportWriter::finish() {
    std::lock_guard lock(mutex_);
    // run breaks out only when no chunk is waiting, so a chunk handed over before finish is still
    // written.
    finishing_ = true;
    changed_.notify_all();
}

bool ImportWriter::done() {
    std::lock_guard lock(mutex_);
    return state_ == State::Done;
}

bool ImportWriter::waitUntilDone(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return state_ == State::Done; });
}

int64_t ImportWriter::committedRecords() {
    std::lock_guard lock(mutex_);
    return committed_;
}

std::string ImportWriter::failure() {
    std::lock_guard lock(mutex_);
    return failure_;
}

void ImportWriter::run() {
    std::unique_lock lock(mutex_);
    // After a failure no chunk handed over later is taken; hand and the waits return through Done.
    while (failure_.empty()) {
        auto handed = [this] { return chunk_ || finishing_; };
        // With no batch open nothing is held and the wait has no limit; with one open it lasts
        // idleCommit at most. wait_for checks handed once more when it times out, so a chunk
        // handed over at that moment is written instead of committed around.
        if (!batchOpen_) {
            changed_.wait(lock, handed);
        } else if (!changed_.wait_for(lock, limits_.idleCommit, handed)) {
            // Nobody hands a chunk over: the window may be waiting for the table.
            commit(lock);
            continue;
        }
        // Woken by finish with nothing handed over.
        if (!chunk_) break;
        ImportChunk& chunk = *chunk_;
        chunk_ = nullptr;
        state_ = State::Writing;
        if (!batchOpen_) {
            lock.unlock();
            // Opened with the lock released, so hand's wait and the polling methods are not held
            // up meanwhile.
            batch_.emplace(table_);
            lock.lock();
            batchOpen_ = true;
            batchRecords_ = 0;
            batchStart_ = Clock::now();
        }
        // Set only once the batch is open: hand then returns with the table already held for this
        // chunk.
        accepted_ = true;
        changed_.notify_all();
        lock.unlock();
        writeChunk(chunk);
        lock.lock();
        chunkWritten_ = true;
        if (failure_.empty()) {
            // With the default limits, chunks of 2000 records reach 1000000 after 500 chunks,
            // unless 100 ms pass first.
            batchRecords_ += static_cast<int>(chunk.records());
            if (batchRecords_ >= limits_.batchRecords ||
                Clock::now() - batchStart_ >= limits_.batchTime)
                commit(lock);
        }
        state_ = State::Idle;
        changed_.notify_all();
    }
    // Commits what finish left open; after a failed write batchOpen_ is already false, so nothing
    // of that batch is committed.
    if (batchOpen_) commit(lock);
    state_ = State::Done;
    changed_.notify_all();
}

void ImportWriter::commit(std::unique_lock<std::mutex>& lock) {
    // Committing keeps ready() false and keeps hand from counting on a batch that is closing.
    state_ = State::Committing;
    changed_.notify_all();
    lock.unlock();
    // Runs unlocked, so the importing thread keeps polling while the batch is flushed.
    const Result<void> committed = batch_->commit();
    batch_.reset();
    const bool ok = committed.ok();
    std::string error = committed.error();
    lock.lock();
    batchOpen_ = false;
    // Only a batch that committed adds to committed_; a failed one's records are not counted, and
    // failure_ ends run.
    if (ok)
        committed_ += batchRecords_;
    else
        failure_ = error;
    batchRecords_ = 0;
    state_ = State::Idle;
    changed_.notify_all();
}

// Runs with the table held by this thread's batch. Each record is one insert, its typed values
// included.
void ImportWriter::writeChunk(ImportChunk& chunk) {
    const size_t fieldCount = columnTypes_.size();
    std::vector<std::string_view> stored;
    std::vector<size_t> kept;
    Record typed(fieldCount);
    chunk.bookmarks.clear();
    chunk.kept.clear();
    for (size_t r = 0; r < chunk.records(); ++r) {
        const size_t begin = chunk.valueBegin(r);
        // Values past the table's columns are dropped: 5 values into 3 columns keep 3, while 2
        // values give stored 2 entries and the later columns their empty value.
        const size_t count = std::min(chunk.valueEnds[r] - begin, fieldCount);
        stored.assign(chunk.values.begin() + static_cast<ptrdiff_t>(begin),
                      chunk.values.begin() + static_cast<ptrdiff_t>(begin + count));
        for (size_t c = 0; c < fieldCount; ++c) {
            // The program's own export writes typed values as text; reading them back keeps an
            // export's numbers, logicals and dates instead of emptying them.
            if (columnTakesText(columnTypes_[c])) continue;
            if (c >= count || !readImportedValue(columnTypes_[c], stored[c], typed[c]))
                typed[c] = emptyColumnValue(columnTypes_[c]);
        }
        Result<int32_t> inserted = table_.insertTexts(stored, typed, kept);
        if (!inserted) {
            // The batch is dropped before failure_ is set, and batchOpen_ false keeps run from
            // committing it; bookmarks of the records before the failed one stay filled in.
            batch_.reset();
            std::lock_guard lock(mutex_);
            failure_ = inserted.error();
            batchOpen_ = false;
            return;
        }
        chunk.bookmarks.push_back(inserted.value());
        chunk.kept.insert(chunk.kept.end(), kept.begin(), kept.end());
    }
}
