#pragma once
// Which names the program can store. A list's name is a settings key in "使用表单库" and the base
// of its files "<name>.edb", "<name>.edt" and the journals the record table keeps beside them; a
// form's name becomes the name of the lists made from it. A field's name is one part of the
// "|"-separated field text. Names are GBK; the rules step over whole characters, because a GBK
// character's second byte may equal "[", "]" or "|".
#include <string>
#include <string_view>
#include <vector>

#include "platform/RecordTable.h"

// The longest name, in bytes of its UTF-8 file name, that leaves room for the longest file the
// record table keeps beside a list (its super-journal "<name>.edb-mjXXXXXX9XX") within the 255
// bytes of a file name.
constexpr size_t kMaxListNameFileBytes = 255 - 16;

// Why a new list or form may not take the name (a GBK message for a message box), or the empty
// text when it may: refused when empty, "." or "..", beginning with "[", holding "]", "=", "/" or
// a control character (a byte below 0x20, or 0x7F), or too long for a file name.
std::string listNameRefusal(std::string_view name);
inline bool isStorableListName(std::string_view name) {
    return listNameRefusal(name).empty();
}

// Whether an existing list's name, as earlier versions stored it, can be a file name inside the
// program-data folder: not empty, "." or "..", without "/" or a NUL byte. Such lists still open,
// are renamed and deleted.
bool isSafeListName(std::string_view name);

// Why a field may not take the name, or the empty text when it may: refused when it holds "|" or
// a control character.
std::string fieldNameRefusal(std::string_view name);

// Empty when the columns can make a table, otherwise why not: no column, a name a field may not
// take, or a name twice.
std::string columnsProblem(const std::vector<ColumnDefinition>& columns);
