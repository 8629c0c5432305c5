#include "Cmn/SNMPSDK2/SSNMPValue.h"

#include <bit>

#include "Cmn/SNMPSDK2/Inner/LibraryValues.h"
#include "platform/Unicode.h"

namespace QuorvelFramework::SNMPSDK2 {

SSNMPValue& SSNMPValue::operator=(const SSNMPValue& other) {
    if (this != &other) {
        own(other.m_bytes);
        m_type = other.m_type;
        m_number = other.m_number;
    }
    return *this;
}

void SSNMPValue::view(SSNMPValueType type, platform::ByteView bytes) {
    m_type = type;
    m_number = 0;
    m_bytes = bytes;
    m_owned = platform::Bytes();
}

void SSNMPValue::own(platform::ByteView bytes) {
    m_owned = platform::Bytes(bytes.begin(), bytes.end());
    m_bytes = m_owned;
}

SSNMPValue SSNMPValue::Integer32(std::int32_t number) {
    return SSNMPValue(SSNMPValueType::Integer32, static_cast<std::uint64_t>(std::int64_t{number}));
}

SSNMPValue SSNMPValue::Counter64(std::uint32_t low, std::uint32_t high) {
    return SSNMPValue(SSNMPValueType::Counter64, std::uint64_t{high} << 32 | low);
}

SSNMPValue SSNMPValue::ObjectIdentifier(const SSNMPOid& oid) {
    SSNMPValue value(SSNMPValueType::ObjectIdentifier);
    value.own({reinterpret_cast<const std::uint8_t*>(oid.data()), oid.subIds().size_bytes()});
    return value;
}

void SSNMPValue::FromVariable(const variable_list& variable, SSNMPValue& out) {
    const SSNMPValueType type = Inner::ValueTypeOfTag(variable.type);
    switch (type) {
        case SSNMPValueType::Integer32:
            out = Integer32(static_cast<std::int32_t>(*variable.val.integer));
            break;
        case SSNMPValueType::Gauge32:
        case SSNMPValueType::Counter32:
        case SSNMPValueType::TimeTicks:
            out = SSNMPValue(type, static_cast<std::uint32_t>(*variable.val.integer));
            break;
        case SSNMPValueType::Counter64:
            out = Counter64(static_cast<std::uint32_t>(variable.val.counter64->low),
                            static_cast<std::uint32_t>(variable.val.counter64->high));
            break;
        case SSNMPValueType::OctetString:
        case SSNMPValueType::BitString:
            out.view(type, {variable.val.string, variable.val_len});
            break;
        case SSNMPValueType::ObjectIdentifier:
            out = ObjectIdentifier(Inner::OidFromLibrary(variable.val.objid, variable.val_len / sizeof(oid)));
            break;
        case SSNMPValueType::IpAddress:
            out = variable.val_len == sizeof(std::uint32_t)
                      ? IpAddress(platform::LoadBigEndian<std::uint32_t>(variable.val.string))
                      : Undefined();
            break;
        default:
            out = SSNMPValue(type);
            break;
    }
}

platform::ByteView SSNMPValue::getData() const {
    static_assert(std::endian::native == std::endian::little, "the low word of a number comes first");
    if (!hasValue() || isString() || m_type == SSNMPValueType::ObjectIdentifier) {
        return m_bytes;
    }
    const std::size_t length = m_type == SSNMPValueType::Counter64 ? sizeof(std::uint64_t) : sizeof(std::uint32_t);
    return {reinterpret_cast<const std::uint8_t*>(&m_number), length};
}

SSNMPOid SSNMPValue::asOid() const {
    if (m_type != SSNMPValueType::ObjectIdentifier) {
        return {};
    }
    std::vector<std::uint32_t> subIds;
    for (std::size_t offset = 0; offset < m_bytes.size(); offset += sizeof(std::uint32_t)) {
        subIds.push_back(platform::LoadLittleEndian<std::uint32_t>(&m_bytes[offset]));
    }
    return SSNMPOid(subIds);
}

SString SSNMPValue::asString() const {
    // UTF-16 code units in the framework's wide text, as on Windows.
    const std::optional<std::u16string> units =
        isString() ? platform::Utf8ToUtf16(platform::AsText(m_bytes)) : std::nullopt;
    const std::wstring text = units ? std::wstring(units->begin(), units->end()) : std::wstring();
    return text.substr(0, text.find(L'\0'));
}

SString SSNMPValue::asString(std::size_t longest) const {
    const std::string_view whole = platform::AsText(m_bytes);
    // The whole string is read for its form, as above; a zero byte is a zero unit.
    if (!isString() || !platform::Utf8ToUtf16(whole, 0)) {
        return {};
    }
    const std::optional<std::u16string> units = platform::Utf8ToUtf16(whole.substr(0, whole.find('\0')), longest);
    return units ? SString(units->begin(), units->end()) : SString();
}

}  // namespace QuorvelFramework::SNMPSDK2
