#pragma once
// Tells whether an integer is one of an enumeration's named values, without a list kept by
// hand: the compiler names a constant template argument by its enumerator when it has one and
// as a cast, "(Type)5", when it has none. Values kEnumScanLow..kEnumScanHigh-1 are looked at
// (a "None = -1" included); anything outside counts as unnamed.
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>

namespace sortie {

inline constexpr int kEnumScanLow = -128;
inline constexpr int kEnumScanHigh = 512;

namespace detail {

template <class E, E V>
constexpr bool IsNamedEnumerator() {
    // g++: "... [with E = Kind; E V = Kind::Int]"; clang: "... [E = Kind, V = Kind::Int]".
    constexpr std::string_view f = __PRETTY_FUNCTION__;
    constexpr size_t at = f.rfind(" V = ");
    static_assert(at != std::string_view::npos, "unexpected __PRETTY_FUNCTION__ form");
    return f[at + 5] != '(';
}

// The scanned range, clipped to what the underlying type holds.
template <class E>
constexpr long long EnumScanLow() {
    using U = std::underlying_type_t<E>;
    return std::is_signed_v<U> ? kEnumScanLow : 0;
}
template <class E>
constexpr long long EnumScanHigh() {
    constexpr auto max =
        static_cast<long long>(std::numeric_limits<std::underlying_type_t<E>>::max());
    return max + 1 < kEnumScanHigh ? max + 1 : kEnumScanHigh;
}

template <class E, size_t... I>
constexpr std::array<bool, sizeof...(I)> NamedTable(std::index_sequence<I...>) {
    return {
        IsNamedEnumerator<E, static_cast<E>(EnumScanLow<E>() + static_cast<long long>(I))>()...};
}

template <class E>
inline constexpr auto kNamedValues =
    NamedTable<E>(std::make_index_sequence<size_t(EnumScanHigh<E>() - EnumScanLow<E>())>{});

}  // namespace detail

// True when `value` is a named value of the enumeration E.
template <class E>
constexpr bool IsEnumValue(long long value) {
    static_assert(std::is_enum_v<E>);
    const auto& table = detail::kNamedValues<E>;
    const long long at = value - detail::EnumScanLow<E>();
    return at >= 0 && at < static_cast<long long>(table.size()) && table[static_cast<size_t>(at)];
}

}  // namespace sortie
