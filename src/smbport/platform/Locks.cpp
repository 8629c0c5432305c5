#include "smbport/platform/Locks.h"

#include <atomic>
#include <utility>

#include "smbport/platform/Debug.h"
#include "smbport/platform/System.h"
#include "smbport/platform/Undestroyed.h"

namespace smb {
namespace {

class CountedLock {
public:
    void Enter(int levels) {
        if (!IsMine()) {
            m_mutex.lock();
            m_owner = os::CurrentThreadId();
        }
        m_depth += levels;
    }

    void Leave(int levels) {
        m_depth -= levels;
        if (m_depth == 0) {
            m_owner = 0;
            m_mutex.unlock();
        }
    }

    int HeldLevels() const { return IsMine() ? m_depth : 0; }

private:
    bool IsMine() const { return m_owner == os::CurrentThreadId(); }

    std::mutex m_mutex;
    std::atomic<os::ThreadId> m_owner = 0;
    int m_depth = 0;
};

CountedLock& ThePlatformLock() {
    static Undestroyed<CountedLock> lock;
    return *lock;
}

Error Checked(void (*operation)(lck_mtx*), lck_mtx* cell) {
    if (cell == nullptr) {
        return kInvalid;
    }
    operation(cell);
    return kOk;
}

}  // namespace

PlatformLock::PlatformLock() {
    ThePlatformLock().Enter(1);
}

PlatformLock::~PlatformLock() {
    ThePlatformLock().Leave(1);
}

BlockingSection::BlockingSection() : m_depth(ThePlatformLock().HeldLevels()) {
    if (m_depth > 0) {
        ThePlatformLock().Leave(m_depth);
    }
}

BlockingSection::~BlockingSection() {
    if (m_depth > 0) {
        ThePlatformLock().Enter(m_depth);
    }
}

void lck_mtx_init(lck_mtx* cell) {
    try {
        cell->section = std::make_unique<std::recursive_mutex>();
    } catch (const std::bad_alloc&) {
        DebugPrint("lck_mtx_init: malloc failed\n");
    }
}

std::unique_ptr<lck_mtx> lck_mtx_create() {
    auto cell = std::make_unique<lck_mtx>();
    lck_mtx_init(cell.get());
    return cell->section ? std::move(cell) : nullptr;
}

void lck_mtx_destroy(lck_mtx* cell) {
    if (cell == nullptr) {
        DebugPrint("lck_mtx_destroy: NULL passed\n");
    } else if (!cell->section) {
        DebugPrint("lck_mtx_destroy: bad mutex data or mutex already destroyed\n");
    } else {
        cell->section.reset();
    }
}

void lck_mtx_free(std::unique_ptr<lck_mtx> cell) {
    if (!cell) {
        DebugPrint("lck_mtx_free: NULL passed\n");
        return;
    }
    lck_mtx_destroy(cell.get());
}

void lck_mtx_lock(lck_mtx* cell) {
    if (cell == nullptr || !cell->section) {
        DebugPrint("lck_mtx_lock: NULL passed\n");
        return;
    }
    cell->section->lock();
}

void lck_mtx_unlock(lck_mtx* cell) {
    if (cell == nullptr || !cell->section) {
        DebugPrint("lck_mtx_unlock: NULL passed\n");
        return;
    }
    cell->section->unlock();
}

Error smbp_mutex_init(lck_mtx* cell) {
    return Checked(lck_mtx_init, cell);
}

Error smbp_mutex_destroy(lck_mtx* cell) {
    return Checked(lck_mtx_destroy, cell);
}

Error smbp_mutex_lock(lck_mtx* cell) {
    return Checked(lck_mtx_lock, cell);
}

Error smbp_mutex_unlock(lck_mtx* cell) {
    return Checked(lck_mtx_unlock, cell);
}

}  // namespace smb
