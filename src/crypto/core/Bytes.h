// Byte strings and the wiping of secrets, as every layer of the crypto core uses them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Bytes.h"

namespace crypto {

using platform::ByteView;
using platform::LoadBigEndian;
using platform::LoadLittleEndian;
using platform::StoreBigEndian;
using platform::StoreLittleEndian;

using MutableBytes = std::span<std::uint8_t>;

// A key that may be left out. Absent and empty are two things: an empty key is one of no bytes, which HMAC takes, and
// its buffer need not have an address.
using KeyView = std::optional<ByteView>;

// An IV that may be left out, told apart from an empty one in the same way.
using IvView = std::optional<ByteView>;

template <std::size_t Size>
using ByteArray = std::array<std::uint8_t, Size>;

constexpr std::uint8_t kWipeByte = 0xCC;

// Overwrites memory in a way that the optimiser may not drop.
void Wipe(void* memory, std::size_t size, std::uint8_t value = kWipeByte);

template <class Object>
requires std::is_trivially_copyable_v<Object>
void WipeObject(Object& object, std::uint8_t value = kWipeByte) {
    Wipe(&object, sizeof(object), value);
}

// Wipes whatever a container gives back to the heap.
template <class Element>
struct WipingAllocator {
    using value_type = Element;

    WipingAllocator() = default;
    template <class Other>
    explicit WipingAllocator(const WipingAllocator<Other>& /*other*/) {}

    Element* allocate(std::size_t count) { return std::allocator<Element>().allocate(count); }
    void deallocate(Element* memory, std::size_t count) {
        Wipe(memory, count * sizeof(Element));
        std::allocator<Element>().deallocate(memory, count);
    }
    bool operator==(const WipingAllocator&) const = default;
};

using SecureBytes = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;

inline SecureBytes ToSecureBytes(ByteView bytes) {
    return {bytes.begin(), bytes.end()};
}

void Append(SecureBytes& destination, ByteView bytes);

// Copies to the start of the destination, which must be large enough.
inline void CopyBytes(MutableBytes destination, ByteView source) {
    std::copy(source.begin(), source.end(), destination.first(source.size()).begin());
}

// XORs the first destination.size() bytes of the mask into the destination.
inline void XorInto(MutableBytes destination, ByteView mask) {
    for (std::size_t i = 0; i < destination.size(); ++i) {
        destination[i] ^= mask[i];
    }
}

// Takes the same time wherever two strings of one length differ.
bool EqualBytes(ByteView left, ByteView right);

constexpr std::size_t BytesForBits(std::size_t bits) {
    return (bits + 7) / 8;
}

// The bytes of a literal of hexadecimal digits. A wrong digit fails the compilation.
template <std::size_t Length>
consteval ByteArray<Length / 2> HexBytes(const char (&digits)[Length]) {
    static_assert(Length % 2 == 1, "two digits make a byte");
    constexpr std::string_view kDigits = "0123456789abcdef0123456789ABCDEF";
    ByteArray<Length / 2> bytes{};
    for (std::size_t i = 0; i + 1 < Length; ++i) {
        const std::size_t position = kDigits.find(digits[i]);
        const std::size_t value = kDigits.at(position) == digits[i] ? position % 16 : 0;
        bytes[i / 2] = static_cast<std::uint8_t>(bytes[i / 2] * 16 + value);
    }
    return bytes;
}

}  // namespace crypto
