// What the engine's OIDs and values are in the SNMP library's terms. Only the engine's sources include this.
#pragma once

#include "Cmn/SNMPSDK2/NetSnmp.h"
#include "Cmn/SNMPSDK2/SSNMPValue.h"

namespace QuorvelFramework::SNMPSDK2::Inner {

SSNMPOid OidFromLibrary(const oid* subIds, std::size_t count);

SSNMPValueType ValueTypeOfTag(u_char tag);

// Called with the library's lock held. Only a lack of memory can make it fail, and that goes unreported.
void AppendVariable(variable_list*& list, const SSNMPOid& name, const SSNMPValue& value);

}  // namespace QuorvelFramework::SNMPSDK2::Inner
