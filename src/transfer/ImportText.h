#pragma once
// The lines of a file to import, as the program's GBK text. A file that starts with a UTF-8 or a
// UTF-16 byte-order mark, or that is valid UTF-8 holding non-ASCII text, is converted (GB18030
// keeps what GBK lacks); any other file is taken as GBK bytes as they are. A line ends at LF; a CR
// right before it is dropped; the last line needs no line end. The file is read in chunks, so a
// huge file, or one huge line, is never held more than once or twice.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/TextCodec.h"
#include "platform/UiYield.h"

enum class ImportEncoding { Gbk, Utf8, Utf16Le, Utf16Be };

// Valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF), fed in pieces that may
// cut a character anywhere.
class Utf8Validator {
  public:
    void feed(std::string_view bytes);
    // Valid so far and nothing cut off at the end.
    bool valid() const { return valid_ && pending_ == 0; }
    bool sawNonAscii() const { return nonAscii_; }
    // A byte was seen that no valid text can hold.
    bool failed() const { return !valid_; }

  private:
    bool valid_ = true;
    bool nonAscii_ = false;
    int pending_ = 0;           // continuation bytes still expected
    unsigned char low_ = 0x80;  // bounds of the next continuation byte
    unsigned char high_ = 0xBF;
};

class ImportLineReader {
  public:
    explicit ImportLineReader(size_t chunkSize = 1 << 20);
    ~ImportLineReader();
    ImportLineReader(const ImportLineReader&) = delete;
    ImportLineReader& operator=(const ImportLineReader&) = delete;

    // Opens a file given by its GBK path and decides its encoding, which may read the whole file
    // once: betweenChunks then runs after each chunk read, so that the window's events go through.
    bool open(const std::string& gbkPath, const UiYield& betweenChunks = {});
    // Reads from an open stream that the reader then owns (tests, fuzzing).
    bool open(FILE* stream, const UiYield& betweenChunks = {});
    ImportEncoding encoding() const { return encoding_; }

    // The next line as GBK, without its line end; false at the end of the file.
    bool nextLine(std::string& line);

    uint64_t bytesRead() const { return bytesRead_; }
    uint64_t size() const { return size_; }

  private:
    void detectEncoding(const UiYield& betweenChunks);
    void startConversion();
    void convertUtf16();
    // Fills the buffer with the next converted chunk; false at the end.
    bool readChunk();
    bool rawLine(std::string& line);

    size_t chunkSize_;
    FILE* file_ = nullptr;
    ImportEncoding encoding_ = ImportEncoding::Gbk;
    uint64_t bytesRead_ = 0;
    uint64_t size_ = 0;
    std::string raw_;       // bytes as read
    std::string buffer_;    // bytes still to split: GBK or UTF-8
    size_t bufferPos_ = 0;  // the next line starts here
    size_t scanned_ = 0;    // up to here the buffer holds no LF after bufferPos_
    std::string utf8Line_;
    std::unique_ptr<TextConverter> toGbk_;
    void* fromUtf16_ = reinterpret_cast<void*>(-1);  // iconv, streaming over chunks
    std::string utf16Carry_;                         // a unit cut off at a chunk's end
};
