// A typed SNMP value. A string read from a PDU only views the PDU's bytes; every copy owns its own.
#pragma once

#include <cstdint>

#include "Cmn/SNMPSDK2/SSNMPOid.h"
#include "platform/Bytes.h"

struct variable_list;

namespace QuorvelFramework::SNMPSDK2 {

enum class SSNMPValueType : std::uint32_t {
    Undefined,
    Null,
    NoSuchObject,
    NoSuchInstance,
    EndOfMibView,
    Integer32,
    Gauge32,
    Counter32,
    Counter64,
    OctetString,
    BitString,
    ObjectIdentifier,
    IpAddress,
    TimeTicks,
};

class SSNMPValue {
public:
    SSNMPValue() = default;
    SSNMPValue(const SSNMPValue& other) { *this = other; }
    SSNMPValue& operator=(const SSNMPValue& other);

    static SSNMPValue Undefined() { return SSNMPValue(SSNMPValueType::Undefined); }
    static SSNMPValue Null() { return {}; }
    static SSNMPValue NoSuchObject() { return SSNMPValue(SSNMPValueType::NoSuchObject); }
    static SSNMPValue NoSuchInstance() { return SSNMPValue(SSNMPValueType::NoSuchInstance); }
    static SSNMPValue EndOfMibView() { return SSNMPValue(SSNMPValueType::EndOfMibView); }
    static SSNMPValue Integer32(std::int32_t number);
    static SSNMPValue Gauge32(std::uint32_t number) { return SSNMPValue(SSNMPValueType::Gauge32, number); }
    static SSNMPValue Counter32(std::uint32_t number) { return SSNMPValue(SSNMPValueType::Counter32, number); }
    static SSNMPValue Counter64(std::uint32_t low, std::uint32_t high);
    static SSNMPValue IpAddress(std::uint32_t hostOrder) { return SSNMPValue(SSNMPValueType::IpAddress, hostOrder); }
    static SSNMPValue TimeTicks(std::uint32_t ticks) { return SSNMPValue(SSNMPValueType::TimeTicks, ticks); }
    static SSNMPValue ObjectIdentifier(const SSNMPOid& oid);

    // A type that the engine doesn't know becomes Undefined.
    static void FromVariable(const variable_list& variable, SSNMPValue& out);

    // These two view the caller's bytes.
    void setOctetString(platform::ByteView bytes) { view(SSNMPValueType::OctetString, bytes); }
    void setBitString(platform::ByteView bytes) { view(SSNMPValueType::BitString, bytes); }
    void reset() { view(SSNMPValueType::Null, {}); }

    SSNMPValueType getType() const { return m_type; }
    bool isException() const { return m_type >= SSNMPValueType::NoSuchObject && !hasValue(); }
    bool hasValue() const { return m_type > SSNMPValueType::EndOfMibView; }
    bool isString() const { return m_type == SSNMPValueType::OctetString || m_type == SSNMPValueType::BitString; }

    // 0 for anything but a number. An Integer32 is sign-extended.
    std::uint32_t asUInt32() const { return static_cast<std::uint32_t>(m_number); }
    std::uint64_t asUInt64() const { return m_number; }

    // The bytes of a string, or those of a number or of an OID's sub-identifiers in host order.
    platform::ByteView getData() const;

    // Empty for any other type.
    SSNMPOid asOid() const;

    // A string as UTF-8, up to its first zero. Empty when it is malformed, and for any other type.
    SString asString() const;
    // Its first characters, no more UTF-16 units than `longest`; only those are decoded.
    SString asString(std::size_t longest) const;

private:
    explicit SSNMPValue(SSNMPValueType type, std::uint64_t number = 0) : m_type(type), m_number(number) {}

    void view(SSNMPValueType type, platform::ByteView bytes);
    void own(platform::ByteView bytes);

    SSNMPValueType m_type = SSNMPValueType::Null;
    std::uint64_t m_number = 0;
    platform::ByteView m_bytes;  // m_owned, or somebody else's
    platform::Bytes m_owned;
};

}  // namespace QuorvelFramework::SNMPSDK2
