// Records an item that was read from a device in that device's own entry of the cache.
#pragma once

#include "deviceiolib/Cache/CacheDataStore.h"

namespace deviceiolib {

// What a device said about itself when an item was read. The texts are UTF-8, and empty when it didn't say.
struct DeviceIdentity {
    bool isUsb = false;
    std::string address;
    std::optional<std::string> serialNumber;  // Nothing when the read failed, which a device without one is not.
    std::string macAddress;
    std::string model;
    std::string bootCount;
    std::string bootTime;
};

// The entry for the device's MAC address, or failing that its serial number or address.
const CacheDevice* FindOwnEntry(const std::vector<CacheDevice>& devices, const DeviceIdentity& identity);
// The positions of all entries that the way that finds that one finds, in their order: an older build or another
// writer may have left more than one for a device.
std::vector<size_t> FindOwnEntries(const std::vector<CacheDevice>& devices, const DeviceIdentity& identity);
// Makes that entry the current one.
bool ReadOwnEntry(CacheDataStore& store, const DeviceIdentity& identity);

// Whether the entry's items are those of a device that was there before.
bool IsAnotherDevice(const CacheDevice& entry, const DeviceIdentity& identity);
bool AreOtherDevices(const std::optional<std::string>& serialNumber, const std::string& model,
                     const std::optional<std::string>& otherSerialNumber, const std::string& otherModel);

// `contents` is the item's text, or the bytes of its file. Nothing is recorded when the cache is busy for too long,
// when its index can't be replaced, or when the item is larger than a reader takes; an identity text that is too long
// counts as not given. The device is left with one entry, which readers find first.
void RecordItem(CacheDataStore& store, const DeviceIdentity& identity, CacheItemType type, platform::ByteView contents,
                const std::string& readTime);

}  // namespace deviceiolib
