// Reads IEEE 1284 device identifiers, such as "MFG:Acme;MDL:X1;CMD:PCL,EXT;MODE:SCN,FAX;". Letter case never matters.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "Cmn/Common/SString.h"

namespace QuorvelFramework::USBSDK::Inner {

inline constexpr std::wstring_view kMakerName = L"Quorvel";

// The text between the first "KEY:" and the next ";", without blanks and quotes around it. The key need not start a
// field, because some printers leave out separators or put length bytes in front.
SString GetDeviceIdField(std::wstring_view deviceId, std::wstring_view key);
SString GetModelField(std::wstring_view deviceId);
SString GetManufacturerField(std::wstring_view deviceId);

// Whether a comma-separated list has this item. Items are not trimmed.
bool ContainsListToken(std::wstring_view list, std::wstring_view token);
bool HasModeToken(std::wstring_view deviceId, std::wstring_view token);
bool HasCommandToken(std::wstring_view deviceId, std::wstring_view token);
bool HasFaxMode(std::wstring_view deviceId);

bool IsInStringList(std::span<const std::wstring_view> list, std::wstring_view value);

// The model series, without the maker's name, that scan although their identifier doesn't say so.
struct SScanModelLists {
    std::span<const std::wstring_view> always;
    std::span<const std::wstring_view> strictOnly;
    std::span<const std::wstring_view> lenientOnly;
};

// Network searches are strict, USB searches are not.
bool IsScanCapable(std::wstring_view deviceId, bool strict);
bool IsScanCapable(std::wstring_view deviceId, bool strict, const SScanModelLists& models);

// Whether the device is of any kind in the mask (Common::kDeviceKind...).
bool IsDeviceOfKind(std::wstring_view deviceId, std::uint32_t kinds, bool strict);

}  // namespace QuorvelFramework::USBSDK::Inner
