#pragma once
// Reading a table file back in the tests: its records in file order, each found by bookmark.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/TableFile.h"

// The bookmarks of the table's records in file order, those marked deleted included; empty when
// the table cannot be scanned.
inline std::vector<int32_t> bookmarksOf(TableFile& table) {
    std::vector<int32_t> bookmarks;
    if (!table.scan(INT32_MIN, [&](const ScannedRecord& record) {
            bookmarks.push_back(record.bookmark);
            return true;
        }))
        bookmarks.clear();
    return bookmarks;
}

inline int recordCountOf(TableFile& table) {
    return static_cast<int>(bookmarksOf(table).size());
}

// The text of column (from 1) of the record with this bookmark; empty when the record cannot be
// read or the column holds no text.
inline std::string textAt(TableFile& table, int32_t bookmark, int column) {
    Result<Record> record = table.read(bookmark);
    if (!record || column < 1 || column > static_cast<int>(record.value().size())) return {};
    const auto* text = std::get_if<std::string>(&record.value()[column - 1]);
    return text ? *text : std::string();
}

// A record of these texts, column 1 first.
inline Record textRecord(const std::vector<std::string>& texts) {
    return Record(texts.begin(), texts.end());
}

// Appends a record of the columns' empty values but where changes give a value, in one insert.
inline Result<int32_t> insertChanges(TableFile& table, const std::vector<ColumnChange>& changes) {
    Record record = emptyRecord(table.columns());
    for (const ColumnChange& change : changes)
        if (change.column >= 1 && change.column <= static_cast<int>(record.size()))
            record[change.column - 1] = change.value;
    return table.insert(record);
}
