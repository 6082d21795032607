#include "transfer/Exporter.h"

#include <algorithm>
#include <chrono>
#include <future>

#include "grid/RecordGrid.h"
#include "links/CellLinks.h"
#include "lists/ListStore.h"
#include "lists/ListTreeController.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"
#include "transfer/ExportLine.h"

namespace {

// Lines gather up to this size before they are written.
constexpr size_t kWriteChunk = 1 << 20;
// Rows looked at under one hold of the grid's lock, between two looks at the clock.
constexpr int kRowsPerSlice = 2048;
// Records read from the table under one hold of it: moving through the table costs more per
// record than reading the grid.
constexpr int kRecordsPerSlice = 512;

const std::string& exportFilters() {
    return GBK("csv文件 (*.csv);;csv文件 UTF-8 (*.csv);;txt文件 (*.txt);;全部文件 (*)");
}
constexpr int kUtf8Filter = 1;

}  // namespace

// Freeing the link values of a big list (hundreds of megabytes) takes tens of milliseconds: it
// runs on a thread of its own while the window's events go through.
Exporter::ReleasedAside::~ReleasedAside() {
    // Moved out of the capture, which the waiting thread would destroy.
    auto freeing = std::async(std::launch::async, [gone = std::move(links_)]() mutable {
        StoredLinks freed = std::move(gone);
    });
    links_ = StoredLinks();
    while (freeing.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        if (yield_) yield_();
}

Exporter::Exporter(RecordGrid& grid, ListStore& store, ListTreeController& tree, Dialogs& dialogs,
                   const bool& stopRequested, const std::string& productTitle, UiYield yieldToUi)
    : grid_(grid),
      store_(store),
      tree_(tree),
      dialogs_(dialogs),
      stopRequested_(stopRequested),
      productTitle_(productTitle),
      yieldToUi_(std::move(yieldToUi)) {}

void Exporter::exportList() {
    int filter = 0;
    const std::string path = dialogs_.chooseSaveFile(GBK("导出"), exportFilters(), {}, &filter);
    if (path.empty()) return;
    if (yieldToUi_) yieldToUi_();
    ExportResult result =
        writeRows(path, filter == kUtf8Filter ? ExportEncoding::Utf8 : ExportEncoding::Gbk);
    switch (result.kind) {
        case ExportResult::Written:
            dialogs_.showMessage(GBK("已导出：") + path, productTitle_, MessageIcon::Information);
            return;
        case ExportResult::Stopped:
            dialogs_.showMessage(
                GBK("导出已停止，只导出了前") + std::to_string(result.rows) + GBK("行：") + path,
                productTitle_, MessageIcon::Information);
            return;
        case ExportResult::Superseded:
            dialogs_.showMessage(GBK("显示的记录已改变，导出已停止，没有写入：") + path,
                                 productTitle_, MessageIcon::Exclamation);
            return;
        case ExportResult::Failed:
            dialogs_.showMessage(GBK("导出失败，没有写入：") + path + "\n" + result.error,
                                 productTitle_, MessageIcon::Exclamation);
            return;
    }
}

bool Exporter::superseded(unsigned generation, int rowCount) const {
    return tree_.generation() != generation || tree_.loading() || grid_.rowCount() < rowCount ||
           grid_.sortRunning();
}

ExportResult Exporter::writeRows(const std::string& path, ExportEncoding encoding) {
    ExportResult result;
    const unsigned generation = tree_.generation();
    const bool quoted = exportQuotes(path);
    BackgroundFileWriter file(yieldToUi_);
    TextConverter toUtf8("GB18030", "UTF-8", "\xEF\xBF\xBD");
    std::string text, converted;
    auto flush = [&] {
        if (encoding == ExportEncoding::Gbk) return file.write(text);
        toUtf8.convert(text, converted);
        text.clear();
        return file.write(converted);
    };
    auto fail = [&] {
        result.kind = ExportResult::Failed;
        result.error = utf8ToGbk(file.error());
        file.abandon();
        return result;
    };
    if (!file.open(path)) return fail();
    std::string mark = "\xEF\xBB\xBF";
    if (encoding == ExportEncoding::Utf8 && !file.write(mark)) return fail();

    const int columns = grid_.columnCount();
    const int rows = grid_.rowCount();
    StoredLinks links;
    const ReleasedAside released(links, yieldToUi_);
    const std::vector<ListField>& fields = store_.current().fields;
    for (int c = 1; c <= columns && c <= static_cast<int>(fields.size()); ++c)
        if (isLinkType(fields[c - 1].type)) links.columns.push_back(c);
    if (!links.columns.empty() && !readStoredLinks(links)) {
        file.abandon();
        result.kind = ExportResult::Superseded;
        return result;
    }
    for (int c = 1; c <= columns; ++c)
        appendExportValue(text, c == 1, grid_.columnTitle(c), quoted);
    text += "\r\n";

    ThrottledYield yield(yieldToUi_);
    bool missing = false;  // a row whose record the pass did not see: the rows changed
    for (int row = 1; row <= rows;) {
        {
            auto lock = grid_.lock();
            for (int end = std::min(rows, row + kRowsPerSlice - 1); row <= end; ++row) {
                size_t k = 0;
                const int32_t bookmark = links.columns.empty() ? 0 : grid_.rowBookmark(row);
                for (int c = 1; c <= columns; ++c) {
                    const bool link = k < links.columns.size() && links.columns[k] == c;
                    std::string_view value;
                    if (!link)
                        value = grid_.cellView(row, c);
                    else if (!storedLink(links, k++, bookmark, value))
                        missing = true;
                    appendExportValue(text, c == 1, value, quoted);
                }
                text += "\r\n";
                ++result.rows;
                if (stopRequested_) break;
            }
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
        if ((yield() || flushed) && superseded(generation, rows)) {
            file.abandon();
            result.kind = ExportResult::Superseded;
            return result;
        }
    }
    if (!flush() || !file.commit()) return fail();
    return result;
}

bool Exporter::readStoredLinks(StoredLinks& links) {
    RecordTable& table = store_.tables();
    const unsigned generation = tree_.generation();
    const int rows = grid_.rowCount();
    ThrottledYield yield(yieldToUi_);
    std::string_view view;
    // Sized once: growing would copy everything read so far in one go.
    const size_t records = static_cast<size_t>(table.recordCount());
    links.bookmarks.reserve(records);
    links.values.reserve(records * links.columns.size());
    int record = 1;
    for (bool more = true; more;) {
        {
            // The views stay valid while the batch keeps other threads off the table.
            RecordHold hold(table);
            for (int n = 0; n < kRecordsPerSlice; ++n, ++record) {
                if (!table.goTo(record)) {
                    more = false;
                    break;
                }
                links.bookmarks.push_back(table.bookmark());
                for (int column : links.columns)
                    links.values.push_back(links.keep(
                        table.readTextView(column, view) ? view : store_.fieldValueText(column)));
            }
        }
        if (yield() && superseded(generation, rows)) return false;
    }
    return true;
}

bool Exporter::storedLink(const StoredLinks& links, size_t k, int32_t bookmark,
                          std::string_view& value) {
    auto at = std::lower_bound(links.bookmarks.begin(), links.bookmarks.end(), bookmark);
    if (at == links.bookmarks.end() || *at != bookmark) return false;
    value =
        links.values[static_cast<size_t>(at - links.bookmarks.begin()) * links.columns.size() + k];
    return true;
}

std::string_view Exporter::StoredLinks::keep(std::string_view value) {
    constexpr size_t kBlock = size_t{4} << 20;
    if (blocks.empty() || blocks.back().capacity() - blocks.back().size() < value.size()) {
        blocks.emplace_back();
        blocks.back().reserve(std::max(kBlock, value.size()));
    }
    std::string& block = blocks.back();
    const size_t at = block.size();
    block.append(value);  // within the capacity reserved: the block's bytes stay where they are
    return std::string_view(block).substr(at);
}
