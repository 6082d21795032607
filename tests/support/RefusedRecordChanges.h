#pragma once
// Makes a record table's file refuse one kind of change to its records ("INSERT", "UPDATE" or
// "DELETE") with the error "refused", as a disk that fails that write would. The record table
// keeps its file locked while open: close it first. Returns SQLite's error, or "".
#include <sqlite3.h>

#include <string>

inline std::string refuseRecordChanges(const std::string& diskPath, const std::string& statement) {
    sqlite3* db = nullptr;
    const std::string sql = "CREATE TRIGGER refuse_" + statement + " BEFORE " + statement +
                            " ON records BEGIN SELECT RAISE(ABORT, 'refused'); END";
    std::string error;
    if (sqlite3_open_v2(diskPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        error = sqlite3_errmsg(db);
    sqlite3_close(db);
    return error;
}
