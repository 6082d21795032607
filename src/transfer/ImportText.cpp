#include "transfer/ImportText.h"

#include <iconv.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Files.h"

void Utf8Validator::feed(std::string_view bytes) {
    for (unsigned char b : bytes) {
        if (!valid_) return;
        if (pending_ > 0) {
            if (b < low_ || b > high_) {
                valid_ = false;
                return;
            }
            low_ = 0x80;
            high_ = 0xBF;
            --pending_;
            continue;
        }
        if (b < 0x80) continue;
        nonAscii_ = true;
        if (b >= 0xC2 && b <= 0xDF) {
            pending_ = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            pending_ = 2;
            if (b == 0xE0) low_ = 0xA0;   // overlong
            if (b == 0xED) high_ = 0x9F;  // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            pending_ = 3;
            if (b == 0xF0) low_ = 0x90;   // overlong
            if (b == 0xF4) high_ = 0x8F;  // above U+10FFFF
        } else {
            valid_ = false;
        }
    }
}

ImportLineReader::ImportLineReader(size_t chunkSize)
    : chunkSize_(chunkSize < 16 ? 16 : chunkSize) {}

ImportLineReader::~ImportLineReader() {
    if (file_) fclose(file_);
    if (fromUtf16_ != reinterpret_cast<void*>(-1)) iconv_close(static_cast<iconv_t>(fromUtf16_));
}

bool ImportLineReader::open(const std::string& gbkPath, const UiYield& betweenChunks) {
    return open(fopen(diskPath(gbkPath).c_str(), "rb"), betweenChunks);
}

bool ImportLineReader::open(FILE* stream, const UiYield& betweenChunks) {
    if (!stream) return false;
    struct stat info;
    if (fstat(fileno(stream), &info) == 0 && S_ISDIR(info.st_mode)) {
        fclose(stream);
        return false;
    }
    file_ = stream;
    size_ = fstat(fileno(stream), &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : 0;
    detectEncoding(betweenChunks);
    return true;
}

void ImportLineReader::detectEncoding(const UiYield& betweenChunks) {
    raw_.resize(chunkSize_);
    raw_.resize(fread(raw_.data(), 1, raw_.size(), file_));
    size_t bom = 0;
    if (raw_.starts_with("\xEF\xBB\xBF")) {
        encoding_ = ImportEncoding::Utf8;
        bom = 3;
    } else if (raw_.starts_with("\xFF\xFE")) {
        encoding_ = ImportEncoding::Utf16Le;
        bom = 2;
    } else if (raw_.starts_with("\xFE\xFF")) {
        encoding_ = ImportEncoding::Utf16Be;
        bom = 2;
    } else {
        // Without a mark the whole file decides: GBK text is rarely valid UTF-8 for long, but an
        // ASCII start says nothing about what follows.
        Utf8Validator validator;
        validator.feed(raw_);
        while (!validator.failed()) {
            raw_.resize(chunkSize_);
            raw_.resize(fread(raw_.data(), 1, raw_.size(), file_));
            if (raw_.empty()) break;
            validator.feed(raw_);
            if (betweenChunks) betweenChunks();
        }
        if (validator.valid() && validator.sawNonAscii()) encoding_ = ImportEncoding::Utf8;
        rewind(file_);
        raw_.clear();
        return startConversion();
    }
    bytesRead_ = raw_.size();
    buffer_.assign(raw_, bom);
    raw_.clear();
    startConversion();
    if (fromUtf16_ != reinterpret_cast<void*>(-1)) {
        // The first chunk went to the buffer as it was read: convert it as any other.
        raw_.swap(buffer_);
        convertUtf16();
    }
}

void ImportLineReader::startConversion() {
    if (encoding_ == ImportEncoding::Gbk) return;
    toGbk_ = std::make_unique<TextConverter>("UTF-8", "GB18030", "?");
    if (encoding_ == ImportEncoding::Utf8) return;
    fromUtf16_ =
        iconv_open("UTF-8", encoding_ == ImportEncoding::Utf16Le ? "UTF-16LE" : "UTF-16BE");
}

// Converts raw_ (after a unit cut off at the end of the previous chunk) onto the buffer's end.
void ImportLineReader::convertUtf16() {
    utf16Carry_ += raw_;
    raw_.clear();
    if (fromUtf16_ == reinterpret_cast<void*>(-1)) {
        utf16Carry_.clear();
        return;
    }
    iconv_t cd = static_cast<iconv_t>(fromUtf16_);
    char* in = utf16Carry_.data();
    size_t inLeft = utf16Carry_.size();
    size_t used = buffer_.size();
    while (inLeft > 0) {
        if (buffer_.size() - used < 64) buffer_.resize(used + inLeft * 2 + 64);
        char* out = buffer_.data() + used;
        size_t outLeft = buffer_.size() - used;
        size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
        used = static_cast<size_t>(out - buffer_.data());
        if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
        if (errno == EINVAL) break;  // cut off: the next chunk completes it
        // A lone surrogate: a question mark, and on after that unit.
        buffer_.resize(std::max(buffer_.size(), used + 1));
        buffer_[used++] = '?';
        size_t skip = std::min<size_t>(2, inLeft);
        in += skip;
        inLeft -= skip;
    }
    buffer_.resize(used);
    utf16Carry_.erase(0, utf16Carry_.size() - inLeft);
}

bool ImportLineReader::readChunk() {
    raw_.resize(chunkSize_);
    raw_.resize(fread(raw_.data(), 1, raw_.size(), file_));
    if (raw_.empty()) return false;
    bytesRead_ += raw_.size();
    // What was split off already goes before the buffer grows.
    buffer_.erase(0, bufferPos_);
    scanned_ -= bufferPos_;
    bufferPos_ = 0;
    if (fromUtf16_ != reinterpret_cast<void*>(-1))
        convertUtf16();
    else
        buffer_ += raw_;
    raw_.clear();
    return true;
}

bool ImportLineReader::rawLine(std::string& line) {
    if (!file_) return false;
    for (;;) {
        size_t lf = buffer_.find('\n', scanned_);
        if (lf != std::string::npos) {
            size_t end = lf > bufferPos_ && buffer_[lf - 1] == '\r' ? lf - 1 : lf;
            line.assign(buffer_, bufferPos_, end - bufferPos_);
            bufferPos_ = scanned_ = lf + 1;
            return true;
        }
        scanned_ = buffer_.size();
        if (readChunk()) continue;
        if (bufferPos_ >= buffer_.size()) return false;
        line.assign(buffer_, bufferPos_);
        bufferPos_ = scanned_ = buffer_.size();
        return true;
    }
}

bool ImportLineReader::nextLine(std::string& line) {
    if (!toGbk_) return rawLine(line);
    if (!rawLine(utf8Line_)) return false;
    toGbk_->convert(utf8Line_, line);
    return true;
}
