#include "devicelist/AddressCache.h"

#include <algorithm>
#include <new>
#include <optional>
#include <system_error>
#include <unordered_map>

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

// Nothing when there is no cache that may be written, also where memory runs short while it is read: a query that
// found its device must be able to say so. A file too large to be read is an empty cache, as a malformed one is, so
// that the next change replaces it.
std::optional<Entries> ReadCacheFile(const std::filesystem::path& file) {
    try {
        platform::XmlDocument document;
        if (file.empty() || document.LoadFile(file).MustBeKept()) {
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
    } catch (const std::bad_alloc&) {
    } catch (const std::system_error&) {
    }
    return std::nullopt;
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

// The start tags, the end tags and the longest reference for each character.
constexpr size_t kEntryMarkup = std::size(L"<Cacheddevice></Cacheddevice>") +
                                std::size(L"<ipaddress></ipaddress><macaddress></macaddress><modelname></modelname>");
constexpr size_t kMostReferenceLength = std::size(L"&quot;") - 1;
static_assert(sizeof(wchar_t) * kMaxCachedDevices *
                  (kEntryMarkup + std::size(kEntryFields) * kMaxCachedTextLength * kMostReferenceLength) <
              kMaxCacheFileBytes - 1024);
static_assert(kMaxCacheFileBytes <= platform::kMaxXmlFileBytes);

bool IsWithinTextBounds(const CachedDevice& entry) {
    return std::ranges::all_of(
        kEntryFields, [&](const EntryField& field) { return (entry.*field.text).size() <= kMaxCachedTextLength; });
}

// Brings the entries within the bounds, keeping the one at `stored`. Only another writer leaves texts over their bound.
// Then an entry with no MAC address goes first when another holds its address (or it has none either), since no
// look-up by MAC address finds it; and then those stored first, which is where an entry stays when it is updated.
Entries WithinBounds(Entries entries, size_t stored) {
    std::vector<bool> dropped(entries.size(), false);
    size_t kept = entries.size();
    const auto drop = [&](size_t index) {
        if (index != stored && !dropped[index]) {
            dropped[index] = true;
            --kept;
        }
    };
    for (size_t index = 0; index < entries.size(); ++index) {
        if (!IsWithinTextBounds(entries[index])) {
            drop(index);
        }
    }
    std::unordered_map<std::wstring, size_t> holders;
    for (size_t index = 0; index < entries.size(); ++index) {
        if (!dropped[index]) {
            ++holders[platform::ToLower(entries[index].ipaddress)];
        }
    }
    for (size_t index = 0; index < entries.size() && kept > kMaxCachedDevices; ++index) {
        const CachedDevice& entry = entries[index];
        size_t& holding = holders[platform::ToLower(entry.ipaddress)];
        if (!dropped[index] && index != stored && entry.macaddress.empty() &&
            (entry.ipaddress.empty() || holding > 1)) {
            drop(index);
            --holding;
        }
    }
    for (size_t index = 0; index < entries.size() && kept > kMaxCachedDevices; ++index) {
        drop(index);
    }
    Entries bounded;
    bounded.reserve(kept);
    for (size_t index = 0; index < entries.size(); ++index) {
        if (!dropped[index]) {
            bounded.push_back(std::move(entries[index]));
        }
    }
    return bounded;
}

// A query that found its device must be able to say so, whatever becomes of the cache.
bool WriteCacheFile(const std::filesystem::path& file, const Entries& entries, size_t stored) {
    try {
        platform::XmlDocument document;
        BuildCache(document, WithinBounds(entries, stored));
        return document.Save(file, kMaxCacheFileBytes) == ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
    } catch (const std::system_error&) {
    }
    return false;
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
    std::optional<Entries> entries = IsWithinTextBounds(device) ? ReadCacheFile(m_file) : std::nullopt;
    if (!entries) {
        return false;
    }
    auto known = std::find_if(entries->begin(), entries->end(), [&](const CachedDevice& entry) {
        return IsSameMacAddress(entry.macaddress, device.macaddress);
    });
    if (known != entries->end()) {
        *known = device;
    } else {
        known = entries->insert(entries->end(), device);
    }
    return WriteCacheFile(m_file, *entries, static_cast<size_t>(known - entries->begin()));
}

void AddressCache::AddDeviceToCache(const search::PrinterInfo& device) const {
    UpdateCacheEntry(EntryOf(device));
}

bool AddressCache::UpdateCachedDevice(std::wstring_view askedIp, const search::PrinterInfo& device) const {
    std::optional<Entries> entries = IsWithinTextBounds(EntryOf(device)) ? ReadCacheFile(m_file) : std::nullopt;
    if (!entries) {
        return false;
    }
    auto known = std::find_if(entries->begin(), entries->end(), [&](const CachedDevice& entry) {
        return !entry.ipaddress.empty() && !device.ipaddress.empty() &&
               (EqualsNoCase(entry.ipaddress, device.ipaddress) ||
                IsSameMacAddress(entry.macaddress, device.macaddress));
    });
    bool addressChanged = false;
    if (known == entries->end()) {
        known = entries->insert(entries->end(), EntryOf(device));
    } else {
        if (!EqualsNoCase(known->ipaddress, device.ipaddress)) {
            addressChanged = EqualsNoCase(known->ipaddress, askedIp);
            known->ipaddress = device.ipaddress;
        } else if (!device.macaddress.empty() || known->macaddress.size() > kMaxCachedTextLength) {
            // A device that reports no MAC address keeps the stored one, unless another writer left that longer than
            // the cache keeps: the entry just stored is written whatever its texts, and could carry the file past its
            // bound.
            known->macaddress = device.macaddress;
        }
        known->modelname = device.modelname;
    }
    WriteCacheFile(m_file, *entries, static_cast<size_t>(known - entries->begin()));
    return addressChanged;
}

}  // namespace devicelist
