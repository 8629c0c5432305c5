// The platform lock, which every thread of the client holds except while it blocks, and the lock cells.
//
// Code between two blocking calls runs undisturbed, so the protocol layer needs no further lock for its lists and
// flags, and no wake-up is lost between testing a condition and going to sleep on it.
#pragma once

#include <memory>
#include <mutex>

#include "smbport/platform/Error.h"

namespace smb {

// Holds the platform lock. Re-entrant. The lock itself outlives every start and stop, so a caller that comes too late
// finds a stopped client and not a freed lock.
class [[nodiscard]] PlatformLock {
public:
    PlatformLock();
    ~PlatformLock();
    PlatformLock(const PlatformLock&) = delete;
    PlatformLock& operator=(const PlatformLock&) = delete;
};

// Gives the platform lock up, however often the thread holds it, for the length of a blocking call.
class [[nodiscard]] BlockingSection {
public:
    BlockingSection();
    ~BlockingSection();
    BlockingSection(const BlockingSection&) = delete;
    BlockingSection& operator=(const BlockingSection&) = delete;

private:
    int m_depth;
};

// A cell for a re-entrant lock. It is never held across a blocking call, except by giving it to smbp_msleep.
struct lck_mtx {
    std::unique_ptr<std::recursive_mutex> section;
};

void lck_mtx_init(lck_mtx* cell);
std::unique_ptr<lck_mtx> lck_mtx_create();
void lck_mtx_destroy(lck_mtx* cell);
void lck_mtx_free(std::unique_ptr<lck_mtx> cell);
void lck_mtx_lock(lck_mtx* cell);
void lck_mtx_unlock(lck_mtx* cell);

// The same, but a null cell answers kInvalid.
Error smbp_mutex_init(lck_mtx* cell);
Error smbp_mutex_destroy(lck_mtx* cell);
Error smbp_mutex_lock(lck_mtx* cell);
Error smbp_mutex_unlock(lck_mtx* cell);

class [[nodiscard]] CellLock {
public:
    explicit CellLock(lck_mtx& cell) : m_cell(cell) { lck_mtx_lock(&m_cell); }
    ~CellLock() { lck_mtx_unlock(&m_cell); }
    CellLock(const CellLock&) = delete;
    CellLock& operator=(const CellLock&) = delete;

private:
    lck_mtx& m_cell;
};

}  // namespace smb
