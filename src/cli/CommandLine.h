#pragma once
// The program's arguments: none (or only --data) starts the window; the others run one command
// on the terminal and end. Arguments are as the terminal gives them (UTF-8).
#include <string>
#include <vector>

enum class CommandKind { Window, Help, Version, Import, Export, Check };

struct CommandLine {
    CommandKind kind = CommandKind::Window;
    std::string dataFolder;  // --data; empty for the default folder
    std::string list;        // --list
    std::string form;        // --form: the form a missing list is made from (import only)
    std::vector<std::string> importFiles;
    std::string exportFile;
    bool utf8 = false;            // --utf8: the export in UTF-8 instead of GBK
    std::vector<std::string> qt;  // single-dash arguments, left to Qt's window (-style, ...)
    std::string error;            // why the arguments were refused; empty when understood
};

// args without the program's name.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// What --help prints.
std::string commandLineHelp();
