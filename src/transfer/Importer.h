#pragma once
// Appends the records of CSV and TXT files (CsvRecordReader) to the list that is shown. The first
// line of a file is a title line unless Ctrl is held when the file begins; when its values name
// fields of the list, each at most once, values go to the fields of those names, otherwise by
// position. One message at the end tells what was imported and what did not go in as it stood
// (ImportSummary).
//
// A writer thread stores the records and commits them in batches (ImportWriter), while this thread
// reads and parses the next chunk of lines, shows the records written, lets the window's events
// through and shows how far the file has come. A stop request ends the import after the chunk
// being written, keeping and committing every record written; so does anything that changes what
// the grid shows (another list selected, the list removed), which supersedes it.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/UiYield.h"
#include "transfer/ImportSummary.h"
#include "transfer/ImportWriter.h"

class Dialogs;
class ImportLineReader;
class Keys;
class ListGrid;
class ListSession;
class ListStore;
class ListTreeController;

class Importer {
  public:
    // Imports into the session's list; its transferStopRequested stops a running import.
    Importer(ListSession& session, Keys& keys, UiYield yieldToUi, ImportLimits limits = {});

    // Told how far the file being imported has come, in thousandths, and how many of its records
    // are committed.
    void setProgress(std::function<void(int, int64_t)> progress) {
        progress_ = std::move(progress);
    }

    // Called when a failed write or commit rolled back records whose rows are shown already,
    // before the failure is reported: the window then shows what is stored.
    void setAfterFailedWrite(std::function<void()> afterFailedWrite) {
        afterFailedWrite_ = std::move(afterFailedWrite);
    }

    // Called once the import has ended, before its message is shown: the window stops showing
    // it as running while the message is open.
    void setEnded(std::function<void()> ended) { ended_ = std::move(ended); }

    // Imports the files in order.
    void importFiles(const std::vector<std::string>& files);
    // Asks for the files in the open dialog, then imports them.
    void importChosenFiles();
    // The window is going: an import running ends at once, without a message.
    void windowClosing() { closing_ = true; }

  private:
    // Whether the shown list may take records now; says why not.
    bool mayImport();
    using Outcome = ImportSummary::End;
    Outcome appendLines(ImportLineReader& file, bool firstLineIsData, FileImportSummary& summary);
    // Lets the window's events through until holds(waitSlice) is true.
    template <class Holds>
    void waitFor(Holds holds);
    bool superseded() const;
    void warn(const std::string& text);

    ListSession& session_;
    ListStore& store_;
    ListTreeController& tree_;
    ListGrid& grid_;
    Dialogs& dialogs_;
    Keys& keys_;
    const bool& stopRequested_;
    const std::string& productTitle_;
    UiYield yieldToUi_;
    std::function<void()> afterFailedWrite_;
    std::function<void()> ended_;
    ImportLimits limits_;
    std::function<void(int, int64_t)> progress_;

    // What was shown when the import began.
    unsigned generation_ = 0;
    std::string listName_;
    std::string failure_;
    bool closing_ = false;
};
