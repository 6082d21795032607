#pragma once
// What an import did, told in one message at its end: the records imported and, file by file,
// what did not go in as it stood, each kind with the first few line numbers where it happened.
#include <cstdint>
#include <string>
#include <vector>

// How often one kind of problem happened, and the first lines where it did.
struct ImportProblem {
    static constexpr size_t kLinesShown = 5;
    int64_t count = 0;
    std::vector<int> lines;  // the first kLinesShown lines, each once
    void add(int line, int64_t times = 1);
    void merge(const ImportProblem& other);
};

struct FileImportSummary {
    std::string path;
    int64_t records = 0;
    int linesRead = 0;
    bool byPosition = false;         // the title line did not name the list's fields
    ImportProblem extraValues;       // lines with more values than fields
    ImportProblem cutValues;         // texts longer than their field, lines longer than the limit
    ImportProblem unreadableValues;  // typed values that did not read as their type
    ImportProblem unclosedQuotes;    // lines whose quoted value never closed
    ImportProblem replacedBytes;     // bytes the file's encoding could not read
};

struct ImportSummary {
    enum class End { Done, Stopped, Superseded, Failed } end = End::Done;
    std::string failure;  // why it failed, after Failed
    std::vector<FileImportSummary> files;
    std::vector<std::string> notRegular;  // refused: pipes, devices, sockets, folders
    std::vector<std::string> unreadable;  // with the reason after the path
    int filesLeft = 0;                    // not begun after a stop

    // Something went wrong or not in as it stood: the message warns.
    bool warns() const;
    std::string text() const;
};
