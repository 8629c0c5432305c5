#include "Cmn/SNMPSDK2/SSNMPOid.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Cmn/SNMPSDK2/NetSnmp.h"
#include "Cmn/SNMPSDK2/NetSnmpLibrary.h"

namespace QuorvelFramework::SNMPSDK2 {

SSNMPOid::SSNMPOid(const SSNMPOid& other, std::size_t first) {
    append(other.subIds().subspan(std::min(first, other.size())));
}

SSNMPOid& SSNMPOid::operator=(const SSNMPOid& other) {
    if (this != &other) {
        assign(other.subIds());
    }
    return *this;
}

void SSNMPOid::assign(SubIds subIds) {
    m_count = 0;
    append(subIds);
}

void SSNMPOid::clear() {
    m_overflow = std::vector<std::uint32_t>();
    m_count = 0;
}

// The tail may be a part of this OID.
void SSNMPOid::append(SubIds tail) {
    if (m_count + tail.size() <= kInlineCapacity) {
        std::ranges::copy(tail, m_inline.data() + m_count);
    } else {
        std::vector<std::uint32_t> joined(data(), data() + m_count);
        joined.insert(joined.end(), tail.begin(), tail.end());
        m_overflow = std::move(joined);
    }
    m_count += tail.size();
}

SSNMPOid SSNMPOid::operator+(const SSNMPOid& tail) const {
    SSNMPOid joined = *this;
    joined.append(tail);
    return joined;
}

bool SSNMPOid::startsWith(const SSNMPOid& prefix) const {
    return prefix.size() <= size() && std::equal(prefix.data(), prefix.data() + prefix.size(), data());
}

std::strong_ordering SSNMPOid::operator<=>(const SSNMPOid& other) const {
    return std::lexicographical_compare_three_way(data(), data() + size(), other.data(), other.data() + other.size());
}

bool SSNMPOid::parse(std::wstring_view text) {
    // Without names, only ASCII can make an OID; any other character would fail in the library too.
    constexpr wchar_t kLastAscii = 0x7F;
    if (text.empty() || std::ranges::any_of(text, [](wchar_t each) { return each > kLastAscii; })) {
        return false;
    }
    const std::string narrow(text.begin(), text.end());
    std::array<oid, kInlineCapacity> parsed{};
    std::size_t count = parsed.size();
    const SNetSnmpLock lock;
    if (read_objid(narrow.c_str(), parsed.data(), &count) == 0) {
        return false;
    }
    std::transform(parsed.begin(), parsed.begin() + static_cast<std::ptrdiff_t>(count), m_inline.begin(),
                   [](oid subId) { return static_cast<std::uint32_t>(subId); });
    m_count = count;
    return true;
}

SString SSNMPOid::toString() const {
    SString text;
    for (const std::uint32_t subId : subIds()) {
        if (!text.empty()) {
            text += L'.';
        }
        text += std::to_wstring(subId);
    }
    return text;
}

}  // namespace QuorvelFramework::SNMPSDK2
