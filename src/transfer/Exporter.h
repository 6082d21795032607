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
#include <string>
#include <string_view>
#include <vector>

#include "platform/UiYield.h"

class Dialogs;
class ListSession;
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
    // Exports the session's rows; its transferStopRequested stops a running export.
    Exporter(ListSession& session, UiYield yieldToUi);

    // The toolbar's export: dialog, file, closing message.
    void exportList();
    // The same without the dialog: the file, then the closing message.
    ExportResult exportTo(const std::string& path, ExportEncoding encoding);
    // Writes the file at path; no dialog, no message.
    ExportResult writeRows(const std::string& path, ExportEncoding encoding);

  private:
    bool superseded(unsigned generation, int rowCount) const;

    ListSession& session_;
    RecordGrid& grid_;
    ListStore& store_;
    ListTreeController& tree_;
    Dialogs& dialogs_;
    const bool& stopRequested_;
    const std::string& productTitle_;
    UiYield yieldToUi_;
};
