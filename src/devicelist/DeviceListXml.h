// The devicelist document, version 1.0.2: the one reader and the one writer of every list of devices, whether it is
// a result, the saved list, or part of an option document.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devicelist/Options.h"
#include "platform/Xml.h"
#include "search/PrinterInfo.h"

namespace devicelist {

inline constexpr wchar_t kDeviceListVersion[] = L"1.0.2";
inline constexpr wchar_t kOptionDevicesPath[] = L"/option/devicelist/device";

// The texts of the list's columns, under the names that the host knows them by.
struct ColumnField {
    const wchar_t* element;
    std::wstring search::PrinterInfo::*text;
};

inline constexpr std::array<ColumnField, 5> kColumnFields{{
    {L"column1", &search::PrinterInfo::column1},
    {L"column2", &search::PrinterInfo::column2},
    {L"column3", &search::PrinterInfo::column3},
    {L"column4", &search::PrinterInfo::column4},
    {L"column5", &search::PrinterInfo::column5},
}};

// What the root element tells the host in the profile modes.
struct ProfileAttributes {
    bool update = false;  // Otherwise the profile is to be initialised.
    int saveId = 0;
    std::wstring loginId;
    std::optional<std::wstring> loginPassword;  // None for a saved file, which never has the attribute
};

struct DeviceList {
    search::PrinterList devices;
    std::wstring selectedAddress;
};

// Gives `device` its 28 children.
void AppendDeviceFields(const platform::XmlElement& device, const search::PrinterInfo& record);

// Gives `device` the 19 children that a device has in an option document.
void AppendOptionDeviceFields(const platform::XmlElement& device, const search::PrinterInfo& record);

// The most text that a document for a host holds, in UTF-16 units: 32 MiB. Some 8192 printers with texts of the
// usual lengths, about 1,500 units each, fit. A device with every text at its bound takes about 8,900, and up to
// 42,000 where every character is one that the library escapes. The system's library needs several times a
// document's size to build and write it.
inline constexpr size_t kLongestDeviceListText = size_t{16} << 20;

// Which of the parts of a document for a host, of these lengths, it holds beside `fixed` units of its own within
// `longest` units: all of them when they fit, otherwise all but the largest.
std::vector<bool> PartsThatFit(const std::vector<size_t>& lengths, size_t fixed, size_t longest);

// Fills an empty document. Every record at `selectedAddress` is repeated as a selecteddevice element. When the document
// would have more than `longestText` units, the largest devices are left out until it has no more. Gives the number of
// devices written.
size_t BuildDeviceList(platform::XmlDocument& document, const search::PrinterList& devices,
                       const std::optional<ProfileAttributes>& profile, const std::wstring& selectedAddress = {},
                       size_t longestText = SIZE_MAX);

// The user's text where the user can edit it, and otherwise the device's own.
const std::wstring& LocationColumn(const search::PrinterInfo& record, const Options& options);

// Columns 1 to 4 as a listed device has them: name, host name, address and location.
void SetStandardColumns(search::PrinterInfo& record, const Options& options);

// The record of a device element, with the standard columns. Missing children read as empty.
search::PrinterInfo ReadDevice(const platform::XmlElement& device, const Options& options);

// The devices of a devicelist document. In DialogMode::Select their `mode` becomes that mode's number.
DeviceList ReadDeviceList(const platform::XmlDocument& document, const Options& options);
DeviceList ReadDeviceListText(std::wstring_view text, const Options& options);

}  // namespace devicelist
