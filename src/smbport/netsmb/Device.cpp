/*
 * Keeps a table of minors and turns open, close and control calls on a device number into work on
 * the record behind it. Loading starts the session manager, registers the entry points and adds
 * minor 0; opening then grows the table one minor at a time, and closing takes the record out
 * again. The table changes only while both its own lock and the platform lock are held, so
 * nsmb_ioctl and FindDeviceNode can read it under the platform lock alone.
 */
#include "smbport/netsmb/Device.h"

#include <charconv>
#include <map>
#include <mutex>

#include "smbport/netsmb/ControlRequests.h"
#include "smbport/netsmb/DeviceSwitch.h"
#include "smbport/netsmb/SessionManager.h"
#include "smbport/platform/Debug.h"
#include "smbport/platform/Sleep.h"
#include "smbport/platform/Undestroyed.h"

namespace smb {
namespace {

constexpr unsigned kCloneMinor = 0;
constexpr unsigned kCloneMode = 0666;
constexpr unsigned kMinorMode = 0700;
constexpr Duration kUnloadRetry(250'000);

constexpr DeviceSwitch kDeviceSwitch = {nsmb_open, nsmb_close, nsmb_ioctl};

struct DeviceTable {
    // Taken before the platform lock, and never held while blocking. Like that lock it outlives a stop.
    std::mutex lock;
    // A request that blocks shares the ownership of its record.
    std::map<unsigned, std::shared_ptr<DeviceRecord>> records;
    int major = kNoMajor;
};

DeviceTable& Table() {
    static Undestroyed<DeviceTable> table;
    return *table;
}

unsigned MinorOf(DeviceNumber device) {
    return device & ((1U << kMinorBits) - 1);
}

std::shared_ptr<DeviceRecord> FindRecord(DeviceNumber device) {
    const auto entry = Table().records.find(MinorOf(device));
    return entry != Table().records.end() ? entry->second : nullptr;
}

// False when memory runs out.
bool AddMinor(unsigned minor, unsigned mode) {
    try {
        std::array<char, 8> digits = {};
        char* end = std::to_chars(digits.data(), digits.data() + digits.size(), minor, 16).ptr;
        auto record = std::make_shared<DeviceRecord>();
        // Minor 26 becomes "nsmb1a" with the number 0x6400001A, since the major 100 (0x64) sits
        // above the 24 bits of the minor.
        record->node = {std::string("nsmb").append(digits.data(), end), MakeDeviceNumber(minor), mode};
        Table().records[minor] = std::move(record);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Takes the lowest free minor from 1 up and leaves it closed, so the user has to open it in a
// second call. With minors 0, 1 and 3 present it makes 2; when 1 to 1023 are all taken it gives
// up. Success answers kBusy too, which sends the user on to the next minor.
Error CloneMinor() {
    unsigned minor = kCloneMinor + 1;
    while (Table().records.contains(minor)) {
        ++minor;
    }
    if (minor >= kMinorCount) {
        DebugPrint("smb: %d minor devices!\n", minor);
        return kNoDevice;
    }
    if (!AddMinor(minor, kMinorMode)) {
        DebugPrint("smb: devfs_make_node 0700\n");
        return kNoDevice;
    }
    return kBusy;
}

// Minor 0 is never marked open, because nsmb_open clones for it instead, so closing it or sending
// it a request gives kBadHandle.
Error CheckOpen(const DeviceRecord* record) {
    if (record == nullptr) {
        return kNotConfigured;
    }
    return record->open ? kOk : kBadHandle;
}

Error Load() {
    const std::lock_guard tableLock(Table().lock);
    const PlatformLock lock;
    smb_sm_start();
    if (Table().major != kNoMajor) {
        return kOk;
    }
    const int major = cdevsw_add(kNoMajor, kDeviceSwitch);
    if (major == kNoMajor) {
        DebugPrint("!ERROR! %s: smb: cdevsw_add", "nsmb_dev_load");
        smb_sm_done();
        return kBusy;
    }
    if (!AddMinor(kCloneMinor, kCloneMode)) {
        DebugPrint("!ERROR! %s: smb: devfs_make_node 0666", "nsmb_dev_load");
        cdevsw_remove(major);
        smb_sm_done();
        return kNoMemory;
    }
    // Stored last: while it is kNoMajor, nsmb_open refuses and the next load registers again.
    Table().major = major;
    return kOk;
}

bool TryUnload() {
    const std::lock_guard tableLock(Table().lock);
    const PlatformLock lock;
    // A refusal returns before the table is touched, so open minors stay usable until the next
    // try.
    if (smb_sm_done() != kOk) {
        return false;
    }
    Table().records.clear();
    if (const int major = std::exchange(Table().major, kNoMajor);
        major != kNoMajor && cdevsw_remove(major) == kNoMajor) {
        DebugPrint("!ERROR! %s: smb: cdevsw_remove failed", "nsmb_dev_load");
    }
    return true;
}

}  // namespace

Error nsmb_open(DeviceNumber device) {
    const std::lock_guard tableLock(Table().lock);
    const PlatformLock lock;
    if (Table().major == kNoMajor) {
        return kNoDevice;
    }
    const std::shared_ptr<DeviceRecord> record = FindRecord(device);
    if (!record || MinorOf(device) == kCloneMinor) {
        return CloneMinor();
    }
    // The exchange marks the minor open and tells the old state in one step; a second open finds
    // true and changes nothing.
    return std::exchange(record->open, true) ? kBusy : kOk;
}

Error nsmb_close(DeviceNumber device) {
    std::unique_lock tableLock(Table().lock);
    const PlatformLock lock;
    // This share of the ownership keeps the record alive past the erase. Locals go in reverse
    // order, so it is dropped while the platform lock is still held. If a blocked nsmb_ioctl has a
    // share of its own, the record lives until that one ends.
    const std::shared_ptr<DeviceRecord> record = FindRecord(device);
    if (const Error error = CheckOpen(record.get())) {
        return error;
    }
    Table().records.erase(MinorOf(device));
    // The record goes next, and talks to the server as it does.
    tableLock.unlock();
    return kOk;
}

Error nsmb_ioctl(DeviceNumber device, ControlCode code, void* argument) {
    const PlatformLock lock;
    const std::shared_ptr<DeviceRecord> record = FindRecord(device);
    if (const Error error = CheckOpen(record.get())) {
        return error;
    }
    try {
        return RunControlRequest(*record, code, argument);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
}

std::optional<DeviceNode> FindDeviceNode(std::string_view name) {
    const PlatformLock lock;
    for (const auto& [minor, record] : Table().records) {
        if (record->node.name == name) {
            return record->node;
        }
    }
    return std::nullopt;
}

Error nsmb_dev_load(ModuleEvent event) {
    if (event == ModuleEvent::Load) {
        return Load();
    }
    if (event != ModuleEvent::Unload) {
        return kInvalid;
    }
    // No lock is held in between: the closes that are waited for need them.
    while (!TryUnload()) {
        smbp_usleep(kUnloadRetry);
    }
    return kOk;
}

}  // namespace smb
