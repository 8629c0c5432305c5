// The types that bytes travel in, views between bytes and text, and numbers in either byte order.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

inline ByteView AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline ByteView AsBytes(std::wstring_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size() * sizeof(wchar_t)};
}

inline std::string_view AsText(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The text that a buffer holds up to its first zero byte, or all of it when there is none.
inline std::string_view UpToFirstZero(ByteView bytes) {
    const std::string_view text = AsText(bytes);
    return text.substr(0, text.find('\0'));
}

// The caller has checked that sizeof(T) bytes are there.
template <std::unsigned_integral T>
constexpr T LoadBigEndian(const uint8_t* bytes) {
    T value = 0;
#pragma GCC unroll 8
    for (size_t i = 0; i < sizeof(T); ++i) {
        value |= static_cast<T>(static_cast<T>(bytes[i]) << (8 * (sizeof(T) - 1 - i)));
    }
    return value;
}

template <std::unsigned_integral T>
constexpr T LoadLittleEndian(const uint8_t* bytes) {
    T value = 0;
#pragma GCC unroll 8
    for (size_t i = 0; i < sizeof(T); ++i) {
        value |= static_cast<T>(static_cast<T>(bytes[i]) << (8 * i));
    }
    return value;
}

template <std::unsigned_integral T>
constexpr void StoreBigEndian(uint8_t* bytes, T value) {
#pragma GCC unroll 8
    for (size_t i = 0; i < sizeof(T); ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * (sizeof(T) - 1 - i)));
    }
}

template <std::unsigned_integral T>
constexpr void StoreLittleEndian(uint8_t* bytes, T value) {
#pragma GCC unroll 8
    for (size_t i = 0; i < sizeof(T); ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

}  // namespace platform
