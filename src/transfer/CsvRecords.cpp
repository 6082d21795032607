/*
 * Groups import lines into CSV records, where a double-quoted value that opens at the start of a
 * value may run on across line breaks. A line that needs no continuation is parsed where it was
 * read. Otherwise that line, and each line read ahead after it, is queued with its text in text_
 * and an offset counted from textStart_. This goes on until a line closes the value or the record
 * limit is passed. Lines read ahead but not taken stay queued for the next records.
 */
#include "transfer/CsvRecords.h"

#include "transfer/ImportText.h"

CsvRecordReader::CsvRecordReader(ImportLineReader& lines, size_t recordLimit)
    : lines_(lines), recordLimit_(recordLimit) {}

// Offsets count over the queued lines' text, and textStart_ is the offset of text_'s first byte,
// so subtracting it gives the position in text_.
std::string_view CsvRecordReader::textOf(const Line& line) const {
    return std::string_view(text_).substr(line.offset - textStart_, line.length);
}

std::string_view CsvRecordReader::endOf(const Line& line) const {
    return std::string_view(text_).substr(line.offset - textStart_ + line.length, line.endLength);
}

bool CsvRecordReader::readLine() {
    if (endReached_ || !lines_.nextLine(line_)) {
        endReached_ = true;
        return false;
    }
    return true;
}

void CsvRecordReader::queueLine() {
    const std::string_view end = lines_.lineEnd();
    queue_.push_back({nextOffset_, static_cast<uint32_t>(line_.size()),
                      static_cast<uint8_t>(end.size()), lines_.lineCut(),
                      static_cast<uint32_t>(lines_.replacedBytes())});
    text_ += line_;
    text_ += end;
    nextOffset_ += line_.size() + end.size();
}

bool CsvRecordReader::readAhead() {
    if (!readLine()) return false;
    queueLine();
    return true;
}

void CsvRecordReader::dropFront(size_t lines) {
    for (size_t k = 0; k < lines; ++k) queue_.pop_front();
    frontNumber_ += static_cast<int>(lines);
    // With the queue empty, everything read so far counts as consumed.
    const size_t consumed = (queue_.empty() ? nextOffset_ : queue_.front().offset) - textStart_;
    // Shifting the text at every line would cost a walk over it per line.
    if (consumed > text_.size() / 2) {
        // Erasing only once more than half the text is consumed keeps the average cost per line
        // constant. textStart_ moves with the erase, so the queued offsets stay valid.
        text_.erase(0, consumed);
        textStart_ += consumed;
    }
}

bool CsvRecordReader::keepsValueOpen(const Line& line) {
    // A double quote that opens a value puts the parser where it is inside any such value.
    line_.assign(1, '"');
    line_ += textOf(line);
    return parseCsvLine(line_, none_, 0).continues;
}

size_t CsvRecordReader::continuationLines() {
    const Line first = queue_.front();
    size_t k = 1;
    // Lines up to openThrough_ are already known to keep a value open. That test does not depend
    // on the first line, so they are not tested again. With frontNumber_ 10 and openThrough_ 12, k
    // starts at 3.
    if (openThrough_ > frontNumber_) k = static_cast<size_t>(openThrough_ - frontNumber_) + 1;
    for (;; ++k) {
        if (k == queue_.size() && !readAhead()) break;
        const Line& line = queue_[k];
        // Gives up when the record would run past recordLimit_ bytes from its first line's start.
        // For example, with a limit of 100 and the first line at offset 0, a line at offset 90 of
        // 20 bytes ends at 110, so the loop stops.
        if (line.offset + line.length - first.offset > recordLimit_) break;
        if (!keepsValueOpen(line)) return k;
        openThrough_ = frontNumber_ + static_cast<int>(k);
    }
    // No line closes the value, so the first line is taken alone and its open value is lost.
    return 0;
}

bool CsvRecordReader::next(std::vector<std::string>& values, size_t maxValues, CsvRecord& record) {
    if (queue_.empty()) {
        // Most records are one line that nothing was read ahead of: parsed where it was read.
        if (!readLine()) return false;
        record.line = frontNumber_;
        record.cut = lines_.lineCut();
        record.replaced = lines_.replacedBytes();
        record.shape = parseCsvLine(line_, values, maxValues);
        if (!record.shape.continues) {
            ++frontNumber_;
            return true;
        }
        // Here text_ holds no queued line, so its start is set to the offset this line is about to
        // get.
        textStart_ = nextOffset_;
        queueLine();
    }
    const Line& first = queue_.front();
    record.line = frontNumber_;
    record.cut = first.cut;
    record.replaced = first.replaced;
    record.shape = parseCsvLine(textOf(first), values, maxValues);
    const size_t taken = record.shape.continues ? continuationLines() : 0;
    if (taken > 0) {
        const Line& last = queue_[taken];
        for (size_t k = 1; k <= taken; ++k) {
            record.cut = record.cut || queue_[k].cut;
            record.replaced += queue_[k].replaced;
        }
        // The lines lie one after the other in the text, their line breaks between them.
        const std::string_view text = std::string_view(text_).substr(
            queue_.front().offset - textStart_, last.offset + last.length - queue_.front().offset);
        // The joined lines are parsed again as one text, so the line breaks inside the value are
        // kept in it.
        record.shape = parseCsvLine(text, values, maxValues);
    }
    dropFront(taken + 1);
    return true;
}
