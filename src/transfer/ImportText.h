#pragma once
// The lines of a file to import, as the program's GBK text. A file that starts with a UTF-8 or a
// UTF-16 byte-order mark is converted (GB18030 keeps what GBK lacks); so is a file that reads as
// UTF-8 holding non-ASCII text apart from a few bytes no UTF-8 text holds (a character cut off by
// a truncation, a stray byte), which are replaced and counted; any other file is taken as GBK
// bytes as they are. A line ends at LF; a CR right before it is dropped; the last line needs no
// line end. A line longer than the limit is cut there, at a character boundary, and the rest of
// it skipped. The file is read in chunks, so memory stays bounded whatever the file holds.
//
// Only regular files are read: a pipe, a device, a socket or a folder is refused without
// blocking. Every pass over the file lets the window's events through now and then and ends
// early when asked to stop.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/TextCodec.h"
#include "platform/UiYield.h"

enum class ImportEncoding { Gbk, Utf8, Utf16Le, Utf16Be };

// Counts what UTF-8 decoding would meet in bytes fed in pieces that may cut a character anywhere:
// whole non-ASCII characters, and byte sequences no valid text holds (overlong forms, surrogates,
// anything above U+10FFFF, stray or missing continuation bytes).
class Utf8Tally {
  public:
    void feed(std::string_view bytes);
    int64_t characters() const { return characters_; }  // non-ASCII ones only
    int64_t invalid() const { return invalid_; }
    // A character was begun and the bytes ended before it did.
    bool cutAtEnd() const { return pending_ > 0; }
    // Valid so far and nothing cut off at the end.
    bool valid() const { return invalid_ == 0 && pending_ == 0; }

  private:
    void restart(unsigned char b);
    int64_t characters_ = 0;
    int64_t invalid_ = 0;
    int pending_ = 0;           // continuation bytes still expected
    unsigned char low_ = 0x80;  // bounds of the next continuation byte
    unsigned char high_ = 0xBF;
};

// Whether a file without a byte-order mark whose bytes gave this tally is read as UTF-8. GBK text
// read as UTF-8 meets an invalid sequence at most of its characters; UTF-8 text meets one only
// where it was damaged. A cut last character is a truncated UTF-8 file, never a sign of GBK.
bool readsAsUtf8(const Utf8Tally& tally);
// False when the bytes that may follow those tallied should not make the file UTF-8: no more
// than bytesLeft of them could, or the damage is already more than a few bytes and wider than the
// text. The rest of a big GBK file need not be read for it.
bool mayReadAsUtf8(const Utf8Tally& tally, uint64_t bytesLeft);

class ImportLineReader {
  public:
    static constexpr size_t kLineLimit = size_t{1} << 20;
    enum class Opened { Yes, Unreadable, NotRegular, Stopped };

    explicit ImportLineReader(size_t chunkSize = 1 << 20, size_t lineLimit = kLineLimit);
    ~ImportLineReader();
    ImportLineReader(const ImportLineReader&) = delete;
    ImportLineReader& operator=(const ImportLineReader&) = delete;

    // Opens a file given by its GBK path and decides its encoding, which may read the whole file
    // once. betweenChunks runs before each chunk read, in every pass, so that the window's events
    // go through; when stop says so, the pass ends (open gives Stopped, nextLine false).
    Opened open(const std::string& gbkPath, const UiYield& betweenChunks = {},
                std::function<bool()> stop = {});
    // Reads from an open stream that the reader then owns (tests, fuzzing); false when it is not
    // a regular file or a stream in memory, or when stopped.
    bool open(FILE* stream, const UiYield& betweenChunks = {}, std::function<bool()> stop = {});
    ImportEncoding encoding() const { return encoding_; }
    // Why the file could not be opened, in the system's words (after Unreadable).
    const std::string& error() const { return error_; }

    // The next line as GBK, without its line end; false at the end of the file or when stopped.
    bool nextLine(std::string& line);
    // About the line nextLine gave last: how it ended in the file ("\r\n", "\n" or nothing),
    // whether it was cut at the limit, how many of its bytes could not be read and were replaced.
    std::string_view lineEnd() const { return lineEnd_; }
    bool lineCut() const { return lineCut_; }
    size_t replacedBytes() const;

    uint64_t bytesRead() const { return bytesRead_; }
    uint64_t size() const { return size_; }
    bool stopped() const { return stopped_; }

  private:
    Opened openStream(FILE* stream, const UiYield& betweenChunks, std::function<bool()> stop);
    bool detectEncoding();
    void startConversion();
    void convertUtf16();
    // Reads the next chunk of the file into raw_; false at the end or when stopped.
    bool readRaw();
    // Fills the buffer with the next converted chunk; false at the end.
    bool readChunk();
    bool rawLine(std::string& line);
    // Where a line cut at the limit ends: the limit, or before a character it would split.
    size_t cutPoint(size_t from) const;
    void skipRestOfLine();

    size_t chunkSize_;
    size_t lineLimit_;
    FILE* file_ = nullptr;
    UiYield yield_;
    std::function<bool()> stop_;
    bool stopped_ = false;
    ImportEncoding encoding_ = ImportEncoding::Gbk;
    std::string error_;
    uint64_t bytesRead_ = 0;
    uint64_t size_ = 0;
    std::string raw_;       // bytes as read
    std::string buffer_;    // bytes still to split: GBK or UTF-8
    size_t bufferPos_ = 0;  // the next line starts here
    size_t scanned_ = 0;    // up to here the buffer holds no LF after bufferPos_
    std::string_view lineEnd_;
    bool lineCut_ = false;
    std::string utf8Line_;
    std::unique_ptr<TextConverter> toGbk_;
    void* fromUtf16_ = reinterpret_cast<void*>(-1);  // iconv, streaming over chunks
    std::string utf16Carry_;                         // a unit cut off at a chunk's end
};
