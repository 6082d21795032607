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

using Clock = std::chrono::steady_clock;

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

bool takesText(int32_t columnType) {
    return columnType != ColumnType::Integer && columnType != ColumnType::Decimal &&
           columnType != ColumnType::Boolean && columnType != ColumnType::DateTime;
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
        if (!reader.open(path)) {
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
        if (outcome != Outcome::Superseded) {
            store_.saveListState(true);
            if (!superseded()) tree_.applyColumnWidthMode();
        }
        if (outcome != Outcome::Done || stopRequested_) break;
        if (superseded()) {
            outcome = Outcome::Superseded;
            break;
        }
    }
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
    if (outcome != Outcome::Superseded) {
        store_.saveListState(true);
        tree_.applyColumnWidthMode();
    }
    return outcome == Outcome::Done;
}

Importer::Outcome Importer::appendLines(ImportLineReader& file, bool firstLineIsData) {
    RecordTable& table = store_.tables();
    const int fieldCount = table.fieldCount();
    std::vector<int32_t> columnTypes;
    std::vector<char> textColumn;
    std::vector<std::string> emptyTexts;
    for (int c = 1; c <= fieldCount; ++c) {
        columnTypes.push_back(table.fieldType(c));
        textColumn.push_back(takesText(columnTypes.back()));
        emptyTexts.push_back(emptyValueText(columnTypes.back()));
    }
    RecordValue typedValue;
    std::string line;
    std::vector<std::string> values;
    std::vector<std::string_view> stored, shown;
    std::vector<std::string> scratch(static_cast<size_t>(fieldCount));
    std::vector<size_t> kept;
    auto commit = [&](std::unique_ptr<RecordBatch>& batch) {
        if (batch->commit()) return true;
        failure_ = table.lastErrorMessage();
        return false;
    };
    auto batch = std::make_unique<RecordBatch>(table);
    int inBatch = 0;
    Clock::time_point batchStart = Clock::now();
    for (int lineNumber = 1; file.nextLine(line); ++lineNumber) {
        if (lineNumber == 1 && !firstLineIsData) continue;
        parseCsvLine(line, values);
        stored.assign(values.begin(),
                      values.begin() + std::min<size_t>(values.size(), size_t(fieldCount)));
        if (!table.appendTextRecord(stored, kept)) {
            failure_ = table.lastErrorMessage();
            batch->rollback();
            return Outcome::Failed;
        }
        shown.assign(static_cast<size_t>(fieldCount), std::string_view());
        for (int c = 0; c < fieldCount; ++c) {
            if (!textColumn[c]) {
                // The program's own export writes typed values as text; reading them back keeps
                // an export's numbers, logicals and dates instead of emptying them.
                shown[c] = emptyTexts[c];
                if (c >= int(stored.size()) ||
                    !readImportedValue(columnTypes[c], stored[c], typedValue))
                    continue;
                if (!table.write(c + 1, typedValue)) {
                    failure_ = table.lastErrorMessage();
                    batch->rollback();
                    return Outcome::Failed;
                }
                recordValueText(typedValue, scratch[c]);
                shown[c] = scratch[c];
                continue;
            }
            std::string_view text = c < int(stored.size()) ? stored[c].substr(0, kept[c]) : "";
            shown[c] = store_.textDisplayView(c + 1, text, scratch[c]);
        }
        tree_.showAppendedRecord(table.bookmark(), shown);
        if (stopRequested_) break;
        if (++inBatch < limits_.batchRecords && Clock::now() - batchStart < limits_.batchTime)
            continue;
        if (!commit(batch)) return Outcome::Failed;
        grid_.scrollColumns();
        if (progress_ && file.size() > 0)
            progress_(static_cast<int>(file.bytesRead() * 1000 / file.size()));
        // Between batches, so that nothing the window does joins a batch of the import.
        if (yieldToUi_) yieldToUi_();
        if (superseded()) return Outcome::Superseded;
        if (stopRequested_) return Outcome::Stopped;
        batch = std::make_unique<RecordBatch>(table);
        inBatch = 0;
        batchStart = Clock::now();
    }
    if (!commit(batch)) return Outcome::Failed;
    return stopRequested_ ? Outcome::Stopped : Outcome::Done;
}
