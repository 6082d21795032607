#pragma once
// Makes and opens table files on SQLite.
#include <chrono>

#include "platform/TableFile.h"

class SqliteRecordTables : public RecordTables {
  public:
    enum class Access { ReadWrite, ReadOnly };

    // busyTimeout bounds each wait for another process that reads or writes a table's files.
    // ReadOnly tables open while another process holds them for writing; their writes fail.
    explicit SqliteRecordTables(std::chrono::milliseconds busyTimeout = std::chrono::seconds(5),
                                Access access = Access::ReadWrite);

    Result<void> create(const std::string& path,
                        const std::vector<ColumnDefinition>& columns) override;
    Result<std::unique_ptr<TableFile>> open(const std::string& path) override;

  private:
    int busyTimeoutMs_;
    Access access_;
};
