// Counts the flushes to the disk (fsync, fdatasync) of committing one new record of two text
// columns: through the record table, and as one single-row INSERT through the SQLite C API into a
// table of its own in the same journal mode. Prints "ours N" and "peer M".
// Usage: commit_flush_counter <folder>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/sqlite/SqliteRecordTables.h"

namespace {
int flushes = 0;
}  // namespace

// These stand in for the C library's functions in this program (SQLite's calls included).
extern "C" int fsync(int fd) {
    ++flushes;
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd) {
    ++flushes;
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string folder = argv[1];
    SqliteRecordTables tables;
    const std::string path = folder + "/ours.edb";
    if (!tables.create(path, {{"a", ColumnType::Text, 10}, {"b", ColumnType::Text, 30}})) return 3;
    Result<std::unique_ptr<TableFile>> table = tables.open(path);
    if (!table) return 3;
    flushes = 0;
    if (!table.value()->insert({std::string("key"), std::string("value")})) return 4;
    std::printf("ours %d\n", flushes);

    sqlite3* db = nullptr;
    if (sqlite3_open((folder + "/peer.db").c_str(), &db) != SQLITE_OK) return 5;
    if (sqlite3_exec(db,
                     "PRAGMA journal_mode=DELETE; CREATE TABLE t(a TEXT, b TEXT); "
                     "INSERT INTO t VALUES('warm', 'up')",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        return 6;
    flushes = 0;
    if (sqlite3_exec(db, "INSERT INTO t VALUES('key', 'value')", nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        return 7;
    std::printf("peer %d\n", flushes);
    sqlite3_close(db);
    return 0;
}
