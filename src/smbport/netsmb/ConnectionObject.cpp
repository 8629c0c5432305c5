#include "smbport/netsmb/ConnectionObject.h"

#include <algorithm>

#include "smbport/platform/Debug.h"
#include "smbport/platform/Sleep.h"

namespace smb {
namespace {

void WaitUntilUnlocked(ConnectionObject& object) {
    while (object.lockCount > 0 && object.lockOwner != os::CurrentThreadId()) {
        object.lockWanted = true;
        SleepOn(&object.lockCount, "object lock");
    }
}

// True when that was the last one.
bool DropReference(ConnectionObject& object) {
    if (--object.useCount > 0) {
        return false;
    }
    object.flags |= kObjectGone;
    return true;
}

std::unique_ptr<ConnectionObject> Unlink(ConnectionObject& parent, ConnectionObject& child) {
    const bool locked = smb_co_lockobj(parent) == kOk;
    if (!locked) {
        DebugPrint("!ERROR! %s: unable to lock level %d\n", "smb_co_gone", static_cast<int>(parent.level));
    }
    const auto place = std::ranges::find(parent.children, &child, &std::unique_ptr<ConnectionObject>::get);
    std::unique_ptr<ConnectionObject> owner = std::move(*place);
    parent.children.erase(place);
    child.parent = nullptr;
    if (locked) {
        smb_co_unlock(parent);
    }
    return owner;
}

}  // namespace

void smb_co_init(ConnectionObject& object, Level level) {
    object.level = level;
    object.useCount = 1;
    if (smb_co_lockobj(object) != kOk) {
        DebugPrint("%s:%d KASSERT failed: %s", __FILE__, __LINE__, "smb_co_init: lock failed");
    }
}

Error smb_co_lockobj(ConnectionObject& object) {
    if (!object.Has(kObjectGone)) {
        WaitUntilUnlocked(object);
    }
    if (object.Has(kObjectGone)) {
        return kBusy;
    }
    object.lockOwner = os::CurrentThreadId();
    ++object.lockCount;
    return kOk;
}

void smb_co_unlock(ConnectionObject& object) {
    if (object.lockOwner != os::CurrentThreadId()) {
        DebugPrint("!ERROR! %s: not owner of lock", "smb_co_unlock");
        return;
    }
    if (--object.lockCount == 0) {
        object.lockOwner = 0;
        if (std::exchange(object.lockWanted, false)) {
            smbp_wakeup(&object.lockCount);
        }
    }
}

void smb_co_addref(ConnectionObject& object) {
    ++object.useCount;
}

void smb_co_rele(ConnectionObject& object) {
    if (object.useCount == 0) {
        DebugPrint("!ERROR! %s: negative co_usecount for level %d\n", "smb_co_rele", static_cast<int>(object.level));
    } else if (DropReference(object)) {
        smb_co_gone(object);
    }
}

void smb_co_put(ConnectionObject& object) {
    if (object.useCount == 0) {
        DebugPrint("!ERROR! %s: negative usecount\n", "smb_co_put");
    }
    const bool gone = object.useCount > 0 && DropReference(object);
    smb_co_unlock(object);
    if (gone) {
        smb_co_gone(object);
    }
}

void smb_co_gone(ConnectionObject& object) {
    WaitUntilUnlocked(object);
    try {
        object.OnGone();
    } catch (const std::bad_alloc&) {
        // This runs in destructors. The server then misses a farewell, and cleans up when the connection closes.
    }
    if (ConnectionObject* parent = object.parent) {
        Unlink(*parent, object).reset();
        // Last: freeing a session blocks, and the client may be stopped as soon as the manager is let go.
        smb_co_rele(*parent);
    }
}

void AddChild(ConnectionObject& parent, std::unique_ptr<ConnectionObject> child) {
    child->parent = &parent;
    parent.children.push_front(std::move(child));
    smb_co_addref(parent);
}

}  // namespace smb
