#pragma once
// Counts the statements that change a record table's records, by kind ("INSERT" or "UPDATE"),
// with triggers kept in the table file itself, so that they count whatever connection writes.
// The record table keeps its file locked while open: add them before it opens. The counts can be
// read at any time, as other programs may read an open table.
#include <sqlite3.h>

#include <string>

#include "support/OutsideConnection.h"

// Returns SQLite's error, or "".
inline std::string countRecordChanges(const std::string& diskPath) {
    std::string sql = "CREATE TABLE record_changes(kind TEXT NOT NULL);";
    for (const char* kind : {"INSERT", "UPDATE"})
        sql += std::string("CREATE TRIGGER count_") + kind + " AFTER " + kind +
               " ON records BEGIN INSERT INTO record_changes VALUES('" + kind + "'); END;";
    return execOnTableFile(diskPath, sql);
}

// The statements of the kind counted so far for the records; -1 when they cannot be read.
inline int recordChanges(const std::string& diskPath, const std::string& kind) {
    sqlite3* db = nullptr;
    sqlite3_stmt* count = nullptr;
    int n = -1;
    if (sqlite3_open_v2(diskPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT count(*) FROM record_changes WHERE kind = ?1", -1, &count,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(count, 1, kind.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(count) == SQLITE_ROW) n = sqlite3_column_int(count, 0);
    }
    sqlite3_finalize(count);
    sqlite3_close(db);
    return n;
}
