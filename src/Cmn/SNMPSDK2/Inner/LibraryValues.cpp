#include "Cmn/SNMPSDK2/Inner/LibraryValues.h"

#include <algorithm>
#include <vector>

namespace QuorvelFramework::SNMPSDK2::Inner {
namespace {

static_assert(sizeof(oid) == sizeof(std::uint32_t) && sizeof(long) == sizeof(std::uint32_t),
              "numbers and sub-identifiers go to the library as the bytes that a value holds");

struct TypeTag {
    SSNMPValueType type;
    u_char tag;
};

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

SSNMPOid OidFromLibrary(const oid* subIds, std::size_t count) {
    std::array<std::uint32_t, MAX_OID_LEN> usual;
    if (count > usual.size()) {
        return SSNMPOid(std::vector<std::uint32_t>(subIds, subIds + count));
    }
    std::copy_n(subIds, count, usual.begin());
    return SSNMPOid(SSNMPOid::SubIds(usual.data(), count));
}

SSNMPValueType ValueTypeOfTag(u_char tag) {
    const auto* const entry = std::ranges::find(kTypeTags, tag, &TypeTag::tag);
    return entry != std::end(kTypeTags) ? entry->type : SSNMPValueType::Undefined;
}

void AppendVariable(variable_list*& list, const SSNMPOid& name, const SSNMPValue& value) {
    const std::vector<oid> subIds(name.data(), name.data() + name.size());
    const auto append = [&](const void* bytes, std::size_t length) {
        snmp_varlist_add_variable(&list, subIds.data(), subIds.size(), TagOf(value.getType()), bytes, length);
    };
    if (value.getType() == SSNMPValueType::Counter64) {
        const counter64 counter{.high = static_cast<u_long>(value.asUInt64() >> 32), .low = value.asUInt32()};
        append(&counter, sizeof(counter));
    } else if (value.getType() == SSNMPValueType::IpAddress) {
        const u_long networkOrder = htonl(value.asUInt32());
        append(&networkOrder, sizeof(networkOrder));
    } else {
        append(value.getData().data(), value.getData().size());
    }
}

}  // namespace QuorvelFramework::SNMPSDK2::Inner
