// What the cache keeps of a device. All texts are UTF-8.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/Windows.h"
#include "scoutwin.h"

namespace deviceiolib {

// Hosts may pass any other number for these two.
enum class CacheItemType : int32_t {
    CapXml = SCOUTWIN_ITEM_CAP_XML,
    KtXml = SCOUTWIN_ITEM_KT_XML,
    ScanXml = SCOUTWIN_ITEM_SCAN_XML,
    DeviceId = SCOUTWIN_ITEM_DEVICE_ID,
    ExtDeviceId = SCOUTWIN_ITEM_EXT_DEVICE_ID,
    Location = SCOUTWIN_ITEM_LOCATION,
    DeviceImage = SCOUTWIN_ITEM_DEVICE_IMAGE,
};

enum class CacheKeyType : int32_t {
    SerialNumber = SCOUTWIN_KEY_SERIAL_NUMBER,
    MacAddress = SCOUTWIN_KEY_MAC_ADDRESS,
    Model = SCOUTWIN_KEY_MODEL,
    PortName = SCOUTWIN_KEY_PORT_NAME,
};

struct CacheItem {
    std::string itemtype;
    std::string bootcount;
    std::string uptime;      // When the device was started, as a time text; "0" over USB.
    std::string updatetime;  // When the item was read.
    std::string file;        // In the device's folder; empty for an item that is kept in `value`.
    std::string value;

    bool operator==(const CacheItem&) const = default;
};

struct CacheDevice {
    std::string guid;  // Also the name of the device's folder.
    std::string serialNumber;
    std::string macAddress;
    std::string model;
    std::string devicePath;
    std::string portName;  // A USB port, or a host's name or address.
    std::map<CacheItemType, CacheItem> items;

    bool operator==(const CacheDevice&) const = default;
};

// Types and names that are not known count as the picture, though without its file.
std::string_view ItemTypeName(CacheItemType type);
std::string_view ItemFileName(CacheItemType type);
CacheItemType ItemTypeOfName(std::string_view name);

// Letter case doesn't count, and an empty key matches nothing.
bool MatchesKey(const CacheDevice& device, CacheKeyType keyType, std::string_view key);

}  // namespace deviceiolib
