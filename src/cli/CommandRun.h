#pragma once
// A command from the terminal, run on the same objects the window uses (the lists, the importer,
// the exporter, the field check) with terminal dialogs and no widget.
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "cli/CommandLine.h"
#include "platform/HttpClient.h"

class RecordTables;

enum class TableUse { Write, Read };

// What the machine gives the command: the record tables and the HTTP probe. Tables made for
// reading open beside a window that holds them for writing.
struct CommandPlatform {
    std::function<std::unique_ptr<RecordTables>(TableUse)> makeTables;
    HttpClientFactory makeHttpClient;
};

// The exit statuses besides 0.
enum CommandStatus {
    kCommandFailed = 1,    // what was asked did not happen, or a check found a failing address
    kCommandMisused = 2,   // the arguments were not understood
    kDataFolderInUse = 3,  // a window (or another command) holds the folder: nothing written
};

// Runs line (not the window) on dataFolder (GBK); returns the exit status.
int runCommand(const CommandLine& line, const std::string& dataFolder,
               const CommandPlatform& platform, std::ostream& out, std::ostream& err);

// The program's version, as the package names it.
const char* programVersion();
