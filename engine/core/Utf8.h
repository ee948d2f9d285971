#pragma once
// UTF-8 helpers for text fields and labels. Invalid input never crashes: functions that cannot
// make sense of a byte treat it as one code point (length, truncate) or report failure (decode).
#include <cstddef>
#include <string>
#include <string_view>

namespace qe::utf8 {

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values > U+10FFFF).
bool validate(std::string_view s);

// Number of code points; each invalid byte counts as one.
size_t length(std::string_view s);

// The first n code points (never splits a sequence).
std::string truncate(std::string_view s, size_t n);

// Byte offset of code point index `cp` (s.size() when past the end).
size_t byteOffset(std::string_view s, size_t cp);

// Decodes into code points; false (and out cleared) when the input is not valid UTF-8.
bool decode(std::string_view s, std::u32string& out);

// Decodes, replacing each invalid byte with U+FFFD.
std::u32string decodeLenient(std::string_view s);

std::string encode(std::u32string_view cps);
void appendCodePoint(std::string& out, char32_t cp);

// Removes the last code point (for backspace in text fields).
std::string dropLast(std::string_view s);

}  // namespace qe::utf8
