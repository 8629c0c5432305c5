// What the user's registry keeps for a host application under Software\<vendor>\NARV\<subkey>: the address-tracking
// switch, the last address range and the list's column widths. The community is in search/StoredCommunity.h.
#pragma once

#include <array>
#include <string>

#include "devicelist/DialogMode.h"
#include "platform/Windows.h"

namespace devicelist {

// The switch as stored: 1 on, 0 off; 1 when nothing is stored.
int ReadOptionValue(const std::wstring& vendor, const std::wstring& subkey);
[[nodiscard]] LSTATUS WriteOptionValue(const std::wstring& vendor, const std::wstring& subkey, bool tracking);
bool IsAddressTrackingEnabled(const std::wstring& vendor, const std::wstring& subkey);

struct IpRange {
    std::wstring start;
    std::wstring end;

    bool operator==(const IpRange&) const = default;
};

// An end that is not stored keeps its text of `defaults`.
IpRange LoadIPRange(const std::wstring& vendor, const std::wstring& subkey, IpRange defaults = {});
// A range with an empty end is not saved.
bool SaveIPRange(const std::wstring& vendor, const std::wstring& subkey, const IpRange& range);

// Pixels, from the check-box column on; 0 stands for no stored width. Only the profile modes have a sixth column,
// and nothing is kept for DialogMode::Delete.
using ColumnWidths = std::array<int, 6>;

ColumnWidths LoadColumnWidths(const std::wstring& vendor, const std::wstring& subkey, DialogMode mode);
void SaveColumnWidths(const std::wstring& vendor, const std::wstring& subkey, DialogMode mode,
                      const ColumnWidths& widths);

}  // namespace devicelist
