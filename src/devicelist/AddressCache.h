// NARVCache.xml: at which address each of a vendor's network devices was last seen. Every change reads the whole file
// and replaces it, so of two writers the later wins. The file keeps a bounded number of entries: past it, the entries
// that no look-up by MAC address finds make room first, and then those stored first.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "search/PrinterInfo.h"

namespace devicelist {

struct CachedDevice {
    std::wstring ipaddress;
    std::wstring macaddress;
    std::wstring modelname;
};

// Every change reads and writes the whole file, on the host's thread or a query's. A site's own devices are some
// hundreds at most; the rest is what a host stores with an empty MAC address, or devices long replaced.
constexpr size_t kMaxCachedDevices = 1024;
// Addresses, host names, MAC addresses and models are far shorter. A longer text is not stored.
constexpr size_t kMaxCachedTextLength = 256;
// The most that the file can take with every entry at its bound, each character written as the longest reference
// ("&quot;"), in UTF-16. The file is never written larger, so that its reader always takes it.
constexpr size_t kMaxCacheFileBytes = size_t{10} << 20;

// Case does not matter, and an empty MAC address is neither the same as another nor different from it.
bool IsSameMacAddress(std::wstring_view first, std::wstring_view second);
bool IsOtherMacAddress(std::wstring_view first, std::wstring_view second);

// A file that is missing, malformed or larger than its reader takes is an empty cache. One that can't be read for
// another reason is not changed.
class AddressCache {
public:
    explicit AddressCache(const std::wstring& vendor);

    // The entries with that MAC address, in the file's order.
    std::vector<CachedDevice> Find(std::wstring_view macAddress) const;

    // Replaces the first entry with the same MAC address, or adds one. False when the file was not written, and when
    // a text is longer than a cache keeps.
    bool UpdateCacheEntry(const CachedDevice& device) const;
    void AddDeviceToCache(const search::PrinterInfo& device) const;

    // Stores the device that answered at `askedIp`. True when it was cached under that text but reports another.
    bool UpdateCachedDevice(std::wstring_view askedIp, const search::PrinterInfo& device) const;

private:
    std::filesystem::path m_file;  // Empty when the vendor has no usable folder
};

}  // namespace devicelist
