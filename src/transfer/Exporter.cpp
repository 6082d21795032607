/*
 * Writes the grid's rows to a file in slices, with a title line first and CR LF after each line,
 * and reports the outcome in one message. exportList and exportTo wrap writeRows, which fills a
 * text buffer, hands it to a BackgroundFileWriter once it passes kWriteChunk, and commits the file
 * at the end. Link fields take their values from a LinkValueBlock, read from the table a slice at
 * a time. Between slices the window processes events; superseded then checks whether the rows
 * shown changed, and if so the file is abandoned.
 */
#include "transfer/Exporter.h"

#include <algorithm>
#include <chrono>

#include "grid/RecordGrid.h"
#include "links/CellLinks.h"
#include "lists/ListStore.h"
#include "lists/ListTreeController.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"
#include "session/ListSession.h"
#include "transfer/ExportLine.h"
#include "transfer/LinkValueBlock.h"

namespace {

// Lines gather up to this size before they are written.
constexpr size_t kWriteChunk = 1 << 20;
// Rows looked at between two looks at the clock.
constexpr int kRowsPerSlice = 2048;
// Rows whose records are read at once when link fields need their stored values: reading the
// table costs more per row than reading the grid.
constexpr int kRecordRowsPerSlice = 512;

// The order of these entries matters: the chosen filter comes back as an index, and kUtf8Filter
// names the second entry.
const std::string& exportFilters() {
    return GBK("csv文件 (*.csv);;csv文件 UTF-8 (*.csv);;txt文件 (*.txt);;全部文件 (*)");
}
constexpr int kUtf8Filter = 1;

}  // namespace

Exporter::Exporter(ListSession& session, UiYield yieldToUi)
    : session_(session),
      grid_(session.grid()),
      store_(session.store()),
      tree_(session.treeController()),
      dialogs_(session.dialogs()),
      stopRequested_(session.transferStopRequested),
      productTitle_(session.messageTitle()),
      yieldToUi_(std::move(yieldToUi)) {}

void Exporter::exportList() {
    int filter = 0;
    const std::string path = dialogs_.chooseSaveFile(GBK("导出"), exportFilters(), {}, &filter);
    // An empty path means the dialog was cancelled, so nothing is written and no message is shown.
    if (path.empty()) return;
    // Lets the window handle its pending events once before the long write begins.
    if (yieldToUi_) yieldToUi_();
    exportTo(path, filter == kUtf8Filter ? ExportEncoding::Utf8 : ExportEncoding::Gbk);
}

ExportResult Exporter::exportTo(const std::string& path, ExportEncoding encoding) {
    ExportResult result = writeRows(path, encoding);
    switch (result.kind) {
        case ExportResult::Written:
            dialogs_.showMessage(GBK("已导出：") + path, productTitle_, MessageIcon::Information);
            break;
        case ExportResult::Stopped:
            dialogs_.showMessage(
                GBK("导出已停止，只导出了前") + std::to_string(result.rows) + GBK("行：") + path,
                productTitle_, MessageIcon::Information);
            break;
        case ExportResult::Superseded:
            dialogs_.showMessage(GBK("显示的记录已改变，导出已停止，没有写入：") + path,
                                 productTitle_, MessageIcon::Exclamation);
            break;
        case ExportResult::Failed:
            dialogs_.showMessage(GBK("导出失败，没有写入：") + path + "\n" + result.error,
                                 productTitle_, MessageIcon::Exclamation);
            break;
    }
    return result;
}

// The rows changed if the tree's generation moved on, the session's rows are still settling, or
// the grid now has fewer rows than when the export began; extra rows alone do not count.
bool Exporter::superseded(unsigned generation, int rowCount) const {
    return tree_.generation() != generation || session_.rowsSettling() ||
           grid_.rowCount() < rowCount;
}

ExportResult Exporter::writeRows(const std::string& path, ExportEncoding encoding) {
    ExportResult result;
    const unsigned generation = tree_.generation();
    const ValueQuoting quoting = exportQuoting(path);
    BackgroundFileWriter file(yieldToUi_);
    // The rows are built as GBK text; for a UTF-8 export each flushed chunk is converted from
    // GB18030, with unconvertible bytes replaced by U+FFFD.
    TextConverter toUtf8("GB18030", "UTF-8", "\xEF\xBF\xBD");
    std::string text, converted;
    auto flush = [&] {
        if (encoding == ExportEncoding::Gbk) return file.write(text);
        toUtf8.convert(text, converted);
        text.clear();
        return file.write(converted);
    };
    // Records the writer's error, abandons the file so nothing replaces the chosen name, and
    // returns the result as Failed.
    auto fail = [&] {
        result.kind = ExportResult::Failed;
        result.error = utf8ToGbk(file.error());
        file.abandon();
        return result;
    };
    if (!file.open(path, FileAccess::Export)) return fail();
    std::string mark = "\xEF\xBB\xBF";
    // The UTF-8 byte-order mark is written only for UTF-8 exports, before the title line.
    if (encoding == ExportEncoding::Utf8 && !file.write(mark)) return fail();

    const int columns = grid_.columnCount();
    const int rows = grid_.rowCount();
    // Link fields carry their stored values, read from the rows' records a block at a time.
    std::vector<char> link(static_cast<size_t>(columns) + 1);
    std::vector<int> linkColumns;
    const std::vector<ListField>& fields = store_.current().fields;
    // link is indexed by column number from 1; columns beyond the list's fields stay 0 and read
    // from the grid.
    for (int c = 1; c <= columns && c <= static_cast<int>(fields.size()); ++c)
        if ((link[c] = isLinkType(fields[c - 1].type))) linkColumns.push_back(c);
    const bool links = !linkColumns.empty();
    TableFile* table = store_.table();
    LinkValueBlock linkValues(linkColumns);
    std::vector<int32_t> bookmarks;
    for (int c = 1; c <= columns; ++c) {
        if (c > 1) text += ',';
        appendExportValue(text, grid_.columnTitle(c), quoting);
    }
    text += "\r\n";

    ThrottledYield yield(yieldToUi_);
    bool missing = false;  // a row whose record is gone: the rows changed
    for (int row = 1; row <= rows;) {
        const int first = row;
        // Slices are smaller when link values must be read: with 5000 rows and no links, the
        // slices are rows 1–2048, 2049–4096 and 4097–5000.
        const int end = std::min(rows, row + (links ? kRecordRowsPerSlice : kRowsPerSlice) - 1);
        if (links) {
            bookmarks.clear();
            for (int r = first; r <= end; ++r) bookmarks.push_back(grid_.rowBookmark(r));
            Result<bool> read = table ? linkValues.read(*table, bookmarks) : Result<bool>(false);
            // No table, a failed read or a false result all count as a missing record, which ends
            // the export as Superseded.
            missing = !read || !read.value();
        }
        for (; row <= end && !missing; ++row) {
            // A row whose bookmark no longer matches the one read for this slice has moved, so its
            // link values would belong to another record.
            missing = links && grid_.rowBookmark(row) != bookmarks[size_t(row - first)];
            for (int c = 1; c <= columns && !missing; ++c) {
                const std::string_view value =
                    link[c] ? linkValues.value(size_t(row - first), c) : grid_.cellView(row, c);
                if (c > 1) text += ',';
                appendExportValue(text, value, quoting);
            }
            text += "\r\n";
            ++result.rows;
            // Checked after each whole row, so a stop keeps every finished line and ends the slice
            // at once.
            if (stopRequested_) break;
        }
        if (missing) {
            file.abandon();
            result.kind = ExportResult::Superseded;
            return result;
        }
        // Waiting for the disk lets events through as well.
        const bool flushed = text.size() >= kWriteChunk;
        if (flushed && !flush()) return fail();
        if (stopRequested_) {
            result.kind = ExportResult::Stopped;
            break;
        }
        // Rows can only change while events run, so the check follows a yield that let events
        // through or a flush that waited on the disk.
        if ((yield() || flushed) && superseded(generation, rows)) {
            file.abandon();
            result.kind = ExportResult::Superseded;
            return result;
        }
    }
    // Writes what is left and then commits the file, including after a stop; either step failing
    // reports Failed.
    if (!flush() || !file.commit()) return fail();
    return result;
}
