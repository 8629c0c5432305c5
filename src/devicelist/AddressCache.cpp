#include "devicelist/AddressCache.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "devicelist/SavedList.h"
#include "platform/Text.h"
#include "platform/Xml.h"

namespace devicelist {
namespace {

using platform::EqualsNoCase;
using Entries = std::vector<CachedDevice>;

struct EntryField {
    const wchar_t* element;
    std::wstring CachedDevice::*text;
};

constexpr EntryField kEntryFields[] = {
    {L"ipaddress", &CachedDevice::ipaddress},
    {L"macaddress", &CachedDevice::macaddress},
    {L"modelname", &CachedDevice::modelname},
};

std::filesystem::path GetCacheFilePath(const std::wstring& vendor) {
    return FileInCreatedFolder(VendorFolder(vendor), L"NARVCache.xml");
}

// Nothing when there is no cache that may be written.
std::optional<Entries> ReadCacheFile(const std::filesystem::path& file) {
    platform::XmlDocument document;
    if (file.empty() || document.LoadFile(file).IsUnreadable()) {
        return std::nullopt;
    }
    Entries entries;
    for (const platform::XmlElement& element : document.SelectAll(L"/devicecachelist/Cacheddevice")) {
        auto texts = element.ChildTexts();
        CachedDevice& entry = entries.emplace_back();
        for (const EntryField& field : kEntryFields) {
            entry.*field.text = texts[field.element];
        }
    }
    return entries;
}

void BuildCache(platform::XmlDocument& document, const Entries& entries) {
    const platform::XmlElement root = document.CreateRoot(L"devicecachelist");
    root.SetAttribute(L"version", L"1.0.1");
    for (const CachedDevice& entry : entries) {
        const platform::XmlElement element = root.AppendElement(L"Cacheddevice");
        for (const EntryField& field : kEntryFields) {
            element.AppendTextElement(field.element, entry.*field.text);
        }
    }
}

// A query that found its device must be able to say so, whatever becomes of the cache.
bool WriteCacheFile(const std::filesystem::path& file, const Entries& entries) {
    try {
        platform::XmlDocument document;
        BuildCache(document, entries);
        return document.Save(file) == ERROR_SUCCESS;
    } catch (const std::system_error&) {
        return false;
    }
}

CachedDevice EntryOf(const search::PrinterInfo& device) {
    return {device.ipaddress, device.macaddress, device.modelname};
}

}  // namespace

bool IsSameMacAddress(std::wstring_view first, std::wstring_view second) {
    return !first.empty() && EqualsNoCase(first, second);
}

bool IsOtherMacAddress(std::wstring_view first, std::wstring_view second) {
    return !first.empty() && !second.empty() && !EqualsNoCase(first, second);
}

AddressCache::AddressCache(const std::wstring& vendor) : m_file(GetCacheFilePath(vendor)) {}

Entries AddressCache::Find(std::wstring_view macAddress) const {
    Entries entries = ReadCacheFile(m_file).value_or(Entries());
    std::erase_if(entries, [&](const CachedDevice& entry) { return !IsSameMacAddress(entry.macaddress, macAddress); });
    return entries;
}

bool AddressCache::UpdateCacheEntry(const CachedDevice& device) const {
    std::optional<Entries> entries = ReadCacheFile(m_file);
    if (!entries) {
        return false;
    }
    const auto known = std::find_if(entries->begin(), entries->end(), [&](const CachedDevice& entry) {
        return IsSameMacAddress(entry.macaddress, device.macaddress);
    });
    if (known != entries->end()) {
        *known = device;
    } else {
        entries->push_back(device);
    }
    return WriteCacheFile(m_file, *entries);
}

void AddressCache::AddDeviceToCache(const search::PrinterInfo& device) const {
    UpdateCacheEntry(EntryOf(device));
}

bool AddressCache::UpdateCachedDevice(std::wstring_view askedIp, const search::PrinterInfo& device) const {
    std::optional<Entries> entries = ReadCacheFile(m_file);
    if (!entries) {
        return false;
    }
    const auto known = std::find_if(entries->begin(), entries->end(), [&](const CachedDevice& entry) {
        return !entry.ipaddress.empty() && !device.ipaddress.empty() &&
               (EqualsNoCase(entry.ipaddress, device.ipaddress) ||
                IsSameMacAddress(entry.macaddress, device.macaddress));
    });
    bool addressChanged = false;
    if (known == entries->end()) {
        entries->push_back(EntryOf(device));
    } else {
        if (!EqualsNoCase(known->ipaddress, device.ipaddress)) {
            addressChanged = EqualsNoCase(known->ipaddress, askedIp);
            known->ipaddress = device.ipaddress;
        } else if (!device.macaddress.empty()) {
            known->macaddress = device.macaddress;
        }
        known->modelname = device.modelname;
    }
    WriteCacheFile(m_file, *entries);
    return addressChanged;
}

}  // namespace devicelist
