#include "deviceiolib/ConnectionSlots.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>

namespace deviceiolib {
namespace {

struct Count {
    int held = 0;
    int left = 0;  // Of those held

    bool IsFull(int most) const { return held >= most; }
    // Full of requests that may hold on for hours.
    bool IsStuck(int most) const { return IsFull(most) && left == held; }
};

class Slots {
public:
    static Slots& Instance() {
        static Slots slots;
        return slots;
    }

    std::unique_lock<std::mutex> Lock() { return std::unique_lock(m_mutex); }

    // False when the turn doesn't come by the deadline, or can't come.
    bool Take(std::unique_lock<std::mutex>& lock, const std::wstring& key, ConnectionSlot::Deadline deadline,
              std::stop_token stop) {
        const auto decided = [&] { return HasRoom(key) || IsStuck(key); };
        m_changed.wait_until(lock, std::move(stop), deadline, decided);
        if (!HasRoom(key)) {
            return false;
        }
        ++m_byDevice[key].held;
        ++m_all.held;
        return true;
    }

    void Give(const std::wstring& key, bool left) {
        const auto found = m_byDevice.find(key);
        for (Count* count : {&found->second, &m_all}) {
            --count->held;
            count->left -= left ? 1 : 0;
        }
        if (found->second.held == 0) {
            m_byDevice.erase(found);
        }
        m_changed.notify_all();
    }

    void Leave(const std::wstring& key) {
        ++m_byDevice.at(key).left;
        ++m_all.left;
        m_changed.notify_all();
    }

private:
    bool HasRoom(const std::wstring& key) const {
        const auto found = m_byDevice.find(key);
        return !m_all.IsFull(kMostConnections) &&
               (found == m_byDevice.end() || !found->second.IsFull(kMostConnectionsToOneDevice));
    }

    bool IsStuck(const std::wstring& key) const {
        const auto found = m_byDevice.find(key);
        return m_all.IsStuck(kMostConnections) ||
               (found != m_byDevice.end() && found->second.IsStuck(kMostConnectionsToOneDevice));
    }

    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::map<std::wstring, Count> m_byDevice;
    Count m_all;
};

}  // namespace

ConnectionSlot::ConnectionSlot(ConnectionSlot&& other) noexcept {
    const auto lock = Slots::Instance().Lock();
    m_key = std::move(other.m_key);
    other.m_key.clear();
    m_left = other.m_left;
}

ConnectionSlot ConnectionSlot::Take(const WebTarget& device, Deadline deadline, std::stop_token stop) {
    Slots& slots = Slots::Instance();
    auto lock = slots.Lock();
    ConnectionSlot slot;
    std::wstring key = DeviceKey(device);
    if (slots.Take(lock, key, deadline, std::move(stop))) {
        slot.m_key = std::move(key);
    }
    return slot;
}

void ConnectionSlot::Leave() {
    Slots& slots = Slots::Instance();
    const auto lock = slots.Lock();
    if (!m_left && !m_key.empty()) {
        slots.Leave(m_key);
    }
    m_left = true;
}

void ConnectionSlot::Release() {
    Slots& slots = Slots::Instance();
    const auto lock = slots.Lock();
    if (!m_key.empty()) {
        slots.Give(std::exchange(m_key, {}), m_left);
    }
}

bool ConnectionSlot::IsHeld() const {
    const auto lock = Slots::Instance().Lock();
    return !m_key.empty();
}

}  // namespace deviceiolib
