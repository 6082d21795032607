#pragma once
// Writes the rows the grid shows, in its order, to a file chosen in the save dialog: a title line,
// then one line per row, each ended by CR LF; link, QQ and FTP fields carry their whole stored
// values. GBK unless the dialog's UTF-8 filter was chosen (then UTF-8 with a byte-order mark).
//
// The file is written beside the chosen name and renamed over it only when complete, so a failure
// (no room, no permission, a folder at that path) leaves no half-written file under the name and
// is reported with its reason. The window processes its events now and then; a stop request ends
// the export early (what was written is kept and said so); anything that changes the rows shown
// meanwhile abandons it.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/UiYield.h"

class Dialogs;
class ListStore;
class ListTreeController;
class RecordGrid;

enum class ExportEncoding { Gbk, Utf8 };

struct ExportResult {
    enum Kind { Written, Stopped, Superseded, Failed } kind = Written;
    int rows = 0;       // data lines written
    std::string error;  // why it failed, in the system's words
};

class Exporter {
  public:
    Exporter(RecordGrid& grid, ListStore& store, ListTreeController& tree, Dialogs& dialogs,
             const bool& stopRequested, const std::string& productTitle, UiYield yieldToUi);

    // The toolbar's export: dialog, file, closing message.
    void exportList();
    // Writes the file at path; no dialog, no message.
    ExportResult writeRows(const std::string& path, ExportEncoding encoding);

  private:
    // The stored values of the link fields of every record, read in one pass over the table.
    struct StoredLinks {
        std::vector<int> columns;        // grid columns of link fields
        std::vector<int32_t> bookmarks;  // in table order, which is ascending
        // columns.size() per record, into blocks that never move: one growing string would copy
        // everything read so far at each growth, holding up the window.
        std::vector<std::string_view> values;
        std::deque<std::string> blocks;
        std::string_view keep(std::string_view value);
    };
    // Releases the links' memory when it goes out of scope.
    class ReleasedAside {
      public:
        ReleasedAside(StoredLinks& links, const UiYield& yield) : links_(links), yield_(yield) {}
        ~ReleasedAside();
        ReleasedAside(const ReleasedAside&) = delete;
        ReleasedAside& operator=(const ReleasedAside&) = delete;

      private:
        StoredLinks& links_;
        const UiYield& yield_;
    };
    bool readStoredLinks(StoredLinks& links);
    // The stored value of link column k of the record with that bookmark; false for a record
    // the pass did not see.
    static bool storedLink(const StoredLinks& links, size_t k, int32_t bookmark,
                           std::string_view& value);
    bool superseded(unsigned generation, int rowCount) const;

    RecordGrid& grid_;
    ListStore& store_;
    ListTreeController& tree_;
    Dialogs& dialogs_;
    const bool& stopRequested_;
    const std::string& productTitle_;
    UiYield yieldToUi_;
};
