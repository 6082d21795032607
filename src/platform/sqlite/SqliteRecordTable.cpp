/*
 * Implements the record-table interface over SQLite table files kept by alias, one of which is the
 * current table that cursor, read and write calls act on. Each public call takes the object's
 * recursive mutex and, through FileLock, the current file's own mutex, so calls made directly on
 * that file wait too. Outside a batch each write commits at once. beginBatch holds the mutex and
 * every open file's lock until the matching commitBatch or rollbackBatch, and the outermost one
 * commits or rolls back all dirty files together. Errors are recorded per thread and per object,
 * and lastErrorMessage reads them back.
 */
#include "platform/sqlite/SqliteRecordTable.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "platform/sqlite/SqliteTableFile.h"
#include "platform/sqlite/TableFiles.h"

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {

// Holds a table file's own mutex, as calls through the table file itself do.
class FileLock {
  public:
    // A null file means there is no current table; the guard then does nothing, so callers can
    // build it before they test the pointer.
    explicit FileLock(SqliteTableFile* file) : file_(file) {
        if (file_) file_->lock();
    }
    ~FileLock() {
        if (file_) file_->unlock();
    }
    // Copying is deleted so that each lock is released exactly once.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    SqliteTableFile* file_;
};

}  // namespace

// Kept per thread and per table object: a worker's failure never overwrites the message that the
// user-interface thread is about to show for its own failed call.
namespace {
// Gives each SqliteRecordTable a distinct key, starting at 1; it is atomic because objects may be
// built on different threads.
std::atomic<uint64_t> nextInstance{1};
// One map per thread, keyed by instance_, so two tables used on the same thread keep separate
// messages.
thread_local std::unordered_map<uint64_t, std::string> lastErrors;
}  // namespace

// Stored as whole milliseconds in an int for SqliteTableFile::open; the default of 5 seconds
// becomes 5000.
SqliteRecordTable::SqliteRecordTable(std::chrono::milliseconds busyTimeout, Access access)
    : instance_(nextInstance++),
      busyTimeoutMs_(static_cast<int>(busyTimeout.count())),
      access_(access) {}

SqliteRecordTable::~SqliteRecordTable() {
    Lock lock(mutex_);
    // An unfinished batch's dirty files are rolled back, not committed. The recursive mutex lets
    // this lock succeed even when this thread still holds the batch's lock.
    if (batchDepth_ > 0) rollbackAll();
}

SqliteTableFile* SqliteRecordTable::current() {
    // Records an error whenever there is no current table, so a wrapper's false or empty result
    // always has a message.
    if (!current_) setLastError(GBK("没有当前表"));
    return current_;
}

bool SqliteRecordTable::result(SqliteTableFile* table, bool ok) {
    // Copies the file's message only on failure; a success leaves the previous message in place.
    if (!ok) setLastError(table->error());
    return ok;
}

// Outside a batch a write commits alone; a failed write inside a batch leaves the batch to decide.
bool SqliteRecordTable::finishWrite(SqliteTableFile* table, bool ok) {
    // Inside a batch nothing is committed here, and the file stays dirty until commitAll or
    // rollbackAll. A failed write does not set batchFailed_, so the batch can still commit the
    // other writes.
    if (batchDepth_ > 0) return result(table, ok);
    if (!ok) {
        // The message is taken before rollback, because rollback begins a new write transaction
        // and a failure there would replace the file's error.
        setLastError(table->error());
        table->rollback();
        return false;
    }
    // Committing a file with no pending change returns true without touching the database.
    return result(table, table->commit());
}

bool SqliteRecordTable::create(const std::string& path,
                               const std::vector<ColumnDefinition>& columns) {
    Lock lock(mutex_);
    std::string error;
    // Only creates the files; the table is not opened or made current.
    if (createTableFiles(diskPath(path), columns, error)) return true;
    setLastError(error);
    return false;
}

bool SqliteRecordTable::isOpen(const std::string& path) {
    Lock lock(mutex_);
    // Compares against the path exactly as it was passed to open, not against the disk path.
    for (const auto& [alias, table] : tables_)
        if (table.path == path) return true;
    return false;
}

bool SqliteRecordTable::open(const std::string& path, const std::string& alias) {
    Lock lock(mutex_);
    // An alias already in use is refused rather than replaced, so an open file is never dropped
    // silently.
    if (tables_.count(alias)) {
        setLastError(GBK("别名已被使用：") + alias);
        return false;
    }
    std::string error;
    auto file =
        SqliteTableFile::open(diskPath(path), busyTimeoutMs_, access_ == Access::ReadOnly, error);
    if (!file) {
        setLastError(error);
        return false;
    }
    // A newly opened table becomes current. The raw pointer stays valid after the unique_ptr moves
    // into the map, because the object itself does not move.
    current_ = file.get();
    tables_[alias] = OpenTable{path, std::move(file)};
    return true;
}

bool SqliteRecordTable::setCurrent(const std::string& alias) {
    Lock lock(mutex_);
    auto it = tables_.find(alias);
    // An unknown alias leaves the current table unchanged.
    if (it == tables_.end()) {
        setLastError(GBK("没有以此别名打开的表：") + alias);
        return false;
    }
    current_ = it->second.file.get();
    return true;
}

void SqliteRecordTable::close(const std::string& alias) {
    Lock lock(mutex_);
    auto it = tables_.find(alias);
    if (it == tables_.end()) return;
    // Outside a batch, pending writes are committed before the file is destroyed. Inside one, a
    // dirty file's changes are lost with its connection, so the batch is marked failed and
    // commitBatch will roll back the rest and report failure.
    if (batchDepth_ == 0)
        it->second.file->commit();
    else if (it->second.file->dirty())
        // Its writes go with the connection: the batch they belong to cannot report them kept.
        batchFailed_ = true;
    if (current_ == it->second.file.get()) current_ = nullptr;
    // If beginBatch locked this file, the lock is released and the entry removed here, so
    // unlockFiles never touches a destroyed file.
    auto locked = std::find(lockedFiles_.begin(), lockedFiles_.end(), it->second.file.get());
    if (locked != lockedFiles_.end()) {
        (*locked)->unlock();
        lockedFiles_.erase(locked);
    }
    tables_.erase(it);
}

// Returns the file without making it current; the pointer is valid only until that alias is
// closed.
TableFile* SqliteRecordTable::file(const std::string& alias) {
    Lock lock(mutex_);
    auto it = tables_.find(alias);
    return it == tables_.end() ? nullptr : it->second.file.get();
}

int SqliteRecordTable::fieldCount() {
    Lock lock(mutex_);
    auto* t = current();
    FileLock fileLock(t);
    // Returns 0 when there is no current table.
    return t ? static_cast<int>(t->columns().size()) : 0;
}

std::string SqliteRecordTable::fieldName(int column) {
    Lock lock(mutex_);
    auto* t = current();
    FileLock fileLock(t);
    // Column numbers are 1-based. With 3 columns, column 3 reads columns()[2], while column 0 or 4
    // gives an empty name.
    if (!t || column < 1 || column > static_cast<int>(t->columns().size())) return {};
    return t->columns()[column - 1].name;
}

int32_t SqliteRecordTable::fieldType(int column) {
    Lock lock(mutex_);
    auto* t = current();
    FileLock fileLock(t);
    // Returns 0 for an invalid column or when there is no table.
    if (!t || column < 1 || column > static_cast<int>(t->columns().size())) return 0;
    return t->columns()[column - 1].type;
}

int SqliteRecordTable::recordCount() {
    Lock lock(mutex_);
    auto* t = current();
    FileLock fileLock(t);
    return t ? t->recordCount() : 0;
}

bool SqliteRecordTable::goTo(int recordNumber) {
    Lock lock(mutex_);
    auto* t = current();
    FileLock fileLock(t);
    return t && result(t, t->goTo(recordNumber));
}

int32_t SqliteRecordTable::bookmark() {
    Lock lock(mutex_);
    auto* t = current();
    FileLock fileLock(t);
    return t ? t->bookmark() : 0;
}

bool SqliteRecordTable::goToBookmark(int32_t bookmark) {
    Lock lock(mutex_);
    auto* t = current();
    FileLock fileLock(t);
    return t && result(t, t->goToBookmark(bookmark));
}

int SqliteRecordTable::recordNumber() {
    Lock lock(mutex_);
    auto* t = current();
    FileLock fileLock(t);
    return t ? t->recordNumber() : 0;
}

bool SqliteRecordTable::addBlankRecord() {
    Lock lock(mutex_);
    auto* t = current();
    FileLock fileLock(t);
    // Outside a batch the new blank record is committed alone.
    return t && finishWrite(t, t->addBlankRecord());
}

bool SqliteRecordTable::read(int column, RecordValue& value) {
    Lock lock(mutex_);
    auto* t = current();
    FileLock fileLock(t);
    return t && result(t, t->read(column, value));
}

bool SqliteRecordTable::readText(int column, std::string& text) {
    Lock lock(mutex_);
    auto* t = current();
    FileLock fileLock(t);
    return t && t->readText(column, text);
}

bool SqliteRecordTable::readTextView(int column, std::string_view& text) {
    Lock lock(mutex_);
    auto* t = current();
    FileLock fileLock(t);
    return t && t->readTextView(column, text);
}

bool SqliteRecordTable::readTextViews(std::vector<std::string_view>& texts) {
    Lock lock(mutex_);
    auto* t = current();
    FileLock fileLock(t);
    return t && result(t, t->readTextViews(texts));
}

bool SqliteRecordTable::write(int column, const RecordValue& value) {
    Lock lock(mutex_);
    auto* t = current();
    FileLock fileLock(t);
    return t && finishWrite(t, t->write(column, value));
}

bool SqliteRecordTable::appendTextRecord(const std::vector<std::string_view>& values,
                                         std::vector<size_t>& kept) {
    Lock lock(mutex_);
    auto* t = current();
    FileLock fileLock(t);
    return t && finishWrite(t, t->appendTextRecord(values, kept));
}

bool SqliteRecordTable::deleteRecord() {
    Lock lock(mutex_);
    auto* t = current();
    FileLock fileLock(t);
    return t && finishWrite(t, t->deleteRecord());
}

bool SqliteRecordTable::purgeDeleted() {
    Lock lock(mutex_);
    auto* t = current();
    FileLock fileLock(t);
    // Calls the file's purgeMarked; outside a batch the purge is committed at once.
    return t && finishWrite(t, t->purgeMarked());
}

void SqliteRecordTable::setLastError(std::string message) {
    // Stores the message under this object's key in the calling thread's map only.
    lastErrors[instance_] = std::move(message);
}

std::string SqliteRecordTable::lastErrorMessage() {
    auto it = lastErrors.find(instance_);
    // Gives an empty string when this thread has recorded nothing for this object. A message stays
    // until a later failure replaces it.
    return it == lastErrors.end() ? std::string() : it->second;
}

void SqliteRecordTable::beginBatch() {
    // Locked without a guard and held until the matching commitBatch or rollbackBatch on the same
    // thread; nested calls only deepen the count.
    mutex_.lock();
    if (batchDepth_++ > 0) return;
    batchFailed_ = false;
    // Only files open at the outermost begin are locked; a file opened later in the batch is not
    // in lockedFiles_.
    for (auto& [alias, table] : tables_) {
        table.file->lock();
        lockedFiles_.push_back(table.file.get());
    }
}

void SqliteRecordTable::unlockFiles() {
    for (SqliteTableFile* file : lockedFiles_) file->unlock();
    lockedFiles_.clear();
}

bool SqliteRecordTable::commitBatch() {
    bool ok = true;
    // Only the outermost level commits. For example, begin, begin, commit moves depth 2 to 1 and
    // writes nothing; the next commit moves 1 to 0 and runs commitAll. Every call releases one
    // level of the mutex.
    if (--batchDepth_ == 0) {
        if (batchFailed_) {
            rollbackAll();
            setLastError(GBK("操作已被撤销"));
            ok = false;
        } else {
            ok = commitAll();
        }
        unlockFiles();
    }
    mutex_.unlock();
    return ok;
}

void SqliteRecordTable::rollbackBatch() {
    // An inner rollback only marks the batch failed; the outermost commitBatch then rolls
    // everything back and returns false.
    if (--batchDepth_ == 0) {
        rollbackAll();
        unlockFiles();
    } else {
        batchFailed_ = true;
    }
    mutex_.unlock();
}

bool SqliteRecordTable::commitAll() {
    bool ok = true;
    // Keeps going after a failed commit, so some files may be committed while others are not; the
    // last failure's message is the one kept.
    for (auto& [alias, table] : tables_)
        if (table.file->dirty() && !table.file->commit()) {
            setLastError(table.file->error());
            ok = false;
        }
    return ok;
}

void SqliteRecordTable::rollbackAll() {
    // Files with no pending change are skipped.
    for (auto& [alias, table] : tables_)
        if (table.file->dirty()) table.file->rollback();
}
