#pragma once
// The records of a file to import. A record is a line, unless a value that begins with a double
// quote is still open at the line's end: then the record goes on over the next lines, their line
// breaks (as the file writes them) part of the value, until the quote closes. When it does not
// close before the end of the file or within the limit of text, the first line alone is the
// record, read by the line rule (the open value lost), and the lines after it are read again as
// records of their own: one stray quote never swallows a file.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/CsvLine.h"

class ImportLineReader;

struct CsvRecord {
    int line = 0;  // the file's line where the record begins, the first being 1
    CsvLineShape shape;
    bool cut = false;     // one of its lines was longer than the reader's limit and was cut
    size_t replaced = 0;  // bytes the file's encoding could not read, replaced
};

class CsvRecordReader {
  public:
    explicit CsvRecordReader(ImportLineReader& lines, size_t recordLimit = size_t{1} << 20);

    // The next record's values, at most maxValues of them kept; false at the end.
    bool next(std::vector<std::string>& values, size_t maxValues, CsvRecord& record);

  private:
    // A line read ahead; its text and line break are in text_. Small, as a file of a million
    // empty lines after a stray quote puts them all here.
    struct Line {
        size_t offset;      // where its text starts, counting from the start of the file's text
        uint32_t length;    // of its text
        uint8_t endLength;  // of the line break after it
        bool cut;           // longer than the reader's limit
        uint32_t replaced;
    };
    std::string_view textOf(const Line& line) const;
    std::string_view endOf(const Line& line) const;
    // The file's next line into line_; false at the end.
    bool readLine();
    // Puts line_ at the end of the queue.
    void queueLine();
    // The line after those read ahead, read from the file into the queue; false at the end.
    bool readAhead();
    // Whether a value begun by a double quote on an earlier line is still open at this line's
    // end: what the line does to a value open at its start, which never depends on the line the
    // value began on.
    bool keepsValueOpen(const Line& line);
    // How many lines after the first the record takes; 0 when its open value never closes.
    size_t continuationLines();
    void dropFront(size_t lines);

    ImportLineReader& lines_;
    const size_t recordLimit_;
    std::deque<Line> queue_;  // the record's first line and the lines read ahead
    std::string text_;        // their texts and line breaks, from offset textStart_ on
    size_t textStart_ = 0;
    int frontNumber_ = 1;  // the file's line number of the queue's first line
    size_t nextOffset_ = 0;
    // Lines up to this number keep an open value open: a lookahead that failed showed it, so a
    // later line's lookahead starts after them instead of walking them again.
    int openThrough_ = 0;
    bool endReached_ = false;
    std::string line_;
    std::vector<std::string> none_;
};
