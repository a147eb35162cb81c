/*
 * Converts between UTF-8 bytes and code points, replacing whatever is malformed instead of
 * failing. Decoding and encoding apply the same limits, so text that has passed through either one
 * is valid. The length and prefix helpers decode first, and therefore count a malformed sequence
 * as the replacement characters it turns into.
 */
#include "engine/ui/utf8.h"

namespace sortie::ui {

// The lead byte gives the length and the top bits, and each continuation byte adds six more. E2 82
// AC starts with 0x2, becomes 0x82 and ends as U+20AC.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int len = 0;
        // `min` is the smallest code point that needs this length. C0 80 decodes to 0, below 0x80,
        // and is rejected as overlong.
        char32_t cp = 0, min = 0;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, min = 0x10000;
        } else {
            out.push_back(kReplacementChar);  // stray continuation or invalid lead byte
            ++i;
            continue;
        }
        int k = 1;
        for (; k < len && i + k < s.size(); ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) break;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (k < len || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacementChar);
            // k is at least 1, so the loop always advances. For E2 82 41, k stops at 2: one
            // replacement is written and 41 is then read as "A".
            i += k;  // resynchronise on the byte that broke the sequence
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t cp : text) {
        // Replacing first keeps the value within the four-byte form below.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

size_t Utf8Length(std::string_view text) {
    return DecodeUtf8(text).size();
}

// Cutting code points never splits a byte sequence, though it can part a combining mark from its
// base letter. Each replacement takes three bytes, so malformed input can come back longer than it
// was.
std::string Utf8Prefix(std::string_view text, size_t count) {
    std::u32string d = DecodeUtf8(text);
    if (d.size() > count) d.resize(count);
    return EncodeUtf8(d);
}

}  // namespace sortie::ui
