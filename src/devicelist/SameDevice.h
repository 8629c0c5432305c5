// When two records stand for one device.
#pragma once

#include "search/PrinterInfo.h"

namespace devicelist {

// By MAC address where both are network devices that have one, and otherwise by address. Case matters.
inline bool IsSameDevice(const search::PrinterInfo& first, const search::PrinterInfo& second) {
    const auto hasMac = [](const search::PrinterInfo& record) {
        return record.iotype == search::kIoTypeNetwork && !record.macaddress.empty();
    };
    return hasMac(first) && hasMac(second) ? first.macaddress == second.macaddress
                                           : first.ipaddress == second.ipaddress;
}

}  // namespace devicelist
