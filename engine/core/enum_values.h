#pragma once
// Tells whether an integer is one of an enumeration's named values, without a list kept by
// hand: the compiler names a constant template argument by its enumerator when it has one and
// as a cast, "(Type)5", when it has none. Values 0..kEnumScanLimit-1 are looked at; anything
// outside counts as unnamed (no enumeration of ours uses negative or larger values).
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>

namespace sortie {

inline constexpr int kEnumScanLimit = 512;

namespace detail {

template <class E, E V>
constexpr bool IsNamedEnumerator() {
    // g++: "... [with E = Kind; E V = Kind::Int]"; clang: "... [E = Kind, V = Kind::Int]".
    constexpr std::string_view f = __PRETTY_FUNCTION__;
    constexpr size_t at = f.rfind(" V = ");
    static_assert(at != std::string_view::npos, "unexpected __PRETTY_FUNCTION__ form");
    return f[at + 5] != '(';
}

template <class E>
constexpr int EnumScanCount() {
    using U = std::underlying_type_t<E>;
    constexpr auto max = static_cast<long long>(std::numeric_limits<U>::max());
    return max + 1 < kEnumScanLimit ? static_cast<int>(max + 1) : kEnumScanLimit;
}

template <class E, size_t... I>
constexpr std::array<bool, sizeof...(I)> NamedTable(std::index_sequence<I...>) {
    return {IsNamedEnumerator<E, static_cast<E>(I)>()...};
}

template <class E>
inline constexpr auto kNamedValues = NamedTable<E>(std::make_index_sequence<EnumScanCount<E>()>{});

}  // namespace detail

// True when `value` is a named value of the enumeration E.
template <class E>
constexpr bool IsEnumValue(long long value) {
    static_assert(std::is_enum_v<E>);
    const auto& table = detail::kNamedValues<E>;
    return value >= 0 && value < static_cast<long long>(table.size()) &&
           table[static_cast<size_t>(value)];
}

}  // namespace sortie
