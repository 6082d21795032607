#include "transfer/ImportText.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Files.h"
#include "platform/GbkText.h"

void Utf8Tally::restart(unsigned char b) {
    low_ = 0x80;
    high_ = 0xBF;
    if (b < 0x80) return;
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
        ++invalid_;
    }
}

void Utf8Tally::feed(std::string_view bytes) {
    const size_t n = bytes.size();
    for (size_t i = 0; i < n; ++i) {
        if (pending_ == 0) {
            // Most files are mostly ASCII: eight bytes at a time while there is nothing else.
            uint64_t word;
            while (i + 8 <= n &&
                   (std::memcpy(&word, bytes.data() + i, 8), (word & 0x8080808080808080ULL) == 0))
                i += 8;
            if (i == n) break;
            const unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (b >= 0x80) restart(b);
            continue;
        }
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b >= low_ && b <= high_) {
            low_ = 0x80;
            high_ = 0xBF;
            if (--pending_ == 0) ++characters_;
            continue;
        }
        // A character broken off: the byte that broke it begins anew.
        ++invalid_;
        pending_ = 0;
        restart(b);
    }
}

bool readsAsUtf8(const Utf8Tally& tally) {
    return tally.characters() > 0 && mayReadAsUtf8(tally, 0);
}

bool mayReadAsUtf8(const Utf8Tally& tally, uint64_t bytesLeft) {
    // Damage more than a few bytes wide and wider than the text around it is GBK, whatever
    // follows: a big GBK file is settled within its first chunk.
    if (tally.invalid() > 64 && tally.invalid() * 2 > tally.characters()) return false;
    // The bytes left hold at most one character per two.
    return tally.invalid() * 2 <= tally.characters() + static_cast<int64_t>(bytesLeft / 2);
}

ImportLineReader::ImportLineReader(size_t chunkSize, size_t lineLimit)
    : chunkSize_(chunkSize < 16 ? 16 : chunkSize), lineLimit_(std::max<size_t>(lineLimit, 16)) {}

ImportLineReader::~ImportLineReader() {
    if (file_) fclose(file_);
    if (fromUtf16_ != reinterpret_cast<void*>(-1)) iconv_close(static_cast<iconv_t>(fromUtf16_));
}

ImportLineReader::Opened ImportLineReader::open(const std::string& gbkPath,
                                                const UiYield& betweenChunks,
                                                std::function<bool()> stop) {
    // Without O_NONBLOCK a pipe with no writer would block here for good.
    const std::string path = diskPath(gbkPath);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat info;
    if (fd < 0) {
        error_ = utf8ToGbk(std::strerror(errno));
        // A socket cannot be opened at all: it is refused as what it is.
        return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) ? Opened::NotRegular
                                                                        : Opened::Unreadable;
    }
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Opened::NotRegular;
    }
    FILE* stream = fdopen(fd, "rb");
    if (!stream) {
        error_ = utf8ToGbk(std::strerror(errno));
        ::close(fd);
        return Opened::Unreadable;
    }
    return openStream(stream, betweenChunks, std::move(stop));
}

bool ImportLineReader::open(FILE* stream, const UiYield& betweenChunks,
                            std::function<bool()> stop) {
    if (!stream) return false;
    struct stat info;
    // A stream in memory has no descriptor and is read as it is.
    if (fileno(stream) >= 0 && (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode))) {
        fclose(stream);
        return false;
    }
    return openStream(stream, betweenChunks, std::move(stop)) == Opened::Yes;
}

ImportLineReader::Opened ImportLineReader::openStream(FILE* stream, const UiYield& betweenChunks,
                                                      std::function<bool()> stop) {
    file_ = stream;
    struct stat info;
    size_ = fstat(fileno(stream), &info) == 0 ? info.st_size : 0;
    yield_ = betweenChunks;
    stop_ = std::move(stop);
    return detectEncoding() ? Opened::Yes : Opened::Stopped;
}

bool ImportLineReader::readRaw() {
    raw_.clear();
    if (yield_) yield_();
    if (stop_ && stop_()) stopped_ = true;
    if (stopped_) return false;
    raw_.resize(chunkSize_);
    raw_.resize(fread(raw_.data(), 1, raw_.size(), file_));
    return !raw_.empty();
}

bool ImportLineReader::detectEncoding() {
    if (!readRaw()) return !stopped_;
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
        Utf8Tally tally;
        uint64_t seen = 0;
        do {
            tally.feed(raw_);
            seen += raw_.size();
            if (!mayReadAsUtf8(tally, size_ > seen ? size_ - seen : 0)) break;
        } while (readRaw());
        if (stopped_) return false;
        if (readsAsUtf8(tally)) encoding_ = ImportEncoding::Utf8;
        rewind(file_);
        raw_.clear();
        startConversion();
        return true;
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
    return true;
}

void ImportLineReader::startConversion() {
    if (encoding_ == ImportEncoding::Gbk) return;
    // U+FFFD, the replacement character, in GB18030.
    toGbk_ = std::make_unique<TextConverter>("UTF-8", "GB18030", "\x84\x31\xA4\x37");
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
    if (!readRaw()) return false;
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

size_t ImportLineReader::cutPoint(size_t from) const {
    const size_t limit = from + lineLimit_;
    if (encoding_ != ImportEncoding::Gbk) {
        size_t end = limit;
        while (end > from && (static_cast<unsigned char>(buffer_[end]) & 0xC0) == 0x80) --end;
        return end;
    }
    const std::string_view text(buffer_);
    size_t end = from;
    while (end < limit) {
        const size_t next = end + charLengthAt(text, end);
        if (next > limit) break;
        end = next;
    }
    return end;
}

void ImportLineReader::skipRestOfLine() {
    for (;;) {
        const size_t lf = buffer_.find('\n', scanned_);
        if (lf != std::string::npos) {
            lineEnd_ = lf > bufferPos_ && buffer_[lf - 1] == '\r' ? "\r\n" : "\n";
            bufferPos_ = scanned_ = lf + 1;
            return;
        }
        // Nothing of the line is kept: the buffer stays small however long the line is.
        bufferPos_ = scanned_ = buffer_.size();
        if (!readChunk()) {
            lineEnd_ = {};
            return;
        }
    }
}

bool ImportLineReader::rawLine(std::string& line) {
    if (!file_) return false;
    lineCut_ = false;
    for (;;) {
        const size_t lf = buffer_.find('\n', scanned_);
        const bool cr = lf != std::string::npos && lf > bufferPos_ && buffer_[lf - 1] == '\r';
        if (lf != std::string::npos && lf - bufferPos_ - (cr ? 1 : 0) <= lineLimit_) {
            lineEnd_ = cr ? "\r\n" : "\n";
            line.assign(buffer_, bufferPos_, lf - (cr ? 1 : 0) - bufferPos_);
            bufferPos_ = scanned_ = lf + 1;
            return true;
        }
        if (std::min(lf, buffer_.size()) - bufferPos_ > lineLimit_) {
            const size_t end = cutPoint(bufferPos_);
            line.assign(buffer_, bufferPos_, end - bufferPos_);
            lineCut_ = true;
            bufferPos_ = scanned_ = end;
            skipRestOfLine();
            return true;
        }
        scanned_ = buffer_.size();
        if (readChunk()) continue;
        if (stopped_ || bufferPos_ >= buffer_.size()) return false;
        lineEnd_ = {};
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

size_t ImportLineReader::replacedBytes() const {
    return toGbk_ ? toGbk_->replaced() : 0;
}
