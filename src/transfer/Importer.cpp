#include "transfer/Importer.h"

#include "lists/ListTreeController.h"
#include "lists/RecordValueText.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "platform/TextCodec.h"
#include "transfer/CsvLine.h"
#include "transfer/ImportText.h"
#include "transfer/ImportedValue.h"

namespace {

// The text a column shows when a record leaves it at its empty value.
std::string emptyValueText(int32_t columnType) {
    switch (columnType) {
        case ColumnType::Integer:
            return recordValueText(int32_t{0});
        case ColumnType::Decimal:
            return recordValueText(0.0f);
        case ColumnType::Boolean:
            return recordValueText(false);
        case ColumnType::DateTime:
            return recordValueText(DateTime{});
        default:
            return {};
    }
}

}  // namespace

Importer::Importer(ListStore& store, ListTreeController& tree, ListGrid& grid, Dialogs& dialogs,
                   Keys& keys, const bool& stopRequested, const std::string& productTitle,
                   UiYield yieldToUi, ImportLimits limits)
    : store_(store),
      tree_(tree),
      grid_(grid),
      dialogs_(dialogs),
      keys_(keys),
      stopRequested_(stopRequested),
      productTitle_(productTitle),
      yieldToUi_(std::move(yieldToUi)),
      limits_(limits) {}

void Importer::warn(const std::string& text) {
    dialogs_.showMessage(text, productTitle_, MessageIcon::Exclamation);
}

bool Importer::superseded() const {
    return tree_.generation() != generation_ || store_.current().name != listName_ ||
           tree_.loading();
}

void Importer::importFiles(std::vector<std::string> files, bool fromDialog) {
    if (store_.current().name.empty() || tree_.loading()) {
        warn(GBK("请先在左侧选中一个列表再导入！"));
        return;
    }
    if (store_.refuseRecordChange()) return;
    if (fromDialog)
        files = dialogs_.chooseOpenFiles(GBK("可以选择多个文件导入："),
                                         GBK("csv文件 (*.csv);;txt文件 (*.txt);;全部文件 (*)"));
    if (files.empty() || files.front().empty()) return;
    generation_ = tree_.generation();
    listName_ = store_.current().name;
    std::string unreadable;
    Outcome outcome = Outcome::Done;
    for (const std::string& path : files) {
        if (path.empty()) continue;
        ImportLineReader reader;
        if (!reader.open(path, yieldToUi_)) {
            unreadable += "\n" + path;
            continue;
        }
        // Looking at the keyboard lets events through: what is shown may have changed.
        bool firstLineIsData = keys_.ctrlDown();
        if (superseded()) {
            outcome = Outcome::Superseded;
            break;
        }
        outcome = appendLines(reader, firstLineIsData);
        if (outcome != Outcome::Superseded) store_.saveListState(true);
        if (outcome != Outcome::Done || stopRequested_) break;
        if (superseded()) {
            outcome = Outcome::Superseded;
            break;
        }
    }
    if (outcome == Outcome::Failed && afterFailedWrite_) afterFailedWrite_();
    if (outcome == Outcome::Failed)
        warn(GBK("导入失败，已导入的记录都已保存：") + failure_);
    else if (outcome == Outcome::Superseded)
        warn(GBK("显示的列表已改变，导入已停止；已导入的记录都已保存。"));
    if (!unreadable.empty()) warn(GBK("以下文件无法打开，没有导入：") + unreadable);
}

bool Importer::importFile(ImportLineReader& file, bool firstLineIsData) {
    generation_ = tree_.generation();
    listName_ = store_.current().name;
    Outcome outcome = appendLines(file, firstLineIsData);
    if (outcome != Outcome::Superseded) store_.saveListState(true);
    return outcome == Outcome::Done;
}

template <class Holds>
void Importer::waitFor(Holds holds) {
    while (!holds(limits_.waitSlice))
        if (yieldToUi_) yieldToUi_();
}

Importer::Outcome Importer::appendLines(ImportLineReader& file, bool firstLineIsData) {
    RecordTable& table = store_.tables();
    const int fieldCount = table.fieldCount();
    std::vector<int32_t> columnTypes;
    std::vector<std::string> emptyTexts;
    for (int c = 1; c <= fieldCount; ++c) {
        columnTypes.push_back(table.fieldType(c));
        emptyTexts.push_back(emptyValueText(columnTypes.back()));
    }
    // A chunk never spans two batches, so that a stop between chunks ends on a whole batch.
    const size_t chunkLimit =
        static_cast<size_t>(std::max(1, std::min(limits_.chunkRecords, limits_.batchRecords)));
    std::string line;
    std::vector<std::string> values;
    int lineNumber = 0;
    auto fill = [&](ImportChunk& chunk) {
        chunk.clear();
        while (chunk.records() < chunkLimit && file.nextLine(line)) {
            if (++lineNumber == 1 && !firstLineIsData) continue;
            parseCsvLine(line, values);
            chunk.add(values);
        }
        return chunk.records() > 0;
    };

    RecordValue typedValue;
    std::vector<std::string_view> shown;
    std::vector<std::string> scratch(static_cast<size_t>(fieldCount));
    // The rows and value nodes of the records written, built from their values as stored.
    auto show = [&](const ImportChunk& chunk) {
        for (size_t r = 0; r < chunk.records(); ++r) {
            const size_t begin = chunk.valueBegin(r);
            const size_t count = std::min(chunk.valueEnds[r] - begin, size_t(fieldCount));
            shown.assign(static_cast<size_t>(fieldCount), std::string_view());
            for (size_t c = 0; c < size_t(fieldCount); ++c) {
                const std::string_view value =
                    c < count ? std::string_view(chunk.values[begin + c]) : std::string_view();
                if (!columnTakesText(columnTypes[c])) {
                    shown[c] = emptyTexts[c];
                    if (c < count && readImportedValue(columnTypes[c], value, typedValue)) {
                        recordValueText(typedValue, scratch[c]);
                        shown[c] = scratch[c];
                    }
                    continue;
                }
                shown[c] = store_.textDisplayView(
                    int(c) + 1, value.substr(0, chunk.kept[r * fieldCount + c]), scratch[c]);
            }
            tree_.showAppendedRecord(chunk.bookmarks[r], shown);
        }
    };

    ImportWriter writer(table, columnTypes, limits_);
    auto report = [&] {
        if (progress_ && file.size() > 0)
            progress_(static_cast<int>(file.bytesRead() * 1000 / file.size()),
                      writer.committedRecords());
    };
    ImportChunk chunks[2];
    ImportChunk* next = &chunks[0];
    ImportChunk* handed = nullptr;  // with the writer, not shown yet
    Outcome outcome = Outcome::Done;
    // The next chunk is read while the writer stores the one handed over, and the next is handed
    // over before the one written is shown, so the writer seldom waits for this thread.
    for (;;) {
        const bool more = !stopRequested_ && fill(*next);
        if (handed) waitFor([&](auto slice) { return writer.waitUntilWritten(slice); });
        if (more) waitFor([&](auto slice) { return writer.waitUntilReady(slice); });
        report();
        // Nothing lets events through from here until the writer holds the table.
        if (!writer.failure().empty()) break;
        if (superseded()) {
            outcome = Outcome::Superseded;
            break;
        }
        const bool handing = more && !stopRequested_;
        if (handing) writer.hand(*next);
        if (handed) {
            // Automatic widths look at the rows added only: a fit over every row at the end of
            // a big file would hold up the window.
            const int shownBefore = grid_.rowCount();
            show(*handed);
            if (grid_.rowCount() > shownBefore)
                tree_.applyColumnWidthMode(shownBefore + 1, grid_.rowCount());
        }
        if (!handing) break;
        handed = next;
        next = next == &chunks[0] ? &chunks[1] : &chunks[0];
        if (yieldToUi_) yieldToUi_();
    }
    writer.finish();
    waitFor([&](auto slice) { return writer.waitUntilDone(slice); });
    report();
    // Saving the list's state comes next, in a slice of its own.
    if (yieldToUi_) yieldToUi_();
    failure_ = writer.failure();
    if (!failure_.empty()) return Outcome::Failed;
    return outcome == Outcome::Done && stopRequested_ ? Outcome::Stopped : outcome;
}
