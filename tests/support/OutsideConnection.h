#pragma once
// A connection of its own to a record table's file, as another program would hold one: for the
// table tests' outside reads and writes, and for the triggers the record tests plant.
#include <sqlite3.h>

#include <string>

class OutsideConnection {
  public:
    explicit OutsideConnection(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OutsideConnection() { sqlite3_close_v2(db_); }
    OutsideConnection(const OutsideConnection&) = delete;
    OutsideConnection& operator=(const OutsideConnection&) = delete;
    int exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    }
    int count(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        return n;
    }
    // SQLite's error for the last call, or "" when it succeeded.
    std::string error(int rc) const {
        return rc == SQLITE_OK ? std::string() : sqlite3_errmsg(db_);
    }

  private:
    sqlite3* db_ = nullptr;
};

// Runs sql on a table's file through a connection of its own; returns SQLite's error, or "".
inline std::string execOnTableFile(const std::string& diskPath, const std::string& sql) {
    OutsideConnection db(diskPath);
    return db.error(db.exec(sql));
}
