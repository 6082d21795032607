#pragma once
// Writes the records of an import into the current table on a thread of its own and commits them
// in batches, so that flushing a batch to the disk never holds up the window. The importing thread
// hands over one chunk of records at a time. A batch stays open across chunks that follow each
// other closely and is committed once it is big or old enough, or when no chunk comes for a
// moment: a window event that needs the table meanwhile waits that long at most.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/TableFile.h"

// A batch is about a tenth of a second of work, so a kill loses little and the window, which may
// wait for the table while a batch is open, never waits long.
struct ImportLimits {
    int batchRecords = 1000000;
    std::chrono::milliseconds batchTime{100};
    int chunkRecords = 2000;
    // A chunk also ends once its values hold this many bytes: two chunks are in memory at once.
    size_t chunkBytes = size_t{8} << 20;
    std::chrono::milliseconds idleCommit{50};
    // How long the importing thread waits for the writer before it lets the window's events
    // through once.
    std::chrono::milliseconds waitSlice{10};
};

// Records handed over at once. Record i's values are values[valueEnds[i - 1] .. valueEnds[i]);
// the strings keep their storage from chunk to chunk.
struct ImportChunk {
    std::vector<std::string> values;
    std::vector<size_t> valueEnds;
    std::vector<int> lines;  // the file's line where each record begins
    // What the writer fills in: each record's bookmark, and for each of its columns how many
    // bytes of the value the column holds (fieldCount entries per record).
    std::vector<int32_t> bookmarks;
    std::vector<size_t> kept;

    size_t records() const { return valueEnds.size(); }
    size_t valueBegin(size_t record) const { return record == 0 ? 0 : valueEnds[record - 1]; }
    void clear() {
        valueEnds.clear();
        lines.clear();
    }
    // Appends a record of these values (moved from), begun on that line of the file.
    void add(std::vector<std::string>& recordValues, int line);
};

class ImportWriter {
  public:
    // columnTypes: the table's column types, column 1 first.
    ImportWriter(TableFile& table, std::vector<int32_t> columnTypes, ImportLimits limits);
    ~ImportWriter();
    ImportWriter(const ImportWriter&) = delete;
    ImportWriter& operator=(const ImportWriter&) = delete;

    // True when a chunk can be handed over at once: the writer is not writing or committing.
    bool ready();
    // Hands a chunk over (only when ready). Returns once the writer holds the table for it, so
    // that nothing the window does afterwards changes the table the chunk goes to.
    void hand(ImportChunk& chunk);
    // True when the chunk handed over last is written and filled in, or the writer failed.
    bool written();
    // Waits at most timeout for ready() or written(); true when it holds.
    bool waitUntilReady(std::chrono::milliseconds timeout);
    bool waitUntilWritten(std::chrono::milliseconds timeout);

    // Asks the writer to commit what it wrote and end; done() tells when it has.
    void finish();
    bool done();
    bool waitUntilDone(std::chrono::milliseconds timeout);
    // Records committed so far.
    int64_t committedRecords();
    // Empty unless a write or a commit failed; the batch it was in is then undone and the
    // writer takes no more chunks.
    std::string failure();

  private:
    enum class State { Idle, Writing, Committing, Done };
    void run();
    void writeChunk(ImportChunk& chunk);
    void commit(std::unique_lock<std::mutex>& lock);

    TableFile& table_;
    const std::vector<int32_t> columnTypes_;
    const ImportLimits limits_;

    std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Idle;
    ImportChunk* chunk_ = nullptr;  // handed over and not yet taken
    bool accepted_ = false;         // the writer took the chunk and holds the table for it
    bool chunkWritten_ = true;
    bool finishing_ = false;
    bool batchOpen_ = false;
    std::optional<Transaction> batch_;  // the writer thread's own, while batchOpen_
    int batchRecords_ = 0;
    std::chrono::steady_clock::time_point batchStart_;
    int64_t committed_ = 0;
    std::string failure_;
    std::thread thread_;
};
