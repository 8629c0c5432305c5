/*
 * Converts OIDs and typed values between the engine's form and the SNMP library's. One table of
 * types and tags serves both directions: ValueTypeOfTag reads it for what arrives, and
 * AppendVariable, through TagOf, for what is sent. AppendVariable also gives each value the memory
 * layout that the library expects behind its tag.
 */
#include "Cmn/SNMPSDK2/Inner/LibraryValues.h"

#include <algorithm>
#include <vector>

namespace QuorvelFramework::SNMPSDK2::Inner {
namespace {

struct TypeTag {
    SSNMPValueType type;
    u_char tag;
};

// Each type and each tag stands here once, so a lookup has one answer in either direction. A type
// without an entry is sent as a null, and a tag without one is read as Undefined.
constexpr TypeTag kTypeTags[] = {
    {SSNMPValueType::Null, ASN_NULL},
    {SSNMPValueType::NoSuchObject, SNMP_NOSUCHOBJECT},
    {SSNMPValueType::NoSuchInstance, SNMP_NOSUCHINSTANCE},
    {SSNMPValueType::EndOfMibView, SNMP_ENDOFMIBVIEW},
    {SSNMPValueType::Integer32, ASN_INTEGER},
    {SSNMPValueType::Gauge32, ASN_GAUGE},
    {SSNMPValueType::Counter32, ASN_COUNTER},
    {SSNMPValueType::Counter64, ASN_COUNTER64},
    {SSNMPValueType::OctetString, ASN_OCTET_STR},
    {SSNMPValueType::BitString, ASN_BIT_STR},
    {SSNMPValueType::ObjectIdentifier, ASN_OBJECT_ID},
    {SSNMPValueType::IpAddress, ASN_IPADDRESS},
    {SSNMPValueType::TimeTicks, ASN_TIMETICKS},
};

u_char TagOf(SSNMPValueType type) {
    const auto* const entry = std::ranges::find(kTypeTags, type, &TypeTag::type);
    return entry != std::end(kTypeTags) ? entry->tag : ASN_NULL;
}

}  // namespace

// The library's parser refuses a sub-identifier past 32 bits, whatever the width of its `oid`.
SSNMPOid OidFromLibrary(const oid* subIds, std::size_t count) {
    const auto narrow = [](oid subId) { return static_cast<std::uint32_t>(subId); };
    // Spares the usual OID a heap allocation. The array starts uninitialised, so only its first
    // `count` elements may be read; longer OIDs take the vector.
    std::array<std::uint32_t, MAX_OID_LEN> usual;
    if (count > usual.size()) {
        std::vector<std::uint32_t> all(count);
        std::transform(subIds, subIds + count, all.begin(), narrow);
        return SSNMPOid(all);
    }
    std::transform(subIds, subIds + count, usual.begin(), narrow);
    return SSNMPOid(SSNMPOid::SubIds(usual.data(), count));
}

SSNMPValueType ValueTypeOfTag(u_char tag) {
    const auto* const entry = std::ranges::find(kTypeTags, tag, &TypeTag::tag);
    return entry != std::end(kTypeTags) ? entry->type : SSNMPValueType::Undefined;
}

// Numbers and sub-identifiers go to the library in its own types, whose width differs between systems.
void AppendVariable(variable_list*& list, const SSNMPOid& name, const SSNMPValue& value) {
    const std::vector<oid> subIds(name.data(), name.data() + name.size());
    // The length counts bytes, not elements. The library copies both name and value, so the
    // callers' local variables may go out of scope afterwards.
    const auto append = [&](const void* bytes, std::size_t length) {
        snmp_varlist_add_variable(&list, subIds.data(), subIds.size(), TagOf(value.getType()), bytes, length);
    };
    switch (value.getType()) {
        case SSNMPValueType::Integer32: {
            // Goes through the signed 32-bit type to keep the sign where long has 64 bits:
            // 0xFFFFFFFF becomes -1, not 4294967295.
            const long number = static_cast<std::int32_t>(value.asUInt32());
            append(&number, sizeof(number));
            break;
        }
        case SSNMPValueType::Gauge32:
        case SSNMPValueType::Counter32:
        case SSNMPValueType::TimeTicks: {
            // No signed step here: with a 64-bit long, 0xFFFFFFFF stays 4294967295.
            const long number = static_cast<long>(value.asUInt32());
            append(&number, sizeof(number));
            break;
        }
        case SSNMPValueType::Counter64: {
            // Each half carries 32 bits, even where u_long is wider: 0x100000002 has a high half
            // of 1 and a low half of 2.
            const counter64 counter{.high = static_cast<u_long>(value.asUInt64() >> 32), .low = value.asUInt32()};
            append(&counter, sizeof(counter));
            break;
        }
        case SSNMPValueType::IpAddress: {
            // Four bytes in network order, as the library keeps an address.
            const std::array<std::uint8_t, sizeof(std::uint32_t)> networkOrder = {
                static_cast<std::uint8_t>(value.asUInt32() >> 24), static_cast<std::uint8_t>(value.asUInt32() >> 16),
                static_cast<std::uint8_t>(value.asUInt32() >> 8), static_cast<std::uint8_t>(value.asUInt32())};
            append(networkOrder.data(), networkOrder.size());
            break;
        }
        case SSNMPValueType::ObjectIdentifier: {
            // Kept in a variable so that both pointers below come from one object that is still
            // alive.
            const SSNMPOid named = value.asOid();
            const std::vector<oid> valueIds(named.data(), named.data() + named.size());
            // Three sub-identifiers make 24 bytes where `oid` has 8.
            append(valueIds.data(), valueIds.size() * sizeof(oid));
            break;
        }
        // Strings, the null, the three exceptions and any type missing from the table pass their
        // raw data on unchanged.
        default:
            append(value.getData().data(), value.getData().size());
            break;
    }
}

}  // namespace QuorvelFramework::SNMPSDK2::Inner
