#pragma once
// UTF-8 decoding for texts and typed input. Invalid bytes, overlong forms, surrogates and
// code points above U+10FFFF each decode to U+FFFD (the replacement character).
#include <string>
#include <string_view>

namespace sortie::ui {

inline constexpr char32_t kReplacementChar = 0xFFFD;

std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
// Number of code points (after decoding as above).
size_t Utf8Length(std::string_view text);
// The first `count` code points of a valid-or-not UTF-8 string, re-encoded.
std::string Utf8Prefix(std::string_view text, size_t count);

}  // namespace sortie::ui
