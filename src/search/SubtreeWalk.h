// The walk of a subtree of a device's objects, one GetNext at a time, and the MAC address that a walk of the interface
// table gives. The exchanges are the caller's, so that these read any answers, a device's or a fuzzer's.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Cmn/SNMPSDK2/SSNMPVarBindList.h"

namespace search {

namespace snmp = QuorvelFramework::SNMPSDK2;

// Far more than any device has interfaces. It ends the walk of an agent that makes up rows for ever.
inline constexpr std::size_t kMostWalkRows = 1024;

// What one GetNext of a walk brought back: whether an answer came, and its first binding when it had one and no error.
struct WalkAnswer {
    bool answered = false;
    std::optional<snmp::SSNMPVarBind> first;
};

using NextObject = std::function<WalkAnswer(const snmp::SSNMPOid& after)>;

// Appends the objects under `base`, each after the one before, and stops at the end of the view, at an object that
// doesn't come after the one before or is outside `base`, or after kMostWalkRows. False when no answer came to the
// first step, or when an answer had an error or no binding.
bool WalkSubtree(const snmp::SSNMPOid& base, const NextObject& next, std::vector<snmp::SSNMPVarBind>& result);

// The address of interface 1 or 2 as twelve digits, from the rows of a walk of the interfaces' physical addresses; or
// empty.
std::wstring MacAddressOfRows(std::span<const snmp::SSNMPVarBind> rows);

}  // namespace search
