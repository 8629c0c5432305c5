#include "deviceiolib/Cache/CacheRecording.h"

#include <algorithm>
#include <functional>

#include "platform/Text.h"
#include "search/PrinterInfo.h"

#include <objbase.h>

namespace deviceiolib {
namespace {

// Lower case and without braces; empty on failure.
std::string NewGuidText() {
    constexpr int kDigitsAndDashes = 36;
    GUID guid{};
    wchar_t braced[kDigitsAndDashes + std::size(L"{}")] = {};
    if (FAILED(CoCreateGuid(&guid)) || StringFromGUID2(guid, braced, std::size(braced)) == 0) {
        return {};
    }
    return platform::Encode(platform::ToLower({&braced[1], kDigitsAndDashes}), CP_UTF8);
}

// Devices give their texts whole, and each entry must fit the index many times over: real ones are some dozens of
// bytes, and a device identifier some hundreds.
constexpr size_t kMaxIdentityBytes = 256;
constexpr size_t kMaxInlineValueBytes = 8192;

// A longer text counts as not said.
DeviceIdentity Bounded(DeviceIdentity identity) {
    for (std::string* text : {&identity.macAddress, &identity.model, &identity.bootCount, &identity.bootTime}) {
        if (text->size() > kMaxIdentityBytes) {
            text->clear();
        }
    }
    if (identity.serialNumber && identity.serialNumber->size() > kMaxIdentityBytes) {
        identity.serialNumber.reset();
    }
    return identity;
}

// What the device didn't say this time stays as it was, unless it is another device.
void RefreshIdentity(CacheDevice& entry, const DeviceIdentity& identity) {
    if (IsAnotherDevice(entry, identity)) {
        entry = {.guid = entry.guid};
    }
    if (identity.serialNumber) {
        entry.serialNumber = identity.serialNumber;
    }
    if (!identity.macAddress.empty()) {
        entry.macAddress = identity.macAddress;
    }
    if (!identity.model.empty()) {
        entry.model = identity.model;
    }
    entry.portName = identity.address;
}

}  // namespace

std::vector<size_t> FindOwnEntries(const std::vector<CacheDevice>& devices, const DeviceIdentity& identity) {
    using Match = std::function<bool(const CacheDevice&)>;
    const Match isAtAddress = [&](const CacheDevice& entry) {
        return MatchesKey(entry, CacheKeyType::PortName, identity.address);
    };
    std::vector<Match> ways;
    if (identity.isUsb) {
        ways = {isAtAddress};
    } else if (!identity.macAddress.empty()) {
        // The entry may stem from a read in which the device didn't give its MAC address.
        ways = {
            [&](const CacheDevice& entry) { return MatchesKey(entry, CacheKeyType::MacAddress, identity.macAddress); },
            [&](const CacheDevice& entry) { return entry.macAddress.empty() && isAtAddress(entry); }};
    } else {
        // A printer that is attached both ways has an entry for each.
        ways = {[&](const CacheDevice& entry) {
                    return MatchesKey(entry, CacheKeyType::SerialNumber, identity.serialNumber.value_or("")) &&
                           !search::IsUsbPortName(platform::Decode(entry.portName, CP_UTF8));
                },
                isAtAddress};
    }
    for (const Match& matches : ways) {
        std::vector<size_t> found;
        for (size_t index = 0; index < devices.size(); ++index) {
            if (matches(devices[index])) {
                found.push_back(index);
            }
        }
        if (!found.empty()) {
            return found;
        }
    }
    return {};
}

const CacheDevice* FindOwnEntry(const std::vector<CacheDevice>& devices, const DeviceIdentity& identity) {
    const std::vector<size_t> own = FindOwnEntries(devices, identity);
    return own.empty() ? nullptr : &devices[own.front()];
}

bool ReadOwnEntry(CacheDataStore& store, const DeviceIdentity& identity) {
    return store.ChooseDevice(
        [&identity](const std::vector<CacheDevice>& devices) { return FindOwnEntry(devices, identity); });
}

bool IsAnotherDevice(const CacheDevice& entry, const DeviceIdentity& identity) {
    return AreOtherDevices(entry.serialNumber, entry.model, identity.serialNumber, identity.model);
}

// A serial number that either read lost tells nothing, and then two models that are known do.
bool AreOtherDevices(const std::optional<std::string>& serialNumber, const std::string& model,
                     const std::optional<std::string>& otherSerialNumber, const std::string& otherModel) {
    if (serialNumber && otherSerialNumber) {
        return *serialNumber != *otherSerialNumber;
    }
    return !model.empty() && !otherModel.empty() && model != otherModel;
}

namespace {

// Gives the entries whose files are to go, once the lock is released.
std::vector<CacheDevice> RecordUnderLock(CacheDataStore& store, const DeviceIdentity& identity, CacheItemType type,
                                         platform::ByteView contents, const std::string& readTime) {
    const bool inFile = !ItemFileName(type).empty();
    // From the look-up to the write, or two first reads of a device would each add an entry. The index is parsed
    // once, and not at all when it can't be replaced, since every process of the machine waits meanwhile.
    const CacheLock lock = store.LockForWriting();
    std::optional<std::vector<CacheDevice>> devices =
        lock && store.CanReplaceIndex() ? store.LoadIndex() : std::nullopt;
    if (!devices) {
        return {};
    }
    const std::vector<size_t> own = FindOwnEntries(*devices, identity);
    const bool known = !own.empty();
    CacheDevice entry = known ? (*devices)[own.front()] : CacheDevice{.guid = NewGuidText()};
    RefreshIdentity(entry, identity);
    // Readers take the first entry of a device, and this one moves last: the others of the same device would be read
    // in its place. Those of another device that was there before keep what they hold.
    std::vector<CacheDevice> duplicates;
    for (auto index = own.rbegin(); index != own.rend() && *index != own.front(); ++index) {
        const CacheDevice& other = (*devices)[*index];
        if (!AreOtherDevices(other.serialNumber, other.model, entry.serialNumber, entry.model)) {
            duplicates.push_back(other);
            devices->erase(devices->begin() + static_cast<std::ptrdiff_t>(*index));
        }
    }

    // The file comes first, so that the index never calls an old file fresh.
    if (entry.guid.empty() || (inFile && !store.WriteItemFile(entry, type, contents))) {
        return {};
    }
    entry.items[type] = {
        .itemtype = std::string(ItemTypeName(type)),
        .bootcount = identity.bootCount,
        .uptime = identity.bootTime,
        .updatetime = readTime,
        .file = std::string(ItemFileName(type)),
        .value = std::string(inFile ? "" : platform::AsText(contents)),
        .fileBytes = inFile ? std::optional<uint64_t>(contents.size()) : std::nullopt,
    };
    std::erase_if(*devices, [&entry](const CacheDevice& other) { return other.guid == entry.guid; });
    store.MeasureItemFiles(std::span(&entry, 1));
    store.MeasureItemFiles(*devices);
    std::optional<std::vector<CacheDevice>> gone =
        store.SaveIndexWith(std::move(*devices), entry, std::move(duplicates));
    if (!gone && !known) {
        // An index that someone took since it was found replaceable would otherwise leave a new folder behind.
        // Anyone may swap the folder for a link meanwhile, which the delete neither follows nor removes.
        return {entry};
    }
    return gone.value_or(std::vector<CacheDevice>());
}

}  // namespace

void RecordItem(CacheDataStore& store, const DeviceIdentity& given, CacheItemType type, platform::ByteView contents,
                const std::string& readTime) {
    // What a reader would refuse is left out: the caller has it, and the next read asks the device again.
    if (contents.size() > (ItemFileName(type).empty() ? kMaxInlineValueBytes : kMaxItemFileBytes) ||
        given.address.size() > kMaxIdentityBytes) {
        return;
    }
    // The index no longer names them, so no reader looks for them.
    store.DeleteItemFiles(RecordUnderLock(store, Bounded(given), type, contents, readTime));
}

}  // namespace deviceiolib
