#include "deviceiolib/Cache/CacheRecording.h"

#include <algorithm>
#include <cctype>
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
    entry.recordedAt.clear();
}

}  // namespace

std::vector<size_t> FindOwnEntries(const std::vector<CacheDevice>& devices, const DeviceIdentity& identity) {
    using Match = std::function<bool(const CacheDevice&)>;
    const Match isAtAddress = [&](const CacheDevice& entry) {
        return MatchesKey(entry, CacheKeyType::PortName, identity.address);
    };
    // A printer that is attached both ways has an entry for each, also once another has taken its port.
    const Match hasSerialNumber = [&](const CacheDevice& entry) {
        return MatchesKey(entry, CacheKeyType::SerialNumber, identity.serialNumber.value_or("")) &&
               !search::IsUsbPortName(platform::Decode(RecordedAt(entry), CP_UTF8));
    };
    std::vector<Match> ways;
    if (identity.isUsb) {
        ways = {isAtAddress};
    } else if (!identity.macAddress.empty()) {
        // The entry may stem from a read in which the device didn't give its MAC address, here or where it was before.
        ways = {
            [&](const CacheDevice& entry) { return MatchesKey(entry, CacheKeyType::MacAddress, identity.macAddress); },
            [&](const CacheDevice& entry) { return entry.macAddress.empty() && isAtAddress(entry); },
            [&](const CacheDevice& entry) { return entry.macAddress.empty() && hasSerialNumber(entry); }};
    } else {
        ways = {hasSerialNumber, isAtAddress};
    }
    // The first way that finds any gives the device's own entry, and every way the others that may be its too, made
    // by reads that lost another part of its identity.
    std::optional<size_t> own;
    std::vector<bool> found(devices.size());
    for (const Match& matches : ways) {
        for (size_t index = 0; index < devices.size(); ++index) {
            if (!found[index] && matches(devices[index])) {
                found[index] = true;
                own = own.value_or(index);
            }
        }
    }
    if (!own) {
        return {};
    }
    std::vector<size_t> positions = {*own};
    for (size_t index = 0; index < devices.size(); ++index) {
        if (found[index] && index != *own) {
            positions.push_back(index);
        }
    }
    return positions;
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

// What a recording leaves to be done once the lock is released, since every process of the machine waits meanwhile.
struct Leftovers {
    // Entries that the index no longer names, or never did: their files and folders go.
    std::vector<CacheDevice> gone;
    // The recorded entry with the items that it lost, whose files go.
    CacheDevice lost;
};

// The items of `before` whose files the entry no longer names.
CacheDevice LostItems(const CacheDevice& before, const CacheDevice& entry) {
    CacheDevice lost{.guid = entry.guid};
    for (const auto& [type, item] : before.items) {
        if (!item.file.empty() && !entry.items.contains(type)) {
            lost.items.emplace(type, item);
        }
    }
    return lost;
}

// A few of the folders that no entry of the index names, such as those of a writer that was killed after it saved the
// index and before it deleted them. Letter case doesn't count in names of folders.
std::vector<CacheDevice> Unnamed(std::vector<std::string> folders, const std::vector<CacheDevice>& devices,
                                 const CacheDevice& entry) {
    constexpr size_t kMostSweptAtOnce = 8;
    std::ranges::sort(folders);
    std::vector<bool> named(folders.size());
    const auto name = [&](std::string guid) {
        std::ranges::transform(guid, guid.begin(), [](unsigned char each) { return std::tolower(each); });
        const auto at = std::ranges::lower_bound(folders, guid);
        if (at != folders.end() && *at == guid) {
            named[static_cast<size_t>(at - folders.begin())] = true;
        }
    };
    for (const CacheDevice& device : devices) {
        name(device.guid);
    }
    name(entry.guid);
    std::vector<CacheDevice> unnamed;
    for (size_t index = 0; index < folders.size() && unnamed.size() < kMostSweptAtOnce; ++index) {
        if (!named[index]) {
            unnamed.push_back({.guid = folders[index]});
        }
    }
    return unnamed;
}

Leftovers RecordUnderLock(CacheDataStore& store, const DeviceIdentity& identity, CacheItemType type,
                          platform::ByteView contents, const std::string& readTime,
                          std::vector<std::string> someFolders) {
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
    const CacheDevice before = entry;
    RefreshIdentity(entry, identity);
    Leftovers leftovers{.gone = Unnamed(std::move(someFolders), *devices, entry)};

    // The file comes first, so that the index never calls an old file fresh.
    if (entry.guid.empty() || (inFile && !store.WriteItemFile(entry, type, contents))) {
        return leftovers;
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

    // Readers take the first entry of a device, and this one moves last: the others of the same device would be read
    // in its place. Those of another device that was there before keep what they hold.
    std::vector<bool> isDuplicate(devices->size());
    for (size_t position = 1; position < own.size(); ++position) {
        const CacheDevice& other = (*devices)[own[position]];
        isDuplicate[own[position]] = !AreOtherDevices(other.serialNumber, other.model, entry.serialNumber, entry.model);
    }
    std::vector<CacheDevice> others;
    std::vector<CacheDevice> dropped;
    for (size_t index = 0; index < devices->size(); ++index) {
        if (isDuplicate[index]) {
            dropped.push_back(std::move((*devices)[index]));
        } else if ((*devices)[index].guid != entry.guid) {
            others.push_back(std::move((*devices)[index]));
        }
    }
    store.MeasureItemFiles(std::span(&entry, 1));
    store.MeasureItemFiles(others);
    // What one address holds goes before what any other does.
    // Thousands may go at once from an index that anyone wrote, so none is moved more than once.
    const std::vector<size_t> overShare = OverShareOfAddress(others, entry);
    std::vector<bool> isOverShare(others.size());
    for (const size_t index : overShare) {
        isOverShare[index] = true;
    }
    size_t keptCount = 0;
    for (size_t index = 0; index < others.size(); ++index) {
        if (isOverShare[index]) {
            dropped.push_back(std::move(others[index]));
        } else if (keptCount++ != index) {
            others[keptCount - 1] = std::move(others[index]);
        }
    }
    others.resize(keptCount);

    std::optional<std::vector<CacheDevice>> gone = store.SaveIndexWith(std::move(others), entry, std::move(dropped));
    if (!gone && !known) {
        // An index that someone took since it was found replaceable would otherwise leave a new folder behind.
        // Anyone may swap the folder for a link meanwhile, which the delete neither follows nor removes.
        leftovers.gone.push_back(entry);
    } else if (gone) {
        leftovers.gone.insert(leftovers.gone.end(), std::make_move_iterator(gone->begin()),
                              std::make_move_iterator(gone->end()));
        leftovers.lost = LostItems(before, entry);
    }
    return leftovers;
}

}  // namespace

void RecordItem(CacheDataStore& store, const DeviceIdentity& given, CacheItemType type, platform::ByteView contents,
                const std::string& readTime) {
    // What a reader would refuse is left out: the caller has it, and the next read asks the device again.
    if (contents.size() > (ItemFileName(type).empty() ? kMaxInlineValueBytes : kMaxItemFileBytes) ||
        given.address.size() > kMaxIdentityBytes) {
        return;
    }
    // Listed before the lock, which is taken only to tell which of them the index names.
    const Leftovers leftovers =
        RecordUnderLock(store, Bounded(given), type, contents, readTime, store.SomeDeviceFolders());
    // The index no longer names them, so no reader looks for them. A recording of the same device in between may
    // have written a lost item anew, which then is read from the device again.
    store.DeleteItemFiles(leftovers.gone);
    store.DeleteFilesOfItems(leftovers.lost);
}

}  // namespace deviceiolib
