#pragma once
// Character rules for GBK byte strings. A GBK character's second byte may be "|", "\" or a Latin
// letter, so splitting and searching must step over whole characters, never match inside one.
#include <string>
#include <string_view>
#include <vector>

// Bytes of the character starting at pos: 1 for a byte below 0x80 (CR and LF each count alone),
// 4 for a GB18030 four-byte sequence, otherwise 2; a lead byte at the very end, or followed by a
// byte below 0x30 (a control byte such as CR or LF, which no GBK character holds), gives 1.
// Inline: every parser and cutter walks text with it, a character at a time.
inline size_t charLengthAt(std::string_view text, size_t pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    if (byte(0) < 0x80 || pos + 1 >= text.size() || byte(1) < 0x30) return 1;
    // The second byte first: it rules out the common two-byte characters at once.
    const bool fourBytes = byte(1) <= 0x39 && pos + 3 < text.size() && byte(0) >= 0x81 &&
                           byte(0) <= 0xFE && byte(2) >= 0x81 && byte(2) <= 0xFE &&
                           byte(3) >= 0x30 && byte(3) <= 0x39;
    return fourBytes ? 4 : 2;
}

// Characters in text: a CR LF pair is one, a lead byte at the very end is not counted.
int characterCount(std::string_view text);

// The first n characters (n < 0 means characterCount + n); n at or above characterCount gives the
// whole text, a lead byte alone at its end included.
std::string leftCharacters(std::string_view text, int n);

// How many bytes of text fit in limit bytes without splitting a character: all of a text that
// fits, else the longest prefix of whole characters that does.
size_t bytesWithin(std::string_view text, size_t limit);
// Position of the first occurrence of needle at or after from that starts on a character
// boundary, or npos. from must itself be a character boundary.
size_t findText(std::string_view text, std::string_view needle, size_t from = 0);

// Splits at every occurrence of separator found by findText; an empty text gives one empty part.
std::vector<std::string> splitText(std::string_view text, std::string_view separator);

// Replaces every occurrence found by findText.
std::string replaceText(std::string_view text, std::string_view from, std::string_view to);

// Whether text holds a control byte (below 0x20, or 0x7F). No GBK character has a second byte
// below 0x40, so no malformed sequence can hide one.
bool holdsControlByte(std::string_view text);

// Whether a character of text is wanted (a byte below 0x80); a second byte of a GBK character
// equal to it does not count.
bool holdsCharacter(std::string_view text, char wanted);
