/*
 * Turns the argument list into one CommandLine in a single left-to-right pass, then applies the
 * checks that need every argument seen. Each argument either names the command through setKind,
 * which refuses a second and different one, or fills a field with the value after it, or is kept
 * for Qt when it starts with a single dash. The first argument not understood ends the pass with
 * error set. Help and version skip the final checks. commandLineHelp holds the matching usage
 * text.
 */
#include "cli/CommandLine.h"

namespace {

bool isOption(const std::string& arg) {
    // A bare "--" is not an option because its size must exceed 2, so it can be taken as an
    // option's value or as an import file.
    return arg.size() > 2 && arg.compare(0, 2, "--") == 0;
}

// The command the arguments name; a second one is an error.
bool setKind(CommandLine& line, CommandKind kind, const std::string& option) {
    // Naming the same command twice is accepted, so --check --check stays Check, while --check
    // --export fails here.
    if (line.kind != CommandKind::Window && line.kind != kind) {
        line.error = option + " cannot be combined with another command";
        return false;
    }
    line.kind = kind;
    return true;
}

// The checks that need every argument seen.
std::string refusal(const CommandLine& line) {
    const bool onList = line.kind == CommandKind::Import || line.kind == CommandKind::Export ||
                        line.kind == CommandKind::Check;
    if (onList && line.list.empty()) return "--list NAME is needed with this command";
    if (!onList && !line.list.empty()) return "--list needs --import, --export or --check";
    if (!line.form.empty() && line.kind != CommandKind::Import) return "--form needs --import";
    if (line.utf8 && line.kind != CommandKind::Export) return "--utf8 needs --export";
    if (line.kind == CommandKind::Import && line.importFiles.empty())
        return "--import needs at least one FILE";
    // Single-dash arguments are kept only for the window; with any command, the first of them is
    // refused by name.
    if (!line.qt.empty() && line.kind != CommandKind::Window)
        return "unknown argument " + line.qt.front();
    return {};
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The value of an option that takes one; false (with the error set) when it is missing.
        auto value = [&](std::string& into) {
            // A following option or empty string is not taken as a value, so --list --check fails
            // with "--list needs a value" instead of naming a list "--check".
            if (i + 1 >= args.size() || isOption(args[i + 1]) || args[i + 1].empty()) {
                line.error = arg + " needs a value";
                return false;
            }
            // This advances i past the value, so the loop resumes after it.
            into = args[++i];
            return true;
        };
        bool understood = true;
        if (arg == "--help" || arg == "-h") {
            understood = setKind(line, CommandKind::Help, arg);
        } else if (arg == "--version") {
            understood = setKind(line, CommandKind::Version, arg);
        } else if (arg == "--data") {
            understood = value(line.dataFolder);
        } else if (arg == "--list") {
            understood = value(line.list);
        } else if (arg == "--form") {
            understood = value(line.form);
        } else if (arg == "--export") {
            // setKind runs first, so a clashing command is reported before a missing file, and &&
            // keeps value from taking an argument when setKind fails.
            understood = setKind(line, CommandKind::Export, arg) && value(line.exportFile);
        } else if (arg == "--check") {
            understood = setKind(line, CommandKind::Check, arg);
        } else if (arg == "--utf8") {
            line.utf8 = true;
        } else if (arg == "--import") {
            understood = setKind(line, CommandKind::Import, arg);
            // This takes every following argument up to the next "--" option, single-dash ones
            // included, so --import a.csv -x b.csv takes three files; zero files is refused later.
            while (understood && i + 1 < args.size() && !isOption(args[i + 1]))
                line.importFiles.push_back(args[++i]);
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] != '-') {
            // Qt's own (-style fusion, -platform xcb): left to it with the value that follows.
            line.qt.push_back(arg);
            // The next argument is taken as the Qt option's value only when it does not start with
            // '-', so "-style fusion" keeps two entries and "-reverse -style" keeps -reverse
            // alone.
            if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-')
                line.qt.push_back(args[++i]);
        } else {
            line.error = "unknown argument " + arg;
            understood = false;
        }
        // Stopping at the first bad argument leaves error naming only that argument.
        if (!understood) return line;
    }
    // Help and version answer whatever else was given.
    if (line.kind == CommandKind::Help || line.kind == CommandKind::Version) return line;
    // An empty string from refusal leaves error empty, which means the arguments were understood.
    line.error = refusal(line);
    return line;
}

std::string commandLineHelp() {
    return R"(Usage: listaro [--data DIR]
       listaro [--data DIR] --list NAME [--form FORM] --import FILE...
       listaro [--data DIR] --list NAME --export FILE [--utf8]
       listaro [--data DIR] --list NAME --check

Without a command, opens the window. With one, runs it on the terminal, needing no display.

  --data DIR      the data folder: settings, forms and lists. By default the program's own
                  folder when it may be written (a portable copy), else
                  $XDG_DATA_HOME/listaro (~/.local/share/listaro).
  --list NAME     the list a command works on.
  --import FILE...
                  appends the lines of CSV or TXT files as records, the first line of each
                  file being its title line, and prints the import's summary.
  --form FORM     with --import: makes the list from this form when it does not exist yet.
  --export FILE   writes the list's records as the window's export does: CSV in GBK, or
                  in UTF-8 with --utf8; a name not ending in .csv (a .txt file) gets its
                  values unquoted.
  --check         probes the address of every PING field of every record, stores the
                  results and prints one line per field: record key, address, result.
                  Exit status 0 only when every address answered with a status below 400.
  --help          this text.
  --version       the program's version.

While a window runs on the same data folder, --export still works; --import and --check
refuse. Errors go to the standard error, with a non-zero exit status.
)";
}
