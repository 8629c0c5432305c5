// Whatever an agent answers, once the SNMP library has parsed it: every binding converts to a value that holds no more
// than the answer did and goes back into a list unchanged; a walk over the bindings ends within its bound, taking only
// objects under its base in rising order; and the MAC address that it gives is twelve digits or nothing.
#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <vector>

#include "Cmn/SNMPSDK2/NetSnmpLibrary.h"
#include "Cmn/SNMPSDK2/SSNMPVarBindList.h"
#include "fuzz/SnmpMessage.h"
#include "search/DeviceObjects.h"
#include "search/SubtreeWalk.h"

namespace {

using namespace QuorvelFramework::SNMPSDK2;

void Require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// The library keeps numbers in a `long` and a Counter64 in two, whatever the type's width.
constexpr std::size_t kLargestNumber = 2 * sizeof(long);

void CheckValue(const variable_list& variable, const SSNMPVarBind& binding) {
    Require(binding.oid.size() == variable.name_length);
    const SSNMPValue& value = binding.value;
    Require(value.getData().size() <= std::max(variable.val_len, kLargestNumber));
    Require(value.asString().size() <= variable.val_len);
    if (value.getType() == SSNMPValueType::ObjectIdentifier) {
        Require(value.asOid().size() == variable.val_len / sizeof(oid));
    }
    if (value.getType() == SSNMPValueType::IpAddress) {
        Require(variable.val_len == sizeof(std::uint32_t));
    }
}

// A type that the engine doesn't know goes back as a null.
void CheckRoundTrip(const SSNMPVarBind& binding) {
    SSNMPVarBindList list;
    list.add(binding);
    Require(!list.empty() && ++list.begin() == list.end());
    const SSNMPVarBind back = *list.begin();
    Require(back.oid == binding.oid);
    if (binding.value.getType() == SSNMPValueType::Undefined) {
        Require(back.value.getType() == SSNMPValueType::Null);
        return;
    }
    Require(back.value.getType() == binding.value.getType());
    Require(std::ranges::equal(back.value.getData(), binding.value.getData()));
}

// An agent that answers each step with the next binding of the PDU, and, when the PDU's request id is odd, goes on
// making up rows for ever once they are used up.
class ReplayedAgent {
public:
    ReplayedAgent(const snmp_pdu& pdu, const SSNMPVarBindList& bindings)
        : m_pdu(pdu), m_next(bindings.begin()), m_makesUpRows(pdu.reqid % 2 != 0) {}

    search::WalkAnswer operator()(const SSNMPOid& after) {
        if (m_pdu.errstat != SNMP_ERR_NOERROR) {
            return {.answered = true};
        }
        if (m_next != SSNMPVarBindIterator()) {
            m_last = *m_next++;
            return {.answered = true, .first = m_last};
        }
        if (!m_makesUpRows || after.empty()) {
            return {};
        }
        std::vector<std::uint32_t> subIds(after.subIds().begin(), after.subIds().end());
        ++subIds.back();
        return {.answered = true, .first = SSNMPVarBind{SSNMPOid(subIds), m_last.value}};
    }

private:
    const snmp_pdu& m_pdu;
    SSNMPVarBindIterator m_next;
    bool m_makesUpRows;
    SSNMPVarBind m_last;
};

void CheckWalk(const SSNMPOid& base, const snmp_pdu& pdu, const SSNMPVarBindList& bindings) {
    std::vector<SSNMPVarBind> rows;
    ReplayedAgent agent(pdu, bindings);
    search::WalkSubtree(base, std::ref(agent), rows);
    Require(rows.size() <= search::kMostWalkRows);
    SSNMPOid before = base;
    for (const SSNMPVarBind& row : rows) {
        Require(row.oid > before && row.oid.startsWith(base));
        Require(row.value.getType() != SSNMPValueType::EndOfMibView);
        before = row.oid;
    }
    const std::wstring mac = search::MacAddressOfRows(rows);
    Require(mac.empty() || (mac.size() == 12 && std::ranges::all_of(mac, [](wchar_t digit) {
                                return std::iswxdigit(digit) != 0 && !std::iswlower(digit);
                            })));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SNetSnmpLock lock;
    const fuzz::SnmpMessage message({data, size});
    snmp_pdu* const pdu = message.pdu();
    if (pdu == nullptr) {
        return 0;
    }
    SSNMPVarBindList bindings;
    bindings.refer(pdu->variables);
    const variable_list* variable = pdu->variables;
    for (SSNMPVarBindIterator each = bindings.begin(); each != bindings.end();
         ++each, variable = variable->next_variable) {
        CheckValue(*variable, *each);
        CheckRoundTrip(*each);
    }
    SSNMPOid interfaceAddresses;
    interfaceAddresses.parse(search::kPhysicalAddressSubtree);
    CheckWalk(interfaceAddresses, *pdu, bindings);
    CheckWalk(SSNMPOid(), *pdu, bindings);
    return 0;
}
