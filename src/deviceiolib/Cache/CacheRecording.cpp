#include "deviceiolib/Cache/CacheRecording.h"

#include <algorithm>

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

const CacheDevice* FindOwnEntry(const std::vector<CacheDevice>& devices, const DeviceIdentity& identity) {
    const auto first = [&devices](const auto& matches) -> const CacheDevice* {
        const auto found = std::find_if(devices.begin(), devices.end(), matches);
        return found != devices.end() ? &*found : nullptr;
    };
    const auto isAtAddress = [&](const CacheDevice& entry) {
        return MatchesKey(entry, CacheKeyType::PortName, identity.address);
    };
    if (identity.isUsb) {
        return first(isAtAddress);
    }
    if (!identity.macAddress.empty()) {
        // The entry may stem from a read in which the device didn't give its MAC address.
        const CacheDevice* own = first(
            [&](const CacheDevice& entry) { return MatchesKey(entry, CacheKeyType::MacAddress, identity.macAddress); });
        return own != nullptr
                   ? own
                   : first([&](const CacheDevice& entry) { return entry.macAddress.empty() && isAtAddress(entry); });
    }
    // A printer that is attached both ways has an entry for each.
    const CacheDevice* own = first([&](const CacheDevice& entry) {
        return MatchesKey(entry, CacheKeyType::SerialNumber, identity.serialNumber.value_or("")) &&
               !search::IsUsbPortName(platform::Decode(entry.portName, CP_UTF8));
    });
    return own != nullptr ? own : first(isAtAddress);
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

void RecordItem(CacheDataStore& store, const DeviceIdentity& given, CacheItemType type, platform::ByteView contents,
                const std::string& readTime) {
    const bool inFile = !ItemFileName(type).empty();
    // What a reader would refuse is left out: the caller has it, and the next read asks the device again.
    if (contents.size() > (inFile ? kMaxItemFileBytes : kMaxInlineValueBytes) ||
        given.address.size() > kMaxIdentityBytes) {
        return;
    }
    const DeviceIdentity identity = Bounded(given);
    // From the look-up to the write, or two first reads of a device would each add an entry. The index is parsed
    // once, since every process of the machine waits meanwhile.
    const CacheLock lock = store.LockForWriting();
    std::optional<std::vector<CacheDevice>> devices = lock ? store.LoadIndex() : std::nullopt;
    if (!devices) {
        return;
    }
    const CacheDevice* own = FindOwnEntry(*devices, identity);
    const bool known = own != nullptr;
    CacheDevice entry = known ? *own : CacheDevice{.guid = NewGuidText()};
    RefreshIdentity(entry, identity);

    // The file comes first, so that the index never calls an old file fresh.
    if (entry.guid.empty() || (inFile && !store.WriteItemFile(entry, type, contents))) {
        return;
    }
    entry.items[type] = {
        .itemtype = std::string(ItemTypeName(type)),
        .bootcount = identity.bootCount,
        .uptime = identity.bootTime,
        .updatetime = readTime,
        .file = std::string(ItemFileName(type)),
        .value = std::string(inFile ? "" : platform::AsText(contents)),
    };
    std::erase_if(*devices, [&entry](const CacheDevice& other) { return other.guid == entry.guid; });
    if (!store.SaveIndexWith(std::move(*devices), entry) && !known) {
        // A user who may read the index but not replace it would otherwise leave a new folder with every request.
        // Anyone may swap the folder for a link meanwhile, which the delete neither follows nor removes.
        store.DeleteItemFiles(entry);
    }
}

}  // namespace deviceiolib
