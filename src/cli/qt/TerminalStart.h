#pragma once
// The command line's start: the record tables on SQLite and the probe on libcurl.
#include <functional>

#include "app/DataFolder.h"
#include "cli/CommandLine.h"

// Runs the command (or prints the refusal of its arguments) with the terminal's streams; the data
// folder is chosen only when the command needs one. The exit status.
int runFromTerminal(const CommandLine& line, const std::function<DataFolder()>& chooseFolder);
