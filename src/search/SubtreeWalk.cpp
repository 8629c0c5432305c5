/*
 * Collects a subtree by asking for the object after the last one found, and picks a MAC address
 * out of such rows. The caller's function does each exchange, so nothing here touches the network.
 */
#include "search/SubtreeWalk.h"

#include "search/DeviceObjects.h"
#include "search/DeviceText.h"

namespace search {
namespace {

using snmp::SSNMPOid;
using snmp::SSNMPValueType;
using snmp::SSNMPVarBind;

}  // namespace

bool WalkSubtree(const SSNMPOid& base, const NextObject& next, std::vector<SSNMPVarBind>& result) {
    SSNMPOid current = base;
    for (std::size_t rows = 0; rows < kMostWalkRows; ++rows) {
        WalkAnswer answer = next(current);
        if (!answer.answered) {
            // Silence after the first row keeps the rows so far as a success.
            return rows > 0;
        }
        if (!answer.first) {
            return false;
        }
        const SSNMPVarBind& found = *answer.first;
        // An agent that repeats an object or goes back would otherwise keep the walk going in
        // circles. Leaving here is a success, even with no rows.
        if (found.value.getType() == SSNMPValueType::EndOfMibView || found.oid <= current ||
            !found.oid.startsWith(base)) {
            break;
        }
        current = found.oid;
        result.push_back(found);
    }
    return true;
}

std::wstring MacAddressOfRows(std::span<const SSNMPVarBind> rows) {
    const SSNMPOid first = ParseOid(DATA_PHYSICAL_ADDRESS1);
    const SSNMPOid second = ParseOid(DATA_PHYSICAL_ADDRESS2);
    for (const SSNMPVarBind& row : rows) {
        std::wstring text = MacText(row.value.getData());
        // The order of the rows decides, and a row without a usable address is passed over, so
        // interface 2 can stand in for 1.
        if (!text.empty() && (row.oid == first || row.oid == second)) {
            return text;
        }
    }
    return {};
}

}  // namespace search
