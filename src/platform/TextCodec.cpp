/*
 * Converts text between two encodings with iconv: convert resets the conversion state, converts
 * into out while growing it, puts the replacement in place of each byte the source cannot read,
 * flushes, then trims out; utf8ToGbk and gbkToUtf8 open a converter for each call.
 */
#include "platform/TextCodec.h"

#include <iconv.h>

#include <cerrno>

TextConverter::TextConverter(const char* from, const char* to, std::string_view replacement)
    : cd_(iconv_open(to, from)), replacement_(replacement) {}

TextConverter::~TextConverter() {
    if (cd_ != reinterpret_cast<void*>(-1)) iconv_close(static_cast<iconv_t>(cd_));
}

void TextConverter::convert(std::string_view input, std::string& out) {
    out.clear();
    replaced_ = 0;
    if (input.empty()) return;
    // When iconv_open failed, the input is copied unchanged.
    if (cd_ == reinterpret_cast<void*>(-1)) {
        out.assign(input);
        return;
    }
    iconv_t cd = static_cast<iconv_t>(cd_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // A first guess that is grown on demand: a 10-byte input starts at 36 bytes.
    out.resize(input.size() * 2 + 16);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    size_t used = 0;
    auto room = [&](size_t wanted) {
        if (out.size() - used < wanted) out.resize(out.size() * 2 + wanted);
    };
    while (inLeft > 0) {
        room(16);
        char* outPtr = out.data() + used;
        size_t outLeft = out.size() - used;
        size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        used = static_cast<size_t>(outPtr - out.data());
        // E2BIG only means out filled up: the next pass grows it and goes on where iconv stopped.
        if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
        // EILSEQ or EINVAL (truncated sequence at the end): skip one byte.
        room(replacement_.size());
        // room has made space, so this overwrites the bytes past used rather than shifting
        // anything.
        out.replace(used, replacement_.size(), replacement_);
        used += replacement_.size();
        ++replaced_;
        ++in;
        --inLeft;
    }
    room(16);
    char* outPtr = out.data() + used;
    size_t outLeft = out.size() - used;
    // Flushes any final shift sequence before out is cut to the bytes written.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.resize(static_cast<size_t>(outPtr - out.data()));
}

std::string utf8ToGbk(std::string_view utf8) {
    TextConverter converter("UTF-8", "GB18030", "?");
    std::string out;
    converter.convert(utf8, out);
    return out;
}

std::string gbkToUtf8(std::string_view gbk) {
    TextConverter converter("GB18030", "UTF-8", "\xEF\xBF\xBD");
    std::string out;
    converter.convert(gbk, out);
    return out;
}
