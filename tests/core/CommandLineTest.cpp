/*
 * Checks parseCommandLine in two ways: accepted argument lists against the command kind and fields
 * each one yields, and refused lists against the exact error text. The accepted cases show options
 * in any order, quoted file names with blanks, and Qt-style single-dash options passed through in
 * window mode.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One accepted argument list with every field the parser should produce from it; defaults stand
// for fields left unset.
struct Understood {
    std::vector<std::string> args;
    CommandKind kind;
    std::string data, list, form;
    std::vector<std::string> importFiles;
    std::string exportFile;
    bool utf8 = false;
    std::vector<std::string> qt;
};

TEST(CommandLine, UnderstoodLines) {
    // With no command option the kind is Window. --import takes every following word until the
    // next option, --version keeps a --list given with it, and -style with its value goes to qt
    // unchanged.
    const std::vector<Understood> cases = {
        {{}, CommandKind::Window, "", "", "", {}, "", false, {}},
        {{"--data", "d"}, CommandKind::Window, "d", "", "", {}, "", false, {}},
        {{"-style", "fusion", "--data", "d", "-reverse"},
         CommandKind::Window,
         "d",
         "",
         "",
         {},
         "",
         false,
         {"-style", "fusion", "-reverse"}},
        {{"--list", "站点", "--import", "a.csv", "b 1.txt"},
         CommandKind::Import,
         "",
         "站点",
         "",
         {"a.csv", "b 1.txt"},
         "",
         false,
         {}},
        {{"--import", "a.csv", "--list", "L", "--form", "示例表单", "--data", "/x"},
         CommandKind::Import,
         "/x",
         "L",
         "示例表单",
         {"a.csv"},
         "",
         false,
         {}},
        {{"--list", "L", "--export", "out.csv", "--utf8"},
         CommandKind::Export,
         "",
         "L",
         "",
         {},
         "out.csv",
         true,
         {}},
        {{"--check", "--list", "L"}, CommandKind::Check, "", "L", "", {}, "", false, {}},
        {{"--help"}, CommandKind::Help, "", "", "", {}, "", false, {}},
        {{"--list", "L", "--version"}, CommandKind::Version, "", "L", "", {}, "", false, {}},
    };
    // Each case is parsed afresh, and all fields are compared, including those expected empty.
    for (const Understood& c : cases) {
        const CommandLine line = parseCommandLine(c.args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        // An accepted line must carry no error text at all.
        EXPECT_EQ(line.error, "");
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.dataFolder, c.data);
        EXPECT_EQ(line.list, c.list);
        EXPECT_EQ(line.form, c.form);
        EXPECT_EQ(line.importFiles, c.importFiles);
        EXPECT_EQ(line.exportFile, c.exportFile);
        EXPECT_EQ(line.utf8, c.utf8);
        EXPECT_EQ(line.qt, c.qt);
    }
}

// An error names the first rule broken. --export followed by --utf8 is refused, so an option is
// not taken as the export file, and a single-dash word outside window mode is unknown.
TEST(CommandLine, RefusedLinesSayWhy) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--import", "a.csv"}, "--list NAME is needed with this command"},
        {{"--list", "L"}, "--list needs --import, --export or --check"},
        {{"--list", "L", "--import"}, "--import needs at least one FILE"},
        {{"--list", "L", "--export"}, "--export needs a value"},
        {{"--list", "L", "--export", "--utf8"}, "--export needs a value"},
        {{"--list", "L", "--check", "--export", "x.csv"},
         "--export cannot be combined with another command"},
        {{"--list", "L", "--check", "--form", "F"}, "--form needs --import"},
        {{"--list", "L", "--check", "--utf8"}, "--utf8 needs --export"},
        {{"--data"}, "--data needs a value"},
        {{"--list", "L", "--check", "-x"}, "unknown argument -x"},
        {{"--colour"}, "unknown argument --colour"},
        {{"stray"}, "unknown argument stray"},
    };
    // Only the error text is compared, not the other fields.
    for (const auto& [args, error] : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        EXPECT_EQ(parseCommandLine(args).error, error);
    }
}

}  // namespace
