/*
 * Rename "a" to "b" encodes as 'R', "a", NUL, "b", NUL. Decoding wants exactly this shape, so
 * bytes cut short decode to nothing.
 */
#include "lists/ListChange.h"

std::string encodeListChange(const ListChange& change) {
    std::string bytes(1, static_cast<char>(change.kind));
    bytes += change.name;
    bytes += '\0';
    bytes += change.newName;
    bytes += '\0';
    return bytes;
}

std::optional<ListChange> decodeListChange(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    ListChange change;
    switch (bytes[0]) {
        case ListChange::Create:
        case ListChange::Rename:
        case ListChange::Delete:
            change.kind = static_cast<ListChange::Kind>(bytes[0]);
            break;
        default:
            return std::nullopt;
    }
    const size_t nameEnd = bytes.find('\0', 1);
    if (nameEnd == std::string_view::npos) return std::nullopt;
    const size_t newNameEnd = bytes.find('\0', nameEnd + 1);
    // A missing second NUL, or bytes after it, reject the whole change.
    if (newNameEnd != bytes.size() - 1) return std::nullopt;
    change.name = bytes.substr(1, nameEnd - 1);
    change.newName = bytes.substr(nameEnd + 1, newNameEnd - nameEnd - 1);
    // Only a Rename has a new name, and every kind has a name.
    if (change.name.empty() || (change.kind == ListChange::Rename) == change.newName.empty())
        return std::nullopt;
    return change;
}
