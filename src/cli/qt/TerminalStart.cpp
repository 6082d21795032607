/*
 * Connects a terminal command to the machine: it chooses the data folder when needed, makes SQLite
 * record tables and the libcurl probe, and runs the command on std::cout and std::cerr.
 */
#include "cli/qt/TerminalStart.h"

#include <iostream>

#include "cli/CommandRun.h"
#include "platform/TextCodec.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/sqlite/SqliteRecordTables.h"

int runFromTerminal(const CommandLine& line, const std::function<DataFolder()>& chooseFolder) {
    std::string folder;
    // Argument errors, help and version need no folder, so chooseFolder is not called for them and
    // a folder problem cannot hide their output.
    const bool needsFolder =
        line.error.empty() && line.kind != CommandKind::Help && line.kind != CommandKind::Version;
    if (needsFolder) {
        const DataFolder chosen = chooseFolder();
        if (chosen.path.empty()) {
            std::cerr << "listaro: " << chosen.problem << "\n";
            return kCommandFailed;
        }
        folder = utf8ToGbk(chosen.path);
    }
    auto makeTables = [](TableUse use) {
        const auto access = use == TableUse::Read ? SqliteRecordTables::Access::ReadOnly
                                                  : SqliteRecordTables::Access::ReadWrite;
        return std::make_unique<SqliteRecordTables>(std::chrono::seconds(5), access);
    };
    const CommandPlatform platform{makeTables, curlHttpClientFactory()};
    return runCommand(line, folder, platform, std::cout, std::cerr);
}
