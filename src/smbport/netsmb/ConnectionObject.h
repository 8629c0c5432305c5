// The nodes of the client's tree: the session manager, the sessions under it and the shares under those.
// Their fields are guarded by the platform lock. The object lock is for those who must keep others out while they
// block.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <utility>

#include "smbport/platform/Error.h"
#include "smbport/platform/System.h"

namespace smb {

enum class Level { Manager = 0, Session = 1, Share = 2 };

constexpr uint32_t kObjectGone = 0x80000000;

struct ConnectionObject {
    virtual ~ConnectionObject() = default;

    // Runs when the last reference has gone, while the object is still in the tree. It may block.
    virtual void OnGone() {}

    bool Has(uint32_t anyOf) const { return (flags & anyOf) != 0; }

    Level level = Level::Manager;
    uint32_t flags = 0;
    int useCount = 0;
    os::ThreadId lockOwner = 0;
    int lockCount = 0;
    bool lockWanted = false;
    ConnectionObject* parent = nullptr;
    // Each child holds a reference to its parent.
    std::list<std::unique_ptr<ConnectionObject>> children;
};

// Gives the caller the first reference and the lock.
void smb_co_init(ConnectionObject& object, Level level);

// The caller holds a reference. Re-entrant; sleeps, without the platform lock, while another thread has the lock.
// kBusy when the object is gone.
Error smb_co_lockobj(ConnectionObject& object);
void smb_co_unlock(ConnectionObject& object);

void smb_co_addref(ConnectionObject& object);
// Dropping the last reference tears the object down, which may block. smb_co_put also unlocks it.
void smb_co_rele(ConnectionObject& object);
void smb_co_put(ConnectionObject& object);
void smb_co_gone(ConnectionObject& object);

// Puts the child at the head of the parent's children.
void AddChild(ConnectionObject& parent, std::unique_ptr<ConnectionObject> child);

// A counted reference. It must be released holding the platform lock, and never on an I/O daemon's own thread.
template <typename T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T& object) : m_object(&object) { smb_co_addref(object); }
    Ref(const Ref& other) : m_object(other.m_object) {
        if (m_object != nullptr) {
            smb_co_addref(*m_object);
        }
    }
    Ref(Ref&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    // The old reference goes last, so that the threads that run meanwhile find the new one.
    Ref& operator=(Ref other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~Ref() {
        if (m_object != nullptr) {
            smb_co_rele(*m_object);
        }
    }

    explicit operator bool() const { return m_object != nullptr; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }

private:
    T* m_object = nullptr;
};

}  // namespace smb
