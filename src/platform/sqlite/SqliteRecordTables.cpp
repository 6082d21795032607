/*
 * Creates table files and opens each as its own TableFile owned by the caller, passing failures up
 * as the lower layer's error text; there is no alias, current table or stored error here.
 */
#include "platform/sqlite/SqliteRecordTables.h"

#include "platform/Files.h"
#include "platform/sqlite/SqliteTableFile.h"
#include "platform/sqlite/TableFiles.h"

SqliteRecordTables::SqliteRecordTables(std::chrono::milliseconds busyTimeout, Access access)
    : busyTimeoutMs_(static_cast<int>(busyTimeout.count())), access_(access) {}

Result<void> SqliteRecordTables::create(const std::string& path,
                                        const std::vector<ColumnDefinition>& columns) {
    std::string error;
    if (!createTableFiles(diskPath(path), columns, error)) return Failure{error};
    return {};
}

Result<std::unique_ptr<TableFile>> SqliteRecordTables::open(const std::string& path) {
    std::string error;
    std::unique_ptr<TableFile> file =
        SqliteTableFile::open(diskPath(path), busyTimeoutMs_, access_ == Access::ReadOnly, error);
    if (!file) return Failure{error};
    return file;
}
