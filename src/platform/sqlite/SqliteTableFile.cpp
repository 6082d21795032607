/*
 * Wraps one SQLite connection per table: rows live in main.records, and, when any column is long
 * text, in a companion edt.longtext table joined on bookmark. open reads the column definitions,
 * prepares the statements and begins a write transaction that the connection keeps open; writes
 * run inside it, and commit or rollback end it and at once begin the next. Outside
 * beginTransaction/commitTransaction each write commits or rolls back alone through finishWrite;
 * inside, that is left to the outermost level. remove only marks rows deleted, and purgeDeleted
 * removes them. Errors are kept in error_ and returned as Failure.
 */
#include "platform/sqlite/SqliteTableFile.h"

#include "platform/TextCodec.h"
#include "platform/sqlite/ColumnValue.h"
#include "platform/sqlite/TableFiles.h"

namespace {

// Result columns of a read or scan before the table's own columns: bookmark, deleted.
constexpr int kLeadingResultColumns = 2;

}  // namespace

// Returns nullptr with error filled in on any failure; if prepare or the lock fails, the partly
// built table is destroyed, which closes the connection.
std::unique_ptr<SqliteTableFile> SqliteTableFile::open(const std::string& diskPath,
                                                       int busyTimeoutMs, bool readOnly,
                                                       std::string& error) {
    std::vector<ColumnDefinition> columns;
    sqlite3* db = openTableFiles(diskPath, busyTimeoutMs, readOnly, columns, error);
    if (!db) return nullptr;
    std::unique_ptr<SqliteTableFile> table(new SqliteTableFile(db, readOnly));
    table->columns_ = std::move(columns);
    if (!table->prepare() || !table->holdWriteLock()) {
        error = table->error_;
        return nullptr;
    }
    return table;
}

SqliteTableFile::~SqliteTableFile() {
    // Statements must be finalized before the connection closes.
    for (auto* s : {&markDeleted_, &purgeRecords_, &purgeLongTexts_, &readRecord_, &scanRecords_,
                    &findRecord_, &insertValues_, &insertLongTexts_})
        *s = SqliteStatement();
    // The cached per-column write statements are finalized here as well, before the close.
    writes_.clear();
    // Uncommitted changes, including the transaction held by holdWriteLock, are rolled back rather
    // than kept.
    if (!sqlite3_get_autocommit(db_)) execSql(db_, "ROLLBACK");
    sqlite3_close_v2(db_);
}

bool SqliteTableFile::prepare() {
    // Long-text columns are selected from e and the rest from r. For columns (Text, LongText) the
    // list is r.bookmark, r.deleted, r.<stored name 1>, e.<stored name 2>.
    std::string select = "SELECT r.bookmark, r.deleted";
    int next = kLeadingResultColumns;
    for (size_t i = 0; i < columns_.size(); ++i) {
        bool longText = isLongText(columns_[i].type);
        hasLongText_ = hasLongText_ || longText;
        select += std::string(longText ? ", e." : ", r.") + storedColumnName(int(i) + 1);
        resultColumn_.push_back(next++);
        textColumn_.push_back(storedKind(columns_[i].type) == StoredKind::Text);
    }
    select += " FROM main.records r";
    // A LEFT JOIN, so records with no companion row still appear; their long text is NULL, which
    // storedBytes reads as empty.
    if (hasLongText_) select += " LEFT JOIN edt.longtext e ON e.bookmark = r.bookmark";
    scanRecords_ = SqliteStatement(db_, select + " WHERE r.bookmark >= ?1 ORDER BY r.bookmark");
    readRecord_ = SqliteStatement(db_, select + " WHERE r.bookmark = ?1");
    findRecord_ = SqliteStatement(db_, "SELECT 1 FROM main.records WHERE bookmark = ?1");
    markDeleted_ = SqliteStatement(db_, "UPDATE main.records SET deleted = 1 WHERE bookmark = ?1");
    purgeLongTexts_ = SqliteStatement(db_,
                                      "DELETE FROM edt.longtext WHERE bookmark IN "
                                      "(SELECT bookmark FROM main.records WHERE deleted <> 0)");
    purgeRecords_ = SqliteStatement(db_, "DELETE FROM main.records WHERE deleted <> 0");
    // One slot per column for update statements, which writeStatement prepares on first use.
    writes_.resize(columns_.size());
    if (scanRecords_ && readRecord_ && findRecord_ && markDeleted_ && purgeLongTexts_ &&
        purgeRecords_ && prepareInsert())
        return true;
    // Uses SQLite's latest error message, converted to GBK.
    return fail();
}

bool SqliteTableFile::fail() {
    return fail(utf8ToGbk(sqlite3_errmsg(db_)));
}

// Always returns false, so `ok = step() || fail()` records the message and still yields false.
bool SqliteTableFile::fail(std::string message) {
    error_ = std::move(message);
    return false;
}

bool SqliteTableFile::holdWriteLock() {
    // Nothing to take when the table is read-only or a transaction is already open.
    if (readOnly_ || !sqlite3_get_autocommit(db_)) return true;
    // Only the table file is locked for writing now (a write that changes nothing takes the
    // lock). The companion joins when a long text is written: a commit of one file flushes that
    // file alone, where two files in one transaction need a super-journal and twice the flushes.
    // Other writers are kept out all the same, since they must lock the table file too.
    if (execSql(db_, "BEGIN; UPDATE main.pair SET id = id WHERE 0")) return true;
    // The code and message are captured before ROLLBACK, which would replace them.
    int code = sqlite3_extended_errcode(db_);
    std::string message = utf8ToGbk(sqlite3_errmsg(db_));
    // BEGIN may have succeeded while the UPDATE failed, leaving an open transaction that must not
    // linger.
    if (!sqlite3_get_autocommit(db_)) execSql(db_, "ROLLBACK");
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) return fail(GBK("表文件正被其他程序写入"));
    return fail(std::move(message));
}

// Parameter i + 1 is column i + 1 in both statements; the companion's last one is the bookmark.
bool SqliteTableFile::prepareInsert() {
    // For columns A Text, B LongText, C Integer this gives records(A, C) VALUES(?1, ?3) and
    // longtext(bookmark, B) VALUES(?4, ?2).
    std::string names, parameters, longNames = "bookmark",
                                   longParameters = "?" + std::to_string(columns_.size() + 1);
    for (size_t i = 0; i < columns_.size(); ++i) {
        std::string parameter = "?" + std::to_string(i + 1);
        std::string name = storedColumnName(int(i) + 1);
        if (isLongText(columns_[i].type)) {
            longNames += ", " + name;
            longParameters += ", " + parameter;
            continue;
        }
        names += (names.empty() ? "" : ", ") + name;
        parameters += (parameters.empty() ? "" : ", ") + parameter;
    }
    insertValues_ = SqliteStatement(
        db_, names.empty() ? "INSERT INTO main.records DEFAULT VALUES"
                           : "INSERT INTO main.records(" + names + ") VALUES(" + parameters + ")");
    if (hasLongText_)
        insertLongTexts_ = SqliteStatement(
            db_, "INSERT INTO edt.longtext(" + longNames + ") VALUES(" + longParameters + ")");
    return insertValues_ && (!hasLongText_ || insertLongTexts_);
}

sqlite3_stmt* SqliteTableFile::insertStatement(size_t column) const {
    // Column is 0-based here; it names the statement holding parameter column + 1.
    return isLongText(columns_[column].type) ? insertLongTexts_.get() : insertValues_.get();
}

void SqliteTableFile::bindEmptyValues() {
    // Every column is first bound to an empty text or 0, so columns the caller leaves out are
    // still inserted empty.
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (storedKind(columns_[i].type) == StoredKind::Text)
            sqlite3_bind_text(insertStatement(i), int(i) + 1, "", 0, SQLITE_STATIC);
        else
            sqlite3_bind_int64(insertStatement(i), int(i) + 1, 0);
    }
}

void SqliteTableFile::bindStored(sqlite3_stmt* statement, int parameter, int32_t columnType,
                                 const StoredValue& value) {
    switch (storedKind(columnType)) {
        case StoredKind::Integer:
            sqlite3_bind_int64(statement, parameter, value.integer);
            break;
        case StoredKind::Real:
            sqlite3_bind_double(statement, parameter, value.real);
            break;
        case StoredKind::Text:
            // SQLITE_STATIC makes SQLite use the bytes in place, so value.text must outlive the
            // run; the stored vector lives until the insert returns.
            sqlite3_bind_text(statement, parameter, value.text.data(),
                              static_cast<int>(value.text.size()), SQLITE_STATIC);
            break;
    }
}

bool SqliteTableFile::runInsert(bool longTextWritten) {
    if (!holdWriteLock()) return false;
    if (!insertValues_.run()) return fail();
    // The new record's rowid is its bookmark; the companion row gets the same bookmark through its
    // last parameter.
    const int64_t bookmark = sqlite3_last_insert_rowid(db_);
    // Empty long texts need no row in the companion, which then stays out of the transaction.
    if (longTextWritten) {
        sqlite3_bind_int64(insertLongTexts_.get(), int(columns_.size()) + 1, bookmark);
        if (!insertLongTexts_.run()) return fail();
    }
    // Set only on success; on failure finishWrite rolls the transaction back.
    dirty_ = true;
    return true;
}

Result<int32_t> SqliteTableFile::finishInsert(bool ok) {
    const auto bookmark = static_cast<int32_t>(sqlite3_last_insert_rowid(db_));
    // On failure the error is returned, and the bookmark read above is not used.
    if (Result<void> finished = finishWrite(ok); !finished) return Failure{finished.error()};
    return bookmark;
}

Result<int32_t> SqliteTableFile::insert(const Record& record) {
    std::lock_guard lock(mutex_);
    std::vector<ColumnChange> changes;
    // Values beyond the column count are ignored, and missing ones stay empty. With 3 columns and
    // a 2-value record, columns 1 and 2 come from the record and column 3 is empty.
    for (size_t i = 0; i < record.size() && i < columns_.size(); ++i)
        changes.push_back({int(i) + 1, record[i]});
    std::vector<StoredValue> stored;
    // Every value is checked against its column before anything is bound.
    if (!acceptChanges(changes, stored)) return Failure{error_};
    bindEmptyValues();
    bool longTextWritten = false;
    for (size_t i = 0; i < stored.size(); ++i) {
        // stored[i] belongs to column i + 1, because the changes were built in column order.
        bindStored(insertStatement(i), int(i) + 1, columns_[i].type, stored[i]);
        longTextWritten =
            longTextWritten || (isLongText(columns_[i].type) && !stored[i].text.empty());
    }
    return finishInsert(runInsert(longTextWritten));
}

bool SqliteTableFile::bindTexts(const std::vector<std::string_view>& texts,
                                std::vector<size_t>& kept) {
    // kept[i] is the number of bytes of texts[i] actually bound, from keptTextBytes; non-text
    // columns stay 0.
    kept.assign(columns_.size(), 0);
    bindEmptyValues();
    bool longTextWritten = false;
    for (size_t i = 0; i < columns_.size() && i < texts.size(); ++i) {
        if (storedKind(columns_[i].type) != StoredKind::Text) continue;
        kept[i] = keptTextBytes(columns_[i], texts[i]);
        longTextWritten = longTextWritten || (isLongText(columns_[i].type) && kept[i] > 0);
        // A view with no data is bound as an empty string; only the first kept[i] bytes are bound.
        sqlite3_bind_text(insertStatement(i), int(i) + 1, texts[i].data() ? texts[i].data() : "",
                          static_cast<int>(kept[i]), SQLITE_STATIC);
    }
    // True only if some long-text column got at least one byte, which decides whether a companion
    // row is inserted.
    return longTextWritten;
}

Result<int32_t> SqliteTableFile::insertTexts(const std::vector<std::string_view>& texts,
                                             const Record& values, std::vector<size_t>& kept) {
    std::lock_guard lock(mutex_);
    std::vector<ColumnChange> changes;
    // values supply only the non-text columns; text columns come from texts, whose bytes are bound
    // in place and must outlive the insert.
    for (size_t i = 0; i < values.size() && i < columns_.size(); ++i)
        if (!textColumn_[i]) changes.push_back({int(i) + 1, values[i]});
    std::vector<StoredValue> stored;
    if (!acceptChanges(changes, stored)) return Failure{error_};
    const bool longTextWritten = bindTexts(texts, kept);
    for (size_t i = 0; i < changes.size(); ++i) {
        // changes[i].column is 1-based, and stored[i] matches it by position.
        const size_t column = static_cast<size_t>(changes[i].column - 1);
        bindStored(insertStatement(column), changes[i].column, columns_[column].type, stored[i]);
    }
    return finishInsert(runInsert(longTextWritten));
}

bool SqliteTableFile::acceptChanges(const std::vector<ColumnChange>& changes,
                                    std::vector<StoredValue>& stored) {
    stored.clear();
    for (const ColumnChange& change : changes) {
        // Stops at the first bad change; nothing has been bound or written by then, so the table
        // is unchanged.
        if (change.column < 1 || change.column > static_cast<int>(columns_.size()))
            return fail(GBK("列号超出范围"));
        const ColumnDefinition& definition = columns_[change.column - 1];
        auto value = acceptValue(definition, change.value);
        if (!value) return fail(GBK("该列不接受这种类型的值：") + definition.name);
        stored.push_back(std::move(*value));
    }
    return true;
}

Result<bool> SqliteTableFile::recordExists(int32_t bookmark) {
    sqlite3_bind_int64(findRecord_.get(), 1, bookmark);
    const int rc = sqlite3_step(findRecord_.get());
    // Reset on every path so the statement can be reused; any result other than a row or done is
    // an error.
    findRecord_.reset();
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail();
    return Failure{error_};
}

Result<bool> SqliteTableFile::update(int32_t bookmark, const std::vector<ColumnChange>& changes) {
    std::lock_guard lock(mutex_);
    std::vector<StoredValue> stored;
    if (!acceptChanges(changes, stored)) return Failure{error_};
    // A missing bookmark returns success with false, and nothing is written.
    if (Result<bool> exists = recordExists(bookmark); !exists || !exists.value()) return exists;
    // Columns are written one at a time, and the first failure stops the loop; outside a
    // transaction finishWrite then rolls back every column already changed.
    bool ok = holdWriteLock();
    for (size_t i = 0; ok && i < changes.size(); ++i) {
        SqliteStatement& s = writeStatement(changes[i].column);
        if (!s) {
            ok = fail();
            break;
        }
        // Parameter 1 is the value and 2 the bookmark, matching both forms built by
        // writeStatement.
        bindStored(s.get(), 1, columns_[changes[i].column - 1].type, stored[i]);
        sqlite3_bind_int64(s.get(), 2, bookmark);
        ok = s.run() || fail();
    }
    if (ok) dirty_ = true;
    if (Result<void> finished = finishWrite(ok); !finished) return Failure{finished.error()};
    return true;
}

Result<void> SqliteTableFile::finishWrite(bool ok) {
    // Inside a transaction a failure does not mark the transaction failed; the error goes back to
    // the caller, who decides.
    if (transactionDepth_ > 0) {
        if (ok) return {};
        return Failure{error_};
    }
    if (!ok) {
        // Copied before rollback, because the new write transaction that rollback begins could
        // overwrite error_.
        std::string message = error_;
        rollback();
        return Failure{message};
    }
    if (!commit()) return Failure{error_};
    return {};
}

RecordValue SqliteTableFile::columnValue(sqlite3_stmt* row, int column) {
    // Column is 1-based. Integers are narrowed to int32_t and decimals to float; text kinds are
    // copied out of the row.
    const int c = resultColumn_[column - 1];
    switch (columns_[column - 1].type) {
        case ColumnType::Integer:
            return static_cast<int32_t>(sqlite3_column_int64(row, c));
        case ColumnType::Decimal:
            return static_cast<float>(sqlite3_column_double(row, c));
        case ColumnType::Boolean:
            return sqlite3_column_int64(row, c) != 0;
        case ColumnType::DateTime:
            return unpackDateTime(sqlite3_column_int64(row, c));
        default:
            return std::string(storedBytes(row, c));
    }
}

Result<Record> SqliteTableFile::read(int32_t bookmark) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* row = readRecord_.get();
    sqlite3_bind_int64(row, 1, bookmark);
    const int rc = sqlite3_step(row);
    if (rc != SQLITE_ROW) {
        // Done without a row means the bookmark does not exist, which gets its own message.
        if (rc == SQLITE_DONE)
            fail(GBK("找不到该书签的记录"));
        else
            fail();
        readRecord_.reset();
        return Failure{error_};
    }
    Record record;
    record.reserve(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i) record.push_back(columnValue(row, int(i) + 1));
    readRecord_.reset();
    return record;
}

void SqliteTableFile::takeScannedRow(ScannedRecord& record) {
    sqlite3_stmt* row = scanRecords_.get();
    // Text columns get views into SQLite's row, valid only until the statement steps again or is
    // reset, so visit must copy what it keeps. Other columns get an empty view and a converted
    // value.
    record.texts.resize(columns_.size());
    record.values.resize(columns_.size());
    record.bookmark = static_cast<int32_t>(sqlite3_column_int64(row, 0));
    record.deleted = sqlite3_column_int64(row, 1) != 0;
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (textColumn_[i]) {
            record.texts[i] = storedBytes(row, resultColumn_[i]);
            continue;
        }
        record.texts[i] = std::string_view();
        record.values[i] = columnValue(row, int(i) + 1);
    }
}

// Visits records with bookmark >= from in ascending order, including rows marked deleted. A visit
// that returns false ends the scan as a success.
Result<void> SqliteTableFile::scan(int32_t from,
                                   const std::function<bool(const ScannedRecord&)>& visit) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* row = scanRecords_.get();
    sqlite3_bind_int64(row, 1, from);
    ScannedRecord record;
    int rc;
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        takeScannedRow(record);
        if (!visit(record)) {
            rc = SQLITE_DONE;
            break;
        }
    }
    scanRecords_.reset();
    if (rc != SQLITE_DONE) {
        fail();
        return Failure{error_};
    }
    return {};
}

Result<void> SqliteTableFile::scanBookmarks(
    const std::vector<int32_t>& ascending, const std::function<bool(const ScannedRecord&)>& visit) {
    // Steps the scan this far at most before it looks the next bookmark up instead.
    constexpr int64_t kLongestStep = 8;
    std::lock_guard lock(mutex_);
    sqlite3_stmt* row = scanRecords_.get();
    ScannedRecord record;
    int64_t at = -1;  // the bookmark the statement stands on, -1 before the first look-up
    int rc = SQLITE_DONE;
    for (const int32_t wanted : ascending) {
        // Takes an ascending list. For {3, 5, 40}: 3 seeks because at < 0; 5 is 2 past 3, so it
        // steps; 40 is 35 past 5, more than 8, so it seeks again. Bookmarks with no record are
        // skipped silently.
        if (at < 0 || wanted - at > kLongestStep) {
            scanRecords_.reset();
            sqlite3_bind_int64(row, 1, wanted);
            rc = sqlite3_step(row);
            // No row at or after wanted gives INT64_MAX; wanted - at is then negative, so later
            // bookmarks neither seek nor step.
            at = rc == SQLITE_ROW ? sqlite3_column_int64(row, 0) : INT64_MAX;
        }
        while (at < wanted && (rc = sqlite3_step(row)) == SQLITE_ROW)
            at = sqlite3_column_int64(row, 0);
        // A real error ends the loop; it is reported after the reset.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) break;
        // Reaching the end while stepping means no later bookmark can match either.
        if (rc == SQLITE_DONE) at = INT64_MAX;
        if (at != wanted) continue;
        takeScannedRow(record);
        if (!visit(record)) break;
    }
    scanRecords_.reset();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        fail();
        return Failure{error_};
    }
    return {};
}

// Only marks the row deleted; marking an already deleted record still counts as one changed row.
Result<void> SqliteTableFile::remove(int32_t bookmark) {
    std::lock_guard lock(mutex_);
    bool ok = holdWriteLock();
    sqlite3_bind_int64(markDeleted_.get(), 1, bookmark);
    ok = ok && (markDeleted_.run() || fail());
    // No changed row means no record has that bookmark, so the call fails and, outside a
    // transaction, is rolled back.
    if (ok && sqlite3_changes(db_) == 0) ok = fail(GBK("找不到该书签的记录"));
    if (ok) dirty_ = true;
    return finishWrite(ok);
}

Result<void> SqliteTableFile::purgeDeleted() {
    std::lock_guard lock(mutex_);
    // Long texts go first, because their subquery finds the bookmarks through the marked records
    // that the second statement removes.
    const bool ok = holdWriteLock() && ((purgeLongTexts_.run() && purgeRecords_.run()) || fail());
    if (ok) dirty_ = true;
    return finishWrite(ok);
}

void SqliteTableFile::beginTransaction() {
    // The mutex stays held until the matching commit or rollback; only the outermost begin clears
    // transactionFailed_.
    mutex_.lock();
    if (transactionDepth_++ == 0) transactionFailed_ = false;
}

Result<void> SqliteTableFile::commitTransaction() {
    Result<void> result;
    // Inner levels only count down; the outermost commits, or rolls back if an inner level failed.
    if (--transactionDepth_ == 0) {
        if (transactionFailed_) {
            if (dirty_) rollback();
            result = Failure{GBK("操作已被撤销")};
        } else if (!commit()) {
            result = Failure{error_};
        }
    }
    mutex_.unlock();
    return result;
}

void SqliteTableFile::rollbackTransaction() {
    // An inner rollback marks the transaction failed; the outermost rolls back pending changes at
    // once.
    if (--transactionDepth_ > 0)
        transactionFailed_ = true;
    else if (dirty_)
        rollback();
    mutex_.unlock();
}

std::string_view SqliteTableFile::storedBytes(sqlite3_stmt* row, int resultColumn) {
    // The bytes as stored: asking for text would have SQLite copy each value to end it with a nul.
    // One look-up of the column serves both questions; the table's mutex makes that safe.
    sqlite3_value* value = sqlite3_column_value(row, resultColumn);
    auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
    // A text view always has data, so that it tells itself apart from the other columns.
    if (!bytes) return std::string_view("", 0);
    return std::string_view(bytes, static_cast<size_t>(sqlite3_value_bytes(value)));
}

SqliteStatement& SqliteTableFile::writeStatement(int column) {
    // Prepared on first use and cached per column; a failed prepare leaves the slot empty and is
    // tried again next time.
    SqliteStatement& s = writes_[column - 1];
    if (s) return s;
    std::string name = storedColumnName(column);
    // For long text, an upsert creates the companion row when the record has none, since empty
    // long texts are inserted without one.
    if (isLongText(columns_[column - 1].type))
        s = SqliteStatement(db_, "INSERT INTO edt.longtext(bookmark, " + name +
                                     ") VALUES(?2, ?1) ON CONFLICT(bookmark) DO UPDATE SET " +
                                     name + " = excluded." + name);
    else
        s = SqliteStatement(db_, "UPDATE main.records SET " + name + " = ?1 WHERE bookmark = ?2");
    return s;
}

bool SqliteTableFile::commit() {
    // With no pending change the held transaction stays open and nothing runs.
    if (!dirty_) return true;
    dirty_ = false;
    if (!execSql(db_, "COMMIT")) {
        std::string message = utf8ToGbk(sqlite3_errmsg(db_));
        // A failed COMMIT discards the pending changes.
        rollback();
        return fail(GBK("写入表文件失败：") + message);
    }
    // Begins the next held transaction at once, so other writers stay locked out between writes.
    holdWriteLock();
    return true;
}

void SqliteTableFile::rollback() {
    dirty_ = false;
    // Clears dirty_ and ends any open transaction, then takes the write lock again, as commit
    // does.
    if (!sqlite3_get_autocommit(db_)) execSql(db_, "ROLLBACK");
    holdWriteLock();
}
