// What the cache keeps of a device. All texts are UTF-8.
//
// This includes no Windows header, so that the index's format also builds for the fuzzers. The numbers are the host's
// SCOUTWIN_ITEM_ and SCOUTWIN_KEY_ values, which the device-data back-end holds these to.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace deviceiolib {

// Hosts may pass any other number for these two.
enum class CacheItemType : int32_t {
    CapXml = 0,
    KtXml = 1,
    ScanXml = 2,
    DeviceId = 3,
    ExtDeviceId = 4,
    Location = 5,
    DeviceImage = 6,
};

enum class CacheKeyType : int32_t {
    SerialNumber = 0,
    MacAddress = 1,
    Model = 2,
    PortName = 3,
};

struct CacheItem {
    std::string itemtype;
    std::string bootcount;
    std::string uptime;      // When the device was started, as a time text; "0" over USB.
    std::string updatetime;  // When the item was read.
    std::string file;        // In the device's folder; empty for an item that is kept in `value`.
    std::string value;
    // The size of the file as it was written. Nothing where the index doesn't say, as in those of older builds.
    std::optional<uint64_t> fileBytes;

    bool operator==(const CacheItem&) const = default;
};

struct CacheDevice {
    std::string guid;  // Also the name of the device's folder.
    // Nothing when it could not be read, which a device without one is not.
    std::optional<std::string> serialNumber;
    std::string macAddress;
    std::string model;
    std::string devicePath;
    std::string portName;  // A USB port, or a host's name or address.
    // The port or address of its last recording, once it has given up its port to another entry; empty while it
    // holds it, and in entries of older builds.
    std::string recordedAt;
    std::map<CacheItemType, CacheItem> items;

    bool operator==(const CacheDevice&) const = default;
};

// Types and names that are not known count as the picture, though without its file.
std::string_view ItemTypeName(CacheItemType type);
std::string_view ItemFileName(CacheItemType type);
CacheItemType ItemTypeOfName(std::string_view name);
// Those of every type that is kept in a file.
std::vector<std::string_view> ItemFileNames();

// Letter case doesn't count, and an empty key matches nothing.
bool MatchesKey(const CacheDevice& device, CacheKeyType keyType, std::string_view key);

// Where the entry was last recorded: its port, or the one that it gave up. Empty for one that an older build took the
// port from.
std::string_view RecordedAt(const CacheDevice& device);
bool WasRecordedAt(const CacheDevice& device, std::string_view address);

}  // namespace deviceiolib
