// The framework's printf-like formatter of wide text, and its counterpart that reads a number.
//
// After "%" come the flags "-", "+", "#" and "0" in this order, a width, a "." with a precision, the prefixes "t" and
// "l", and one of d i u o O x X p c s f. "%ts" and "%ls" stand for wide text and "%s" for 8-bit text; numbers have
// 32 bits; only "f" honours a precision. Arguments carry their types, so a wrong or missing one cannot crash.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "Cmn/Common/SString.h"

namespace QuorvelFramework {

// One argument of a format. It only refers to a text, so it must not outlive the call that it is made for.
struct FormatArgument {
    enum class Kind { Missing, Integer, Real, NarrowText, WideText, NullText };

    FormatArgument() = default;
    template <class T>
    requires(std::is_integral_v<T> || std::is_enum_v<T>) FormatArgument(T value)
        : kind(Kind::Integer), integer(static_cast<std::uint32_t>(value)) {}
    template <std::floating_point T>
    FormatArgument(T value) : kind(Kind::Real), real(static_cast<double>(value)) {}
    FormatArgument(const void* pointer) : FormatArgument(reinterpret_cast<std::uintptr_t>(pointer)) {}
    FormatArgument(std::string_view text) : kind(Kind::NarrowText), narrowText(text) {}
    FormatArgument(std::wstring_view text) : kind(Kind::WideText), wideText(text) {}
    FormatArgument(const char* text)
        : kind(text != nullptr ? Kind::NarrowText : Kind::NullText), narrowText(text != nullptr ? text : "") {}
    FormatArgument(const wchar_t* text)
        : kind(text != nullptr ? Kind::WideText : Kind::NullText), wideText(text != nullptr ? text : L"") {}

    Kind kind = Kind::Missing;
    std::uint32_t integer = 0;
    double real = 0;
    std::string_view narrowText;
    std::wstring_view wideText;
};

using FormatArguments = std::span<const FormatArgument>;

template <class... Args>
std::array<FormatArgument, sizeof...(Args)> MakeFormatArguments(const Args&... args) {
    return {FormatArgument(args)...};
}

// Writes at most count - 1 characters and a terminator (nothing when count is 0); returns the characters written.
int FormatStringV(wchar_t* buffer, std::size_t count, std::wstring_view format, FormatArguments arguments);

// The whole text, however long.
SString FormatStringV(std::wstring_view format, FormatArguments arguments);

template <class... Args>
int FormatStringN(wchar_t* buffer, std::size_t count, std::wstring_view format, const Args&... args) {
    return FormatStringV(buffer, count, format, MakeFormatArguments(args...));
}

// FormatString(L"%ts:%u", host, port)
template <class... Args>
SString FormatString(std::wstring_view format, const Args&... args) {
    return FormatStringV(format, MakeFormatArguments(args...));
}

// Reads an unsigned number in base 1 to 16 from at most `maxChars` characters (0 means 1000). Any character that is
// no digit of the base, and any value that does not fit, gives 0.
std::int32_t ParseNumber(std::wstring_view text, unsigned base, std::size_t maxChars = 0);

// "3 bytes: 01 ab..." with at most `maxShown` of the bytes.
SString HexDump(std::span<const std::uint8_t> bytes, std::size_t maxShown);

}  // namespace QuorvelFramework
