#include "transfer/Importer.h"

#include "grid/RecordGrid.h"
#include "lists/ListTreeController.h"
#include "lists/RecordValueText.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "platform/TextCodec.h"
#include "session/ListSession.h"
#include "transfer/CsvRecords.h"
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

// For each value of a title line that names fields of the list, each at most once, the column
// of the field it names (0 for column 1); empty when the line does not.
std::vector<size_t> titleColumns(const std::vector<std::string>& titles,
                                 const std::vector<ListField>& fields, int fieldCount) {
    std::vector<size_t> columns;
    std::vector<bool> named(std::min(fields.size(), static_cast<size_t>(fieldCount)), false);
    for (const std::string& title : titles) {
        size_t c = 0;
        while (c < named.size() && fields[c].name != title) ++c;
        if (c == named.size() || named[c]) return {};
        named[c] = true;
        columns.push_back(c);
    }
    return columns;
}

}  // namespace

Importer::Importer(ListSession& session, Keys& keys, UiYield yieldToUi, ImportLimits limits)
    : session_(session),
      store_(session.store()),
      tree_(session.treeController()),
      grid_(session.grid()),
      dialogs_(session.dialogs()),
      keys_(keys),
      stopRequested_(session.transferStopRequested),
      productTitle_(session.messageTitle()),
      yieldToUi_(std::move(yieldToUi)),
      limits_(limits) {}

void Importer::warn(const std::string& text) {
    dialogs_.showMessage(text, productTitle_, MessageIcon::Exclamation);
}

bool Importer::superseded() const {
    return closing_ || tree_.generation() != generation_ || store_.current().name != listName_ ||
           tree_.loading();
}

bool Importer::mayImport() {
    if (store_.current().name.empty() || tree_.loading()) {
        warn(GBK("请先在左侧选中一个列表再导入！"));
        return false;
    }
    return !session_.refuseRecordChange(ListWork::Transfer);
}

void Importer::importChosenFiles() {
    if (!mayImport()) return;
    const std::vector<std::string> files = dialogs_.chooseOpenFiles(
        GBK("可以选择多个文件导入："), GBK("csv文件 (*.csv);;txt文件 (*.txt);;全部文件 (*)"));
    // The dialog yields: the list may have changed meanwhile.
    if (!files.empty()) importFiles(files);
}

void Importer::importFiles(const std::vector<std::string>& files) {
    if (!mayImport()) return;
    if (files.empty() || files.front().empty()) return;
    generation_ = tree_.generation();
    listName_ = store_.current().name;
    closing_ = false;
    ImportSummary summary;
    Outcome& outcome = summary.end;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i];
        if (path.empty()) continue;
        ImportLineReader reader;
        const auto opened =
            reader.open(path, yieldToUi_, [this] { return stopRequested_ || closing_; });
        if (opened == ImportLineReader::Opened::Unreadable) {
            summary.unreadable.push_back(path + GBK("（") + reader.error() + GBK("）"));
            continue;
        }
        if (opened == ImportLineReader::Opened::NotRegular) {
            summary.notRegular.push_back(path);
            continue;
        }
        // Reading the file to decide its encoding and looking at the keyboard let events
        // through: what is shown may have changed.
        const bool firstLineIsData = keys_.ctrlDown();
        if (superseded()) {
            outcome = Outcome::Superseded;
            break;
        }
        summary.files.emplace_back().path = path;
        if (opened == ImportLineReader::Opened::Stopped)
            outcome = Outcome::Stopped;
        else
            outcome = appendLines(reader, firstLineIsData, summary.files.back());
        if (outcome != Outcome::Superseded) store_.saveListState(ListStateParts::DefinitionAndTree);
        if (outcome == Outcome::Done && stopRequested_) outcome = Outcome::Stopped;
        if (outcome != Outcome::Done) {
            for (size_t left = i + 1; left < files.size(); ++left)
                summary.filesLeft += files[left].empty() ? 0 : 1;
            break;
        }
        if (superseded()) {
            outcome = Outcome::Superseded;
            break;
        }
    }
    if (outcome == Outcome::Failed && afterFailedWrite_) afterFailedWrite_();
    summary.failure = failure_;
    // The window is gone: nobody would see a message, and it would keep the program alive.
    if (closing_) return;
    if (ended_) ended_();
    dialogs_.showMessage(summary.text(), productTitle_,
                         summary.warns() ? MessageIcon::Exclamation : MessageIcon::Information);
}

template <class Holds>
void Importer::waitFor(Holds holds) {
    while (!holds(limits_.waitSlice))
        if (yieldToUi_) yieldToUi_();
}

Importer::Outcome Importer::appendLines(ImportLineReader& file, bool firstLineIsData,
                                        FileImportSummary& summary) {
    TableFile* table = store_.table();
    if (!table) {
        failure_ = GBK("列表没有打开");
        return Outcome::Failed;
    }
    const int fieldCount = static_cast<int>(table->columns().size());
    std::vector<int32_t> columnTypes;
    std::vector<std::string> emptyTexts;
    for (const ColumnDefinition& column : table->columns()) {
        columnTypes.push_back(column.type);
        emptyTexts.push_back(emptyValueText(column.type));
    }
    // A chunk never spans two batches, so that a stop between chunks ends on a whole batch.
    const size_t chunkLimit =
        static_cast<size_t>(std::max(1, std::min(limits_.chunkRecords, limits_.batchRecords)));
    CsvRecordReader records(file);
    CsvRecord record;
    std::vector<std::string> values;
    // Only the values that have a field are kept, however many a line holds.
    size_t kept = static_cast<size_t>(fieldCount);
    std::vector<size_t> columnOfValue;
    if (!firstLineIsData && records.next(values, kept + 1, record)) {
        summary.linesRead = record.line;
        columnOfValue = titleColumns(values, store_.current().fields, fieldCount);
        summary.byPosition = columnOfValue.empty();
        if (!columnOfValue.empty()) kept = columnOfValue.size();
    }
    std::vector<std::string> ordered(static_cast<size_t>(fieldCount));
    // Problems of the lines read into the chunk being filled: they count once it is handed over.
    FileImportSummary read;
    // Reading lets the window's events through at every chunk of the file read, so a chunk of a
    // few long lines is parsed with yields as well.
    auto fill = [&](ImportChunk& chunk) {
        chunk.clear();
        read = {};
        size_t bytes = 0;
        while (chunk.records() < chunkLimit && bytes < limits_.chunkBytes &&
               records.next(values, kept, record)) {
            if (record.shape.valueCount > kept) read.extraValues.add(record.line);
            if (record.shape.unclosed) read.unclosedQuotes.add(record.line);
            if (record.cut) read.cutValues.add(record.line);
            read.replacedBytes.add(record.line, static_cast<int64_t>(record.replaced));
            for (const std::string& value : values) bytes += value.size();
            if (columnOfValue.empty()) {
                chunk.add(values, record.line);
            } else {
                for (std::string& value : ordered) value.clear();
                for (size_t i = 0; i < values.size(); ++i)
                    ordered[columnOfValue[i]].swap(values[i]);
                chunk.add(ordered, record.line);
            }
        }
        return chunk.records() > 0;
    };
    auto countRead = [&](const ImportChunk& chunk) {
        summary.linesRead = chunk.lines.back();
        summary.extraValues.merge(read.extraValues);
        summary.unclosedQuotes.merge(read.unclosedQuotes);
        summary.cutValues.merge(read.cutValues);
        summary.replacedBytes.merge(read.replacedBytes);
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
                    if (readImportedValue(columnTypes[c], value, typedValue)) {
                        recordValueText(typedValue, scratch[c]);
                        shown[c] = scratch[c];
                    } else if (!value.empty()) {
                        summary.unreadableValues.add(chunk.lines[r]);
                    }
                    continue;
                }
                const size_t keptBytes = chunk.kept[r * fieldCount + c];
                if (keptBytes < value.size()) summary.cutValues.add(chunk.lines[r]);
                shown[c] =
                    store_.textDisplayView(int(c) + 1, value.substr(0, keptBytes), scratch[c]);
            }
            tree_.showAppendedRecord(chunk.bookmarks[r], shown);
        }
    };

    ImportWriter writer(*table, columnTypes, limits_);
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
        if (handing) {
            writer.hand(*next);
            countRead(*next);
        }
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
    summary.records = writer.committedRecords();
    // Saving the list's state comes next, in a slice of its own.
    if (yieldToUi_) yieldToUi_();
    failure_ = writer.failure();
    if (!failure_.empty()) return Outcome::Failed;
    return outcome == Outcome::Done && stopRequested_ ? Outcome::Stopped : outcome;
}
