#pragma once
// One open list's records in a file with typed columns. There is no current record: every call
// names its record by bookmark, so that threads share a table without moving each other's place.
// Each call is safe from any thread; a Transaction keeps other threads out until it ends. Texts
// are GBK.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RecordColumns.h"
#include "platform/Result.h"

// A whole record: column i + 1's value at index i.
using Record = std::vector<RecordValue>;

// A record of the columns' empty values.
inline Record emptyRecord(const std::vector<ColumnDefinition>& columns) {
    Record record;
    record.reserve(columns.size());
    for (const ColumnDefinition& column : columns) record.push_back(emptyColumnValue(column.type));
    return record;
}

// A new value for one column (from 1) of a record.
struct ColumnChange {
    int column = 0;
    RecordValue value;
};

// One record as a scan meets it. texts[i] views the stored bytes of column i + 1 when it holds
// texts (an empty text still has data) and has no data (data() is null) otherwise, where values[i]
// holds the column's value instead. The views and values are valid during the visit only.
struct ScannedRecord {
    int32_t bookmark = 0;
    bool deleted = false;
    std::vector<std::string_view> texts;
    Record values;
};

class TableFile {
  public:
    virtual ~TableFile() = default;

    virtual const std::vector<ColumnDefinition>& columns() const = 0;

    // Appends a record in one step and returns its bookmark. Columns beyond the record's values
    // keep their empty values, values beyond the last column are dropped. A value of another
    // type refuses the whole record, except that the two numeric types convert into each other
    // and text and long text take each other's values; a text longer than its column's maximal
    // length is cut at a character boundary.
    virtual Result<int32_t> insert(const Record& record) = 0;
    // Appends a record as an import reads it: column i + 1 takes texts[i] where it holds texts,
    // and values[i], where there is one, otherwise (refused as insert refuses). kept[i] receives
    // how many bytes of texts[i] the column holds: all, fewer where a text column cut it at a
    // character boundary, none where the column takes no text.
    virtual Result<int32_t> insertTexts(const std::vector<std::string_view>& texts,
                                        const Record& values, std::vector<size_t>& kept) = 0;
    // Writes the changes into the record, all of them or (refused as insert refuses) none. False
    // when no record has the bookmark: nothing is written then.
    virtual Result<bool> update(int32_t bookmark, const std::vector<ColumnChange>& changes) = 0;
    // The record's values, deleted or not; fails when no record has the bookmark.
    virtual Result<Record> read(int32_t bookmark) = 0;
    // Visits the records from the first whose bookmark is at least from, in file order (deleted
    // ones included), until visit returns false.
    virtual Result<void> scan(int32_t from,
                              const std::function<bool(const ScannedRecord&)>& visit) = 0;
    // Visits the records with these bookmarks, which ascend, as a scan meets them; a bookmark of
    // no record is passed over. Bookmarks close together cost a step each, far apart a look-up.
    virtual Result<void> scanBookmarks(const std::vector<int32_t>& ascending,
                                       const std::function<bool(const ScannedRecord&)>& visit) = 0;
    // Marks the record deleted; it stays until purgeDeleted, which removes every marked record
    // and its long texts. Bookmarks are never given again, purged or not.
    virtual Result<void> remove(int32_t bookmark) = 0;
    virtual Result<void> purgeDeleted() = 0;

  protected:
    friend class Transaction;
    // Writes between begin and commit reach the file together or not at all; writes outside a
    // transaction commit one by one. Transactions nest; only the outermost commits, and an inner
    // one that rolls back makes the outer one fail.
    virtual void beginTransaction() = 0;
    virtual Result<void> commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;
};

// One user operation's writes to a table: rolled back unless committed. While it lasts no other
// thread reads or writes the table.
class Transaction {
  public:
    explicit Transaction(TableFile& table) : table_(table) { table_.beginTransaction(); }
    ~Transaction() {
        if (open_) table_.rollbackTransaction();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Fails when the writes could not be made durable; they are then undone.
    Result<void> commit() {
        if (!open_) return Failure{"transaction already ended"};
        open_ = false;
        return table_.commitTransaction();
    }
    void rollback() {
        if (!open_) return;
        open_ = false;
        table_.rollbackTransaction();
    }

  private:
    TableFile& table_;
    bool open_ = true;
};

// Makes and opens table files: "<name>.edb" with its companion; paths are GBK.
class RecordTables {
  public:
    virtual ~RecordTables() = default;
    // Fails when there is no column, two columns share a name, a name is refused (empty, control
    // characters, "|"), or the path is taken.
    virtual Result<void> create(const std::string& path,
                                const std::vector<ColumnDefinition>& columns) = 0;
    // Opens for reading and writing while other processes may only read (or, for a reader, beside
    // such a writer).
    virtual Result<std::unique_ptr<TableFile>> open(const std::string& path) = 0;
};
