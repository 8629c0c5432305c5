// An object identifier, as a plain value. One of the lengths that SNMP allows needs no allocation.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "Cmn/Common/SString.h"

namespace QuorvelFramework::SNMPSDK2 {

class SSNMPOid {
public:
    using SubIds = std::span<const std::uint32_t>;
    static constexpr std::size_t kInlineCapacity = 128;

    SSNMPOid() = default;
    SSNMPOid(std::initializer_list<std::uint32_t> subIds) { append(SubIds(subIds)); }
    explicit SSNMPOid(SubIds subIds) { append(subIds); }

    // The other's sub-identifiers from position `first` on.
    SSNMPOid(const SSNMPOid& other, std::size_t first);

    SSNMPOid(const SSNMPOid& other) { append(other); }
    SSNMPOid& operator=(const SSNMPOid& other);

    bool empty() const { return m_count == 0; }
    std::size_t size() const { return m_count; }
    const std::uint32_t* data() const { return m_count <= kInlineCapacity ? m_inline.data() : m_overflow.data(); }
    SubIds subIds() const { return {data(), m_count}; }
    std::uint32_t operator[](std::size_t position) const { return data()[position]; }

    void assign(SubIds subIds);
    void clear();
    void append(const SSNMPOid& tail) { append(tail.subIds()); }
    SSNMPOid operator+(const SSNMPOid& tail) const;

    // Every OID starts with itself, and with the empty one.
    bool startsWith(const SSNMPOid& prefix) const;

    bool operator==(const SSNMPOid& other) const { return m_count == other.m_count && startsWith(other); }
    std::strong_ordering operator<=>(const SSNMPOid& other) const;

    // Dotted decimal numbers, with or without a dot in front; no names. A failure leaves the OID as it was.
    bool parse(std::wstring_view text);
    SString toString() const;

private:
    void append(SubIds tail);

    std::array<std::uint32_t, kInlineCapacity> m_inline;  // only the first m_count are ever written or read
    std::vector<std::uint32_t> m_overflow;                // all sub-identifiers, when they don't fit inline
    std::size_t m_count = 0;
};

}  // namespace QuorvelFramework::SNMPSDK2
