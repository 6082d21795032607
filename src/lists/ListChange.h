#pragma once
// A change to a list that reaches its files, its definition in the settings and the tree file one
// after the other. It is written to the program-data folder before its first step and removed
// after its last, so that a start after a kill finds it and completes or undoes it.
#include <optional>
#include <string>
#include <string_view>

struct ListChange {
    enum Kind : char { Create = 'C', Rename = 'R', Delete = 'D' };
    Kind kind = Create;
    std::string name;     // the list; a rename's old name
    std::string newName;  // a rename's new name
    bool operator==(const ListChange&) const = default;
};

// The stored form: the kind's letter, then each name ended by a NUL byte (no list name holds one).
std::string encodeListChange(const ListChange& change);
// Nothing for bytes that no complete change was written as.
std::optional<ListChange> decodeListChange(std::string_view bytes);
