#pragma once
// One open table. The connection keeps a write transaction (a RESERVED lock) open for as long as
// the table is open, so other processes may read the files but not write them; each commit starts
// the next transaction at once. A recursive mutex guards the connection; a transaction holds it
// from begin to end.
#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/TableFile.h"
#include "platform/sqlite/ColumnValue.h"
#include "platform/sqlite/SqliteStatement.h"

class SqliteTableFile : public TableFile {
  public:
    // diskPath is the UTF-8 path of the ".edb" file. Null with error set when it cannot be opened.
    // A table opened readOnly keeps no transaction open, so that it opens beside a process that
    // holds the table for writing; every write fails.
    static std::unique_ptr<SqliteTableFile> open(const std::string& diskPath, int busyTimeoutMs,
                                                 bool readOnly, std::string& error);
    ~SqliteTableFile() override;
    SqliteTableFile(const SqliteTableFile&) = delete;
    SqliteTableFile& operator=(const SqliteTableFile&) = delete;

    const std::vector<ColumnDefinition>& columns() const override { return columns_; }
    Result<int32_t> insert(const Record& record) override;
    Result<int32_t> insertTexts(const std::vector<std::string_view>& texts, const Record& values,
                                std::vector<size_t>& kept) override;
    Result<bool> update(int32_t bookmark, const std::vector<ColumnChange>& changes) override;
    Result<Record> read(int32_t bookmark) override;
    Result<void> scan(int32_t from,
                      const std::function<bool(const ScannedRecord&)>& visit) override;
    Result<void> scanBookmarks(const std::vector<int32_t>& ascending,
                               const std::function<bool(const ScannedRecord&)>& visit) override;
    Result<void> remove(int32_t bookmark) override;
    Result<void> purgeDeleted() override;

  protected:
    void beginTransaction() override;
    Result<void> commitTransaction() override;
    void rollbackTransaction() override;

  private:
    SqliteTableFile(sqlite3* db, bool readOnly) : db_(db), readOnly_(readOnly) {}
    bool prepare();
    // Makes the writes since the last commit durable; on failure they are undone.
    bool commit();
    void rollback();
    bool holdWriteLock();
    bool prepareInsert();
    // The insert statement that holds column (from 0).
    sqlite3_stmt* insertStatement(size_t column) const;
    // Binds every column's parameter of the insert statements to the column's empty value.
    void bindEmptyValues();
    static void bindStored(sqlite3_stmt* statement, int parameter, int32_t columnType,
                           const StoredValue& value);
    // Binds the texts for an insert; true when a long text is not empty.
    bool bindTexts(const std::vector<std::string_view>& texts, std::vector<size_t>& kept);
    // Runs the bound insert; the companion's statement only when a long text is not empty.
    bool runInsert(bool longTextWritten);
    Result<int32_t> finishInsert(bool ok);
    // Commits a write made outside a transaction, or rolls it back when it failed; inside one the
    // transaction decides.
    Result<void> finishWrite(bool ok);
    // The values each column refuses as its type, cut to its length; nothing when one refuses.
    bool acceptChanges(const std::vector<ColumnChange>& changes, std::vector<StoredValue>& stored);
    Result<bool> recordExists(int32_t bookmark);
    RecordValue columnValue(sqlite3_stmt* row, int column);
    // The scan statement's row as a scan hands it on.
    void takeScannedRow(ScannedRecord& record);
    std::string_view storedBytes(sqlite3_stmt* row, int resultColumn);
    bool fail();
    bool fail(std::string message);
    SqliteStatement& writeStatement(int column);

    sqlite3* db_;
    bool readOnly_;
    std::vector<ColumnDefinition> columns_;
    std::vector<int> resultColumn_;  // column of a read's or scan's result that holds each column
    std::vector<char> textColumn_;   // whether each column holds texts
    bool hasLongText_ = false;
    bool dirty_ = false;  // uncommitted writes exist
    std::string error_;
    std::recursive_mutex mutex_;
    int transactionDepth_ = 0;
    bool transactionFailed_ =
        false;  // an inner transaction rolled back: the outer one cannot commit

    SqliteStatement markDeleted_, purgeRecords_, purgeLongTexts_, readRecord_, scanRecords_,
        findRecord_;
    // A whole record; parameter i + 1 is column i + 1 in either statement.
    SqliteStatement insertValues_, insertLongTexts_;
    std::vector<SqliteStatement> writes_;
};
