#include "engine/core/Utf8.h"

namespace qe::utf8 {
namespace {

// Length of the well-formed sequence starting at s[i] and its value, or 0 when malformed.
size_t decodeOne(std::string_view s, size_t i, char32_t& cp) {
    auto u = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = u(i);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    size_t n;
    char32_t v;
    char32_t min;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        v = c & 0x1F;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        v = c & 0x0F;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        v = c & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        unsigned char cc = u(i + k);
        if ((cc & 0xC0) != 0x80) return 0;
        v = (v << 6) | (cc & 0x3F);
    }
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    cp = v;
    return n;
}

}  // namespace

bool validate(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        char32_t cp;
        size_t n = decodeOne(s, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

size_t length(std::string_view s) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++count) {
        char32_t cp;
        size_t n = decodeOne(s, i, cp);
        i += n ? n : 1;
    }
    return count;
}

size_t byteOffset(std::string_view s, size_t cpIndex) {
    size_t i = 0;
    for (size_t count = 0; i < s.size() && count < cpIndex; ++count) {
        char32_t cp;
        size_t n = decodeOne(s, i, cp);
        i += n ? n : 1;
    }
    return i;
}

std::string truncate(std::string_view s, size_t n) { return std::string(s.substr(0, byteOffset(s, n))); }

bool decode(std::string_view s, std::u32string& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        char32_t cp;
        size_t n = decodeOne(s, i, cp);
        if (n == 0) {
            out.clear();
            return false;
        }
        out.push_back(cp);
        i += n;
    }
    return true;
}

std::u32string decodeLenient(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        char32_t cp;
        size_t n = decodeOne(s, i, cp);
        if (n == 0) {
            out.push_back(0xFFFD);
            ++i;
        } else {
            out.push_back(cp);
            i += n;
        }
    }
    return out;
}

void appendCodePoint(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

std::string encode(std::u32string_view cps) {
    std::string out;
    for (char32_t cp : cps) appendCodePoint(out, cp);
    return out;
}

std::string dropLast(std::string_view s) {
    size_t n = length(s);
    return n == 0 ? std::string() : truncate(s, n - 1);
}

}  // namespace qe::utf8
