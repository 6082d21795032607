#pragma once
// The files of one table: "<name>.edb", an SQLite database holding the columns and records, and
// its companion "<name>.edt", an SQLite database attached as "edt" holding the long texts. Both
// carry the same random pair id, so that a companion of another table is not taken for this one.
// Paths here are disk paths (UTF-8); error texts are GBK.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/RecordColumns.h"

// The companion path: the table path with its extension replaced by ".edt".
std::string companionPath(const std::string& tablePath);

// Creates both files, private to the owner, or leaves neither; refused when columnsProblem objects.
// A stray companion or journal without its table is replaced; a link at any of their names refuses.
bool createTableFiles(const std::string& tablePath, const std::vector<ColumnDefinition>& columns,
                      std::string& error);

// Opens both files and checks that they are a table of this program and belong together.
// Returns the connection (the caller closes it) or null with error set.
// busyTimeoutMs bounds each wait for another process's lock. readOnly opens them for reading,
// beside a process that holds them for writing.
sqlite3* openTableFiles(const std::string& tablePath, int busyTimeoutMs, bool readOnly,
                        std::vector<ColumnDefinition>& columns, std::string& error);

// The record-table column holding column position (from 1) of the columns.
std::string storedColumnName(int position);
