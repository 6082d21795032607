#pragma once
// What the address of a link opens. Texts and paths are GBK.
#include <string>

struct LinkOpening {
    enum Kind { Nothing, Address, File };
    Kind kind = Nothing;
    // The address for the desktop's handler, or the local file's path.
    std::string target;
    bool operator==(const LinkOpening&) const = default;
};

// Web, FTP and mail addresses as they are, and a host name (with an optional port and path) as a
// web address; an absolute path or a file: address opens its file when isOpenableFile allows it;
// anything else (a relative file name, a drive path, another scheme, text with blanks inside)
// opens nothing. Blanks around the address are no part of it.
LinkOpening linkOpening(const std::string& stored);

// The text without the blanks (space, tab, CR, LF) around it.
std::string withoutBlanks(const std::string& text);
