#pragma once
// The program holds its texts as GBK byte strings; these convert at the boundary (widgets, file
// names, clipboard). GB18030 is used both ways so that characters outside GBK survive as their
// four-byte sequences instead of being lost.
#include <string>
#include <string_view>

std::string utf8ToGbk(std::string_view utf8);
std::string gbkToUtf8(std::string_view gbk);

// One conversion kept open for many texts (opening one costs more than converting a short line).
// A byte sequence the source encoding cannot read becomes the replacement and conversion goes on
// after that byte, so bad input never loses the rest of the text.
class TextConverter {
  public:
    TextConverter(const char* from, const char* to, std::string_view replacement);
    ~TextConverter();
    TextConverter(const TextConverter&) = delete;
    TextConverter& operator=(const TextConverter&) = delete;

    // Replaces out by the converted input, reusing its storage.
    void convert(std::string_view input, std::string& out);
    // Bytes of the last input that could not be read and were replaced.
    size_t replaced() const { return replaced_; }

  private:
    void* cd_;
    std::string replacement_;
    size_t replaced_ = 0;
};

// A fixed text of the program, written in the source as a UTF-8 literal and converted once.
#define GBK(utf8Literal)                                               \
    ([]() -> const std::string& {                                      \
        static const std::string converted = ::utf8ToGbk(utf8Literal); \
        return converted;                                              \
    }())
